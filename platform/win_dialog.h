// Modal dialogs and their controls, as the two tools call them. A dialog is made from one of
// the program's own templates (below), shown by DialogBoxParamA in a nested loop and ended by
// EndDialog. Dialogs and controls are GTK windows; their handles work with the window
// functions of win_user.h (SetWindowTextA, ShowWindow, GetClientRect, SendMessageA, ...).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win_user.h"

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;

// Window styles beyond win_user.h's.
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_DLGFRAME = 0x00400000u;
constexpr DWORD WS_VSCROLL = 0x00200000u;
constexpr DWORD WS_HSCROLL = 0x00100000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001u;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200u;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000u;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x40u;
constexpr DWORD DS_MODALFRAME = 0x80u;
constexpr DWORD DS_CENTER = 0x800u;

// Button styles and notifications.
constexpr DWORD BS_PUSHBUTTON = 0x0u;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1u;
constexpr DWORD BS_CHECKBOX = 0x2u;
constexpr DWORD BS_AUTOCHECKBOX = 0x3u;
constexpr DWORD BS_RADIOBUTTON = 0x4u;
constexpr DWORD BS_GROUPBOX = 0x7u;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9u;
constexpr DWORD BS_TYPEMASK = 0xFu;
constexpr WORD BN_CLICKED = 0;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

// Static styles and notifications.
constexpr DWORD SS_LEFT = 0x0u;
constexpr DWORD SS_CENTER = 0x1u;
constexpr DWORD SS_RIGHT = 0x2u;
constexpr DWORD SS_BLACKFRAME = 0x7u;
constexpr DWORD SS_GRAYFRAME = 0x8u;
constexpr DWORD SS_WHITEFRAME = 0x9u;
constexpr DWORD SS_ETCHEDFRAME = 0x12u;
constexpr DWORD SS_BITMAP = 0xEu;
constexpr DWORD SS_TYPEMASK = 0x1Fu;
constexpr DWORD SS_NOTIFY = 0x100u;
constexpr DWORD SS_CENTERIMAGE = 0x200u;
constexpr DWORD SS_SUNKEN = 0x1000u;
constexpr WORD STN_CLICKED = 0;

// Edit styles.
constexpr DWORD ES_LEFT = 0x0u;
constexpr DWORD ES_MULTILINE = 0x4u;
constexpr DWORD ES_AUTOVSCROLL = 0x40u;
constexpr DWORD ES_AUTOHSCROLL = 0x80u;
constexpr DWORD ES_READONLY = 0x800u;

// DWL_USER: the dialog's own slot, for the object behind it.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_USER = 16;
constexpr int DWL_USER = DWLP_USER;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// SetWindowPos.
inline HWND const HWND_TOP = nullptr;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

constexpr int SW_MAXIMIZE = 3;

// WM_NOTIFY's header; the list view sends larger records that start with it.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// The kinds of control a template can hold; the style bits pick the variant (BS_GROUPBOX
// makes a button a group box, SS_BITMAP a static a picture, ES_MULTILINE an edit a box).
enum class DialogControlClass { kButton, kStatic, kEdit, kListView };

// One control of a template. Positions are dialog units. For an SS_BITMAP static, `image`
// is the bitmap resource shown at its own size.
struct DialogControlTemplate {
    DialogControlClass kind;
    int id;            // -1 for a control without an id
    const char* text;  // CP932; may be null
    short x, y, cx, cy;
    DWORD style;       // WS_VISIBLE and WS_CHILD are implied
    DWORD ex_style = 0;
    WORD image = 0;
};

// A dialog template: the program's resource `id`, in dialog units of its font.
struct DialogTemplate {
    WORD id;
    const char* caption;    // CP932
    const char* font_face;  // CP932, e.g. "ＭＳ Ｐゴシック"
    WORD font_points;
    short x, y, cx, cy;
    DWORD style;
    DWORD ex_style;
    std::vector<DialogControlTemplate> controls;
};

// Null `template_name` fails; an integer resource (MAKEINTRESOURCEA) names a registered
// template. -1 when the dialog cannot be made (no template, no display).
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR template_name, HWND parent, DLGPROC procedure,
                        LPARAM init_param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// Dialog units of the dialog's template font to its client pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
// Bytes copied (CP932), cut to size - 1 and terminated.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND window);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL IsWindowVisible(HWND window);
HWND GetParent(HWND window);
// Dialogs: screen coordinates of the outer rectangle. Controls: their dialog's client pixels.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
// Screen coordinates, outer rectangle.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
// The pointer where it last pressed or moved over one of the tool's windows (screen pixels).
BOOL GetCursorPos(POINT* point);
// Timers belong to their window's dialog and end with it; `procedure` must be null (WM_TIMER).
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse_ms, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
// SetWindowLongPtrA/GetWindowLongPtrA (win_user.h) also keep a dialog's DWLP_USER; the
// 32-bit forms read GWL_STYLE and GWL_EXSTYLE (the template's) and the same slots.
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);

namespace sorine {

// A bitmap resource: the bytes of a BMP file (uncompressed 8, 24 or 32 bits per pixel).
struct BitmapResource {
    UINT id;
    const void* bmp;
    std::size_t size;
};

struct StringResource {
    UINT id;
    const char* text;  // CP932
};

// Everything a tool registers at start (tests register their own). Templates, strings and
// bitmaps are copied; a later registration of the same id replaces the earlier one.
// Registering marks the process as a dialog program: its message boxes become GTK dialogs.
struct ProgramResources {
    std::vector<DialogTemplate> dialogs;
    std::vector<StringResource> strings;
    std::vector<BitmapResource> bitmaps;
};
void RegisterProgramResources(const ProgramResources& resources);

}  // namespace sorine
