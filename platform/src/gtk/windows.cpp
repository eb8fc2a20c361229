/*
 * Backs the Windows window functions with GTK widgets. Made-up handles map to Window records; a
 * table of Host functions, handed to SetForeign, and public calls such as GetDlgItem and
 * SetWindowPos work on that one map. A call typically looks up the handle, changes the record,
 * then brings the widget in line with it. Messages for dialogs end in SendToDialog, directly or
 * from an idle callback. Records hold rectangles in Windows terms, and client areas are worked out
 * from them when needed.
 */
#include <algorithm>
#include <cstring>

#include "platform/src/gtk/gtk_windows.h"
#include "platform/src/text_codec.h"
#include "platform/src/window_host.h"

namespace sorine::platform::gtk {

int GtkMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);  // message_box.cpp

namespace {

// The records sit behind unique_ptr, so a Window pointer survives growth of the map and is good
// until Forget erases its handle.
std::map<HWND, std::unique_ptr<Window>>& Windows() {
    static std::map<HWND, std::unique_ptr<Window>> windows;
    return windows;
}

// Far from the SDL windows' handles, which count up from 1.
std::uintptr_t g_next_handle = 0x51000000u;
// A count rather than a flag, so nested QuietChanges guards stay active until the outermost one
// ends.
int g_quiet = 0;

}  // namespace

// Keeps the top-left part common to both sizes and fills new area with 0, which is alpha 0.
// Negative sizes count as 0, and the drawn flag is left as it was.
void KeptSurface::Resize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == width && h == height) {
        return;
    }
    std::vector<std::uint32_t> next(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < std::min(h, height); ++y) {
        // Rows move because the width sets the row length. Going from 4x3 to 6x2 copies two rows
        // of 4 pixels, and row 1 moves from index 4 to index 6.
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, std::min(w, width),
                    next.begin() + static_cast<std::ptrdiff_t>(y) * w);
    }
    pixels.swap(next);
    width = w;
    height = h;
}

QuietChanges::QuietChanges() { ++g_quiet; }
QuietChanges::~QuietChanges() { --g_quiet; }
bool QuietChanges::active() { return g_quiet > 0; }

std::string ToUtf8(const std::string& cp932) { return Cp932ToUtf8(cp932); }

// GTK is tried once, on the first call, and a failure is remembered as well: later calls return
// the same answer.
bool EnsureGtk() {
    static const bool started = gtk_init_check(nullptr, nullptr) != FALSE;
    return started;
}

Window* Find(HWND handle) {
    auto it = Windows().find(handle);
    return it != Windows().end() ? it->second.get() : nullptr;
}

// Handles count up and are not reused, so an old handle finds nothing instead of a newer window.
// The caller fills in the rest of the record.
Window* NewWindow(WindowKind kind) {
    auto window = std::make_unique<Window>();
    window->kind = kind;
    window->handle = reinterpret_cast<HWND>(++g_next_handle);
    Window* raw = window.get();
    Windows()[raw->handle] = std::move(window);
    return raw;
}

// Frees the record, so Window pointers to it become invalid. Widgets, images and timer sources are
// not released here; HostDestroy shows the steps for a control.
void Forget(HWND handle) { Windows().erase(handle); }

// Looks just one level up, since a control's parent is its dialog. A chooser belongs to no dialog
// and gives null.
Window* DialogOf(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return nullptr;
    }
    if (window->kind == WindowKind::kDialog) {
        return window;
    }
    if (window->kind == WindowKind::kControl) {
        Window* parent = Find(window->parent);
        return parent != nullptr && parent->kind == WindowKind::kDialog ? parent : nullptr;
    }
    return nullptr;
}

// A control answers with the top-level window of its dialog. Null is a usable result for a message
// box, which then has no owner.
GtkWindow* GtkWindowOf(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return nullptr;
    }
    if (window->kind == WindowKind::kControl) {
        window = DialogOf(handle);
    }
    return window != nullptr && window->outer != nullptr ? GTK_WINDOW(window->outer) : nullptr;
}

// Calls the procedure at once, inside the sender's call. The ended flag is not read here:
// NotifyCommand, PaintSoon and HostUpdate test it before they send.
INT_PTR SendToDialog(Window& dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (dialog.dialog == nullptr || dialog.dialog->procedure == nullptr) {
        return 0;
    }
    return dialog.dialog->procedure(dialog.handle, message, wparam, lparam);
}

void NotifyCommand(Window& control, WORD code) {
    Window* dialog = DialogOf(control.handle);
    if (dialog == nullptr || dialog->dialog->ended) {
        return;
    }
    // The id goes in the low word and the code in the high word: id 5 with code 1 gives
    // 0x00010005. The control's handle travels in lparam.
    SendToDialog(*dialog, WM_COMMAND, MAKELONG(static_cast<WORD>(control.id), code),
                 reinterpret_cast<LPARAM>(control.handle));
}

// For a control this calls itself once for the dialog, then adds the control's position and
// border. With the dialog's client area at x = 103, a control at left 10 with a client edge starts
// at 103 + 10 + 2 = 115.
POINT ClientOrigin(const Window& window) {
    if (window.kind == WindowKind::kControl) {
        const Window* dialog = DialogOf(window.handle);
        POINT origin = dialog != nullptr ? ClientOrigin(*dialog) : POINT{0, 0};
        int border = 0;
        if ((window.ex_style & WS_EX_CLIENTEDGE) != 0) {
            border = 2;
        } else if ((window.style & WS_BORDER) != 0 || (window.ex_style & WS_EX_STATICEDGE) != 0 ||
                   (window.cls == DialogControlClass::kStatic && (window.style & SS_SUNKEN) != 0)) {
            border = 1;
        }
        return POINT{origin.x + window.rect.left + border, origin.y + window.rect.top + border};
    }
    RECT frame{0, 0, 0, 0};
    // Growing an empty rectangle gives the frame's thickness, with left and top zero or negative.
    // Subtracting them moves inward: an outer left of 100 and a frame left of -3 give 103.
    AdjustWindowRectEx(&frame, window.style, FALSE, window.ex_style);
    return POINT{window.rect.left - frame.left, window.rect.top - frame.top};
}

namespace {

// Gives the client area with its corner at 0,0 and never a negative size. A dialog loses its whole
// frame, so 200 pixels with 3 on each side leave 194.
RECT ClientRectOf(const Window& window) {
    if (window.kind == WindowKind::kDialog) {
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, window.style, FALSE, window.ex_style);
        return RECT{0, 0, std::max<LONG>(0, window.rect.right - window.rect.left - (frame.right - frame.left)),
                    std::max<LONG>(0, window.rect.bottom - window.rect.top - (frame.bottom - frame.top))};
    }
    const POINT origin = ClientOrigin(window);
    const Window* dialog = DialogOf(window.handle);
    const POINT dialog_origin = dialog != nullptr ? ClientOrigin(*dialog) : POINT{0, 0};
    // ClientOrigin added the border to the control's left edge, so taking the other parts away
    // gives it back without repeating the style tests. It comes off both sides: 100 pixels with a
    // border of 2 leave 96.
    const LONG border = origin.x - dialog_origin.x - window.rect.left;
    return RECT{0, 0, std::max<LONG>(0, window.rect.right - window.rect.left - 2 * border),
                std::max<LONG>(0, window.rect.bottom - window.rect.top - 2 * border)};
}

// The widget that shows the kept pixels. It can be null, so callers test it before queueing a
// redraw.
GtkWidget* SurfaceWidget(Window& window) {
    if (window.kind == WindowKind::kDialog) {
        return window.dialog != nullptr ? window.dialog->fixed : nullptr;
    }
    return window.inner;
}

// Brings the GTK window in line with dialog.rect, which must be set first. GTK sizes leave out the
// window manager's frame, so the client size is used, while the position is that of the outer
// corner.
void ApplyDialogGeometry(Window& dialog) {
    const RECT client = ClientRectOf(dialog);
    gtk_widget_set_size_request(dialog.dialog->fixed, client.right, client.bottom);
    // GTK does not accept a window size below 1, even when the client area is empty.
    gtk_window_resize(GTK_WINDOW(dialog.outer), std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
    gtk_window_move(GTK_WINDOW(dialog.outer), dialog.rect.left, dialog.rect.top);
    dialog.surface.Resize(client.right, client.bottom);
}

// The callback gets the handle, not the record, so a dialog forgotten before the idle moment is
// noticed here.
gboolean PaintSoon(gpointer data) {
    Window* dialog = Find(static_cast<HWND>(data));
    if (dialog == nullptr || dialog->dialog == nullptr) {
        return G_SOURCE_REMOVE;
    }
    // Cleared before the message because this source ends on return. If the old id stayed,
    // SchedulePaint would take a paint for queued and add no other.
    dialog->dialog->paint_source = 0;
    if (dialog->dialog->needs_paint && !dialog->dialog->ended) {
        SendToDialog(*dialog, WM_PAINT, 0, 0);
        // A procedure that never calls BeginPaint is not asked again and again.
        dialog->dialog->needs_paint = false;
    }
    return G_SOURCE_REMOVE;
}

// Several invalidations before the next idle moment share one source and lead to one WM_PAINT.
void SchedulePaint(Window& dialog) {
    dialog.dialog->needs_paint = true;
    if (dialog.dialog->paint_source == 0) {
        dialog.dialog->paint_source = g_idle_add(PaintSoon, dialog.handle);
    }
}

BOOL HostDestroy(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return FALSE;
    }
    if (window->kind == WindowKind::kDialog) {
        // Destroying a dialog is passed on as EndDialog with result 0; its record is not erased
        // here.
        return EndDialog(handle, 0);
    }
    if (window->kind == WindowKind::kControl) {
        if (Window* dialog = DialogOf(handle)) {
            auto& list = dialog->dialog->controls;
            // The handle leaves the dialog's list first, so GetDlgItem no longer meets it.
            list.erase(std::remove(list.begin(), list.end(), handle), list.end());
            auto& timers = dialog->dialog->timers;
            for (auto it = timers.begin(); it != timers.end();) {
                if (it->window == handle) {
                    // Timers of this control live in the dialog's state. Their sources are removed
                    // with it, or they would go on firing for a handle that is gone.
                    g_source_remove(it->source);
                    it = timers.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (window->image != nullptr) {
            cairo_surface_destroy(window->image);
        }
        // The widget pointer is saved because Forget frees the record. Forgetting comes before
        // destroying, so a signal handler that looks up the handle during destruction finds
        // nothing.
        GtkWidget* outer = window->outer;
        Forget(handle);
        if (outer != nullptr) {
            gtk_widget_destroy(outer);
        }
        return TRUE;
    }
    return FALSE;
}

// Returns whether the window was visible before, not whether the call worked. Commands other than
// SW_HIDE show the window.
BOOL HostShow(HWND handle, int command) {
    Window* window = Find(handle);
    if (window == nullptr || window->outer == nullptr) {
        return FALSE;
    }
    const BOOL was_visible = window->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        window->visible = false;
        gtk_widget_hide(window->outer);
        return was_visible;
    }
    window->visible = true;
    if (window->kind == WindowKind::kDialog && command == SW_MAXIMIZE) {
        // The rectangle takes the full screen size at once, so client size and kept surface are
        // right before the window manager has answered. The window is made resizable since a
        // fixed-size one may not be maximized.
        window->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        gtk_window_set_resizable(GTK_WINDOW(window->outer), TRUE);
        ApplyDialogGeometry(*window);
        gtk_window_maximize(GTK_WINDOW(window->outer));
    }
    gtk_widget_show(window->outer);
    return was_visible;
}

BOOL HostUpdate(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return FALSE;
    }
    if (window->kind == WindowKind::kDialog && window->dialog->needs_paint && !window->dialog->ended) {
        // Cleared before the message, unlike in PaintSoon, so an invalidation made while painting
        // stays pending for the next idle paint. A source already queued finds nothing to do if no
        // such invalidation came.
        window->dialog->needs_paint = false;
        SendToDialog(*window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL HostSetText(HWND handle, LPCSTR text) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return FALSE;
    }
    if (window->kind == WindowKind::kDialog) {
        // The record keeps the CP932 bytes for GetWindowTextA, and only the title shown by GTK is
        // UTF-8.
        window->text = text != nullptr ? text : "";
        gtk_window_set_title(GTK_WINDOW(window->outer), ToUtf8(window->text).c_str());
        return TRUE;
    }
    if (window->kind == WindowKind::kControl) {
        SetControlText(*window, text);
        return TRUE;
    }
    return FALSE;
}

BOOL HostClientRect(HWND handle, RECT* rect) {
    Window* window = Find(handle);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    *rect = ClientRectOf(*window);
    return TRUE;
}

// Only the three dialog values can be set. Other indexes, styles included, and windows without
// dialog state return 0 and change nothing, so 0 may also be a real previous value.
LONG_PTR HostSetLong(HWND handle, int index, LONG_PTR value) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    LONG_PTR* slot = nullptr;
    if (window->dialog != nullptr && index == DWLP_USER) {
        slot = &window->dialog->user;
    } else if (window->dialog != nullptr && index == DWLP_MSGRESULT) {
        slot = &window->dialog->msg_result;
    } else if (window->dialog != nullptr && index == GWLP_USERDATA) {
        slot = &window->dialog->user_data;
    }
    if (slot == nullptr) {
        return 0;
    }
    const LONG_PTR previous = *slot;
    *slot = value;
    return previous;
}

// Styles can be read from any known window, so they come before the test for dialog state, which
// the other values need.
LONG_PTR HostGetLong(HWND handle, int index) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->ex_style);
    default: break;
    }
    if (window->dialog == nullptr) {
        return 0;
    }
    switch (index) {
    case DWLP_USER: return window->dialog->user;
    case DWLP_MSGRESULT: return window->dialog->msg_result;
    case GWLP_USERDATA: return window->dialog->user_data;
    default: return 0;
    }
}

constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;

// A dialog's messages go to its procedure and a chooser's to its handler, if set. For a control,
// the text and check messages are answered first whatever its class, and the rest reach
// ListViewMessage only for a list view; other controls answer 0.
LRESULT HostSend(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (window->kind) {
    case WindowKind::kDialog:
        return SendToDialog(*window, message, wparam, lparam);
    case WindowKind::kChooser:
        return window->handler ? window->handler(message, wparam, lparam) : 0;
    case WindowKind::kControl:
        break;
    }
    switch (message) {
    case WM_SETTEXT:
        SetControlText(*window, reinterpret_cast<LPCSTR>(lparam));
        return TRUE;
    case WM_GETTEXT:
        // For WM_GETTEXT, wparam is the buffer size with the terminator included, which is what
        // GetWindowTextA expects.
        return GetWindowTextA(handle, reinterpret_cast<LPSTR>(lparam), static_cast<int>(wparam));
    case WM_GETTEXTLENGTH:
        return GetWindowTextLengthA(handle);
    case BM_GETCHECK:
        return ControlChecked(*window) ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        SetControlChecked(*window, wparam == BST_CHECKED);
        return 0;
    default:
        break;
    }
    if (window->cls == DialogControlClass::kListView) {
        return ListViewMessage(*window, message, wparam, lparam);
    }
    return 0;
}

struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Queues the message for an idle moment and returns at once. True means it was queued, not
// handled. Anything lparam points to must live until then, since just the value is stored.
BOOL HostPost(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Find(handle) == nullptr) {
        return FALSE;
    }
    auto* posted = new PostedMessage{handle, message, wparam, lparam};
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            const PostedMessage* m = static_cast<PostedMessage*>(data);
            // The window may have gone between posting and delivery; the message is then dropped.
            if (Find(m->window) != nullptr) {
                HostSend(m->window, m->message, m->wparam, m->lparam);
            }
            return G_SOURCE_REMOVE;
        },
        posted, [](gpointer data) { delete static_cast<PostedMessage*>(data); });
    return TRUE;
}

BOOL HostInvalidate(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return FALSE;
    }
    // A dialog's picture comes from its procedure, so it needs a WM_PAINT. A control is just
    // redrawn by its widget.
    if (window->kind == WindowKind::kDialog) {
        SchedulePaint(*window);
    }
    if (GtkWidget* widget = SurfaceWidget(*window)) {
        gtk_widget_queue_draw(widget);
    }
    return TRUE;
}

HDC HostBeginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return nullptr;
    }
    if (window->dialog != nullptr) {
        // Beginning to paint counts as answering the request, so HostUpdate and PaintSoon do not
        // ask again for it.
        window->dialog->needs_paint = false;
    }
    HDC dc = GetDC(handle);
    if (paint != nullptr) {
        *paint = PAINTSTRUCT{dc, FALSE, ClientRectOf(*window)};
    }
    return dc;
}

bool HostScreenSize(int& width, int& height) {
    if (!EnsureGtk()) {
        return false;
    }
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display != nullptr ? gdk_display_get_primary_monitor(display) : nullptr;
    // Some displays name no primary monitor; the first one is used then.
    if (monitor == nullptr && display != nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return false;
    }
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    width = area.width;
    height = area.height;
    return true;
}

// Fits the surface to the current size before handing it out, so the pointer is good only until
// the next resize or the window's end. After writing, HostKeptPixelsChanged must be called for the
// change to show. An empty area gives null with the sizes still set; an unknown window or a
// chooser leaves them untouched.
std::uint32_t* HostKeptPixels(HWND handle, int& width, int& height) {
    Window* window = Find(handle);
    if (window == nullptr || window->kind == WindowKind::kChooser) {
        return nullptr;
    }
    const RECT client = window->kind == WindowKind::kDialog
                            ? ClientRectOf(*window)
                            : RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    window->surface.Resize(client.right, client.bottom);
    width = window->surface.width;
    height = window->surface.height;
    return window->surface.pixels.empty() ? nullptr : window->surface.pixels.data();
}

void HostKeptPixelsChanged(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return;
    }
    window->surface.drawn = true;
    if (GtkWidget* widget = SurfaceWidget(*window)) {
        gtk_widget_queue_draw(widget);
    }
}

bool Owns(HWND handle) { return Find(handle) != nullptr; }

// The entries are matched by position, so their order must follow the members of ForeignWindows.
// The table has static lifetime, and the pointer given to SetForeign stays valid.
const ForeignWindows kTable = {
    Owns,           HostDestroy,    HostShow,         HostUpdate,      HostSetText,
    HostClientRect, HostSetLong,    HostGetLong,      HostSend,        HostPost,
    HostInvalidate, HostBeginPaint, HostScreenSize,   HostKeptPixels,  HostKeptPixelsChanged,
    GtkMessageBox,
};

}  // namespace

void InstallForeignWindows() { SetForeign(&kTable); }

}  // namespace sorine::platform::gtk

namespace sorine::testing {

// Adds up the timers of the dialogs still in the map, including those set for their controls.
int LiveTimerCount() {
    int count = 0;
    for (const auto& [handle, window] : sorine::platform::gtk::Windows()) {
        if (window->dialog != nullptr) {
            count += static_cast<int>(window->dialog->timers.size());
        }
    }
    return count;
}

}  // namespace sorine::testing

namespace sorine::platform::gtk {

}  // namespace sorine::platform::gtk

using namespace sorine::platform::gtk;

// The extended style is ignored, so the frame depends on the style and menu alone. ClientOrigin
// and ClientRectOf share this measure and therefore agree.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
    return AdjustWindowRect(rect, style, menu);
}

// Searches in template order, so the first control wins when several share an id. A handle without
// dialog state gives null.
HWND GetDlgItem(HWND dialog, int id) {
    Window* window = Find(dialog);
    if (window == nullptr || window->dialog == nullptr) {
        return nullptr;
    }
    for (HWND control : window->dialog->controls) {
        if (Window* c = Find(control); c != nullptr && c->id == id) {
            return control;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    Window* window = Find(control);
    return window != nullptr && window->kind == WindowKind::kControl ? window->id : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        if (buffer != nullptr && size > 0) {
            // A missing control still leaves an empty string, so the caller's buffer is readable.
            buffer[0] = '\0';
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(control, buffer, size));
}

// Returns the bytes copied without the terminator; size counts the terminator, so at most size - 1
// bytes of text fit.
int GetWindowTextA(HWND handle, LPSTR buffer, int size) {
    if (buffer == nullptr || size < 1) {
        return 0;
    }
    buffer[0] = '\0';
    Window* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    // A control is asked for its text through ControlText, while a dialog's title is read from the
    // record.
    const std::string text = window->kind == WindowKind::kControl ? ControlText(*window) : window->text;
    int n = std::min(static_cast<int>(text.size()), size - 1);
    // Never cut a two-byte character in half.
    if (n > 0 && n < static_cast<int>(text.size())) {
        // Walks from the start because a second byte can look like a lead byte, so the cut point
        // alone does not tell. With two double-byte characters and size 4, n is 3: i reaches 2,
        // the next step would pass 3, and 2 bytes are copied.
        int i = 0;
        while (i < n) {
            const int step = sorine::platform::IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
            if (i + step > n) {
                break;
            }
            i += step;
        }
        n = i;
    }
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

// The length is in CP932 bytes, not characters: one double-byte character counts 2.
int GetWindowTextLengthA(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    return static_cast<int>((window->kind == WindowKind::kControl ? ControlText(*window) : window->text).size());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    Window* control = Find(GetDlgItem(dialog, id));
    if (control == nullptr) {
        return FALSE;
    }
    // Values other than BST_CHECKED, such as the indeterminate state, clear the mark.
    SetControlChecked(*control, check == BST_CHECKED);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    Window* control = Find(GetDlgItem(dialog, id));
    return control != nullptr && ControlChecked(*control) ? BST_CHECKED : BST_UNCHECKED;
}

// Returns whether the window was disabled before, as Windows does, so FALSE is also the normal
// answer for an enabled one.
BOOL EnableWindow(HWND handle, BOOL enable) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return FALSE;
    }
    const BOOL was_disabled = window->enabled ? FALSE : TRUE;
    window->enabled = enable != FALSE;
    // For a dialog the content is made insensitive, not the top-level window; the controls inside
    // inherit it in GTK while their own enabled flags stay the same.
    GtkWidget* target = window->kind == WindowKind::kDialog ? window->dialog->fixed : window->outer;
    if (target != nullptr) {
        gtk_widget_set_sensitive(target, window->enabled ? TRUE : FALSE);
    }
    return was_disabled;
}

// Reads the window's own flag; a control in a disabled dialog can still count as enabled.
BOOL IsWindowEnabled(HWND handle) {
    Window* window = Find(handle);
    return window != nullptr && window->enabled ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr || !window->visible) {
        return FALSE;
    }
    // A control counts as visible only while its dialog is shown too.
    if (window->kind == WindowKind::kControl) {
        Window* dialog = DialogOf(handle);
        return dialog != nullptr && dialog->visible && gtk_widget_get_visible(dialog->outer) ? TRUE : FALSE;
    }
    return window->outer != nullptr && gtk_widget_get_visible(window->outer) ? TRUE : FALSE;
}

// For a dialog or chooser this is the owner, for a control its dialog.
HWND GetParent(HWND handle) {
    Window* window = Find(handle);
    return window != nullptr ? window->parent : nullptr;
}

// The stacking argument is ignored. Position and size are in the same terms as rect: screen pixels
// with the frame for a dialog, dialog client pixels for a control.
BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
    Window* window = Find(handle);
    if (window == nullptr || window->kind == WindowKind::kChooser) {
        return FALSE;
    }
    RECT& r = window->rect;
    // The size is applied at the old corner, then the move carries it along. From (10,10)-(60,30),
    // 80x20 at 5,5 gives first (10,10)-(90,30), then (5,5)-(85,25). Either flag skips its own
    // step.
    if ((flags & SWP_NOSIZE) == 0) {
        r.right = r.left + std::max(0, width);
        r.bottom = r.top + std::max(0, height);
    }
    if ((flags & SWP_NOMOVE) == 0) {
        const LONG w = r.right - r.left;
        const LONG h = r.bottom - r.top;
        r = RECT{x, y, x + w, y + h};
    }
    if (window->kind == WindowKind::kDialog) {
        ApplyDialogGeometry(*window);
    } else {
        PlaceControl(*window);
        window->surface.Resize(r.right - r.left, r.bottom - r.top);
    }
    // Showing comes after the geometry, so the window appears in its new place. SWP_SHOWWINDOW
    // wins if both flags are set.
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(handle, SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(handle, SW_HIDE);
    }
    if (GtkWidget* widget = SurfaceWidget(*window)) {
        gtk_widget_queue_draw(widget);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
    Window* window = Find(handle);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    if (window->kind != WindowKind::kControl) {
        *rect = window->rect;
        return TRUE;
    }
    Window* dialog = DialogOf(handle);
    // A control's rectangle is relative to the dialog's client area and is shifted to the screen.
    // Its border stays inside, unlike in ClientOrigin.
    const POINT origin = dialog != nullptr ? ClientOrigin(*dialog) : POINT{0, 0};
    *rect = RECT{origin.x + window->rect.left, origin.y + window->rect.top, origin.x + window->rect.right,
                 origin.y + window->rect.bottom};
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    Window* window = Find(handle);
    if (window == nullptr || point == nullptr) {
        return FALSE;
    }
    // The client origin lies inside the border, so client point 0,0 is the first pixel within it.
    // ClientToScreen adds what is subtracted here.
    const POINT origin = ClientOrigin(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
    Window* window = Find(handle);
    if (window == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = ClientOrigin(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

// Gives the last pointer position seen over a tool window, not a fresh query, so it does not
// follow the pointer elsewhere.
BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) {
        return FALSE;
    }
    *point = LastCursor();
    return TRUE;
}

// The previous value is narrowed to LONG on return; callers that store pointers need the Ptr form.
LONG SetWindowLongA(HWND window, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

LONG GetWindowLongA(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrA(window, index)); }

// Nothing needs registering, since the list views are GTK widgets.
void InitCommonControls() {}
