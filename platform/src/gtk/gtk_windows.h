// Private to platform/src/gtk: the records behind the tools' window handles (dialogs, their
// controls, the folder chooser) and what the files of this folder share.
#pragma once

// Our declarations before GTK's: GLib's TRUE and FALSE macros then stand for the same values.
#include "platform/win_dialog.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sorine::platform::gtk {

// Pixels a window keeps from blits, 0xAARRGGBB top-down; alpha 0 where nothing was drawn.
struct KeptSurface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool drawn = false;  // something was blitted since the surface was made
    void Resize(int w, int h);
};

struct ListColumn {
    std::string text;  // CP932
    int width = 0;
    int format = 0;
};

struct DialogState;

enum class WindowKind { kDialog, kControl, kChooser };

struct Window {
    HWND handle = nullptr;
    WindowKind kind = WindowKind::kControl;
    HWND parent = nullptr;  // the dialog of a control; the owner of a dialog or chooser
    int id = -1;
    DialogControlClass cls = DialogControlClass::kStatic;
    DWORD style = 0;
    DWORD ex_style = 0;
    GtkWidget* outer = nullptr;  // the dialog's GtkWindow, or what a control places
    GtkWidget* inner = nullptr;  // the button, entry, text view, tree view or drawing area
    RECT rect{};        // dialogs: outer rectangle on screen; controls: in dialog client pixels
    std::string text;   // CP932
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    KeptSurface surface;
    cairo_surface_t* image = nullptr;  // an SS_BITMAP static's picture
    // List views.
    std::vector<ListColumn> columns;
    std::vector<std::vector<std::string>> rows;
    GtkListStore* store = nullptr;
    DWORD list_ex_style = 0;
    // Dialogs.
    DialogState* dialog = nullptr;
    // The folder chooser's answer to BFFM_SETSTATUSTEXTA and friends.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> handler;
};

struct DialogState {
    DLGPROC procedure = nullptr;
    int template_id = 0;
    LONG_PTR user = 0;
    LONG_PTR msg_result = 0;
    LONG_PTR user_data = 0;
    bool ended = false;
    bool shown = false;
    bool needs_paint = false;
    guint paint_source = 0;
    INT_PTR result = 0;
    GtkWidget* fixed = nullptr;
    int base_x = 6;  // dialog base units of the template font
    int base_y = 12;
    std::string font_family;  // the host family (UTF-8)
    int font_points = 9;
    std::vector<HWND> controls;  // template order
    int default_id = 0;          // BS_DEFPUSHBUTTON, 0 for none
    struct Timer {
        HWND window;
        UINT_PTR id;
        guint source;
    };
    std::vector<Timer> timers;
};

// GTK started on first need (false without a display).
bool EnsureGtk();
// Installs the window functions' table (done by RegisterProgramResources and the first dialog).
void InstallForeignWindows();

Window* Find(HWND handle);
Window* NewWindow(WindowKind kind);
void Forget(HWND handle);
// The dialog a window belongs to (itself for a dialog), or null.
Window* DialogOf(HWND handle);
GtkWindow* GtkWindowOf(HWND handle);

// What a dialog's procedure answers; 0 for an ended or unknown dialog.
INT_PTR SendToDialog(Window& dialog, UINT message, WPARAM wparam, LPARAM lparam);
void NotifyCommand(Window& control, WORD code);

// Resources (resources.cpp).
const DialogTemplate* FindTemplate(int id);
// A registered bitmap decoded to an opaque cairo image; null when unknown or unreadable.
cairo_surface_t* LoadBitmapResource(UINT id);
std::string HostFontFamily(const char* cp932_face);
void MeasureBaseUnits(const std::string& family, int points, int& base_x, int& base_y);

// Controls (controls.cpp).
void CreateControl(Window& dialog, const DialogControlTemplate& control);
void PlaceControl(Window& control);
void SetControlText(Window& control, const char* cp932);
std::string ControlText(const Window& control);
void SetControlChecked(Window& control, bool checked);
bool ControlChecked(const Window& control);
LRESULT ListViewMessage(Window& list, UINT message, WPARAM wparam, LPARAM lparam);
// Screen position of the last pointer press or motion over a tool window.
POINT& LastCursor();
// The client origin of a window on screen.
POINT ClientOrigin(const Window& window);

// RAII guard: programmatic changes of check marks send no WM_COMMAND.
struct QuietChanges {
    QuietChanges();
    ~QuietChanges();
    static bool active();
};

std::string ToUtf8(const std::string& cp932);

}  // namespace sorine::platform::gtk
