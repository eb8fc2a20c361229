/*
 * Runs Win32-style modal dialogs on top of GTK. DialogBoxParamA turns a template into a GtkWindow
 * with controls, sends WM_INITDIALOG, then iterates the default main context until EndDialog marks
 * the state as ended. GTK signals and timer sources carry window handles rather than pointers;
 * their callbacks look the window up again and pass keys, close requests and ticks to the dialog
 * procedure through SendToDialog. The DialogState they share lives on the stack of
 * DialogBoxParamA, so Teardown has to remove timers, the paint source and the registered windows
 * before that call returns.
 */
#include <algorithm>
#include <map>
#include <string>

#include "platform/src/gtk/gtk_windows.h"
#include "platform/testing_dialogs.h"

namespace sorine::platform::gtk {
namespace {

// The function-local static is built on first use, and the reference lets SetShownHook replace the
// stored hook in place.
std::function<void(HWND, int)>& ShownHook() {
    static std::function<void(HWND, int)> hook;
    return hook;
}

// Rounds to nearest, with halves going away from zero: 7 * 6 / 4 is (42 + 2) / 4 = 11, and -7 * 6
// / 4 gives -11. The product is formed in 64 bits so that large coordinates do not overflow before
// the division. The half-denominator trick relies on a positive denominator; the callers here pass
// 4 or 8.
int MulDivRound(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>(product >= 0 ? (product + denominator / 2) / denominator
                                         : (product - denominator / 2) / denominator);
}

// Windows' controls are tighter than the desktop theme's: the templates' sizes must hold.
constexpr char kCompactCss[] =
    ".sorine-dialog button { padding: 0px 2px; min-height: 0px; min-width: 0px; }"
    ".sorine-dialog checkbutton, .sorine-dialog radiobutton { padding: 0px; min-height: 0px; }"
    ".sorine-dialog check, .sorine-dialog radio { min-width: 11px; min-height: 11px;"
    "  margin: 0px 3px 0px 0px; padding: 0px; }"
    ".sorine-dialog entry { min-height: 0px; padding: 0px 3px; }"
    ".sorine-dialog frame > label { padding: 0px 2px; }"
    ".sorine-dialog treeview.view header button { padding: 0px 4px; min-height: 0px; }";

void AddScreenCss(const std::string& css) {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), static_cast<gssize>(css.size()), nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference to the provider, so this drops only ours and the rules
    // stay in force after the function returns.
    g_object_unref(provider);
}

// A style class that sets a template's font on a dialog and everything in it.
std::string FontClass(const std::string& family, int points) {
    static std::map<std::string, std::string> classes;
    // An empty map doubles as the first-use test: the shared rules are loaded once, because the
    // same call goes on to add an entry and nothing erases entries later.
    if (classes.empty()) {
        AddScreenCss(kCompactCss);
    }
    const std::string key = family + "/" + std::to_string(points);
    auto known = classes.find(key);
    if (known != classes.end()) {
        return known->second;
    }
    // Numbered by the map's size before the insertion, so the first font gets sorine-font-0 and
    // the next sorine-font-1. Erasing entries would let a number be handed out twice.
    const std::string name = "sorine-font-" + std::to_string(classes.size());
    AddScreenCss("." + name + ", ." + name + " * { font-family: \"" + family + "\"; font-size: " +
                 std::to_string(points) + "pt; }");
    classes[key] = name;
    return name;
}

void KillAllTimers(DialogState& state) {
    for (const DialogState::Timer& timer : state.timers) {
        // Removing the source also runs the destroy notify given in SetTimer, which frees the
        // TimerTag.
        g_source_remove(timer.source);
    }
    // The list must be emptied because this runs twice for a dialog that ended normally, from
    // EndDialog and again from Teardown; stale source ids must not be removed a second time.
    state.timers.clear();
}

void PressDefault(Window& dialog) {
    // A default id of 0 means the dialog has none, and Enter then acts as IDOK.
    const int id = dialog.dialog->default_id != 0 ? dialog.dialog->default_id : IDOK;
    HWND control = GetDlgItem(dialog.handle, id);
    // A disabled or hidden default button swallows Enter. When the lookup finds no window for the
    // control, the command is still sent, so a procedure can handle IDOK without having such a
    // button.
    if (Window* button = Find(control); button != nullptr && (!button->enabled || !button->visible)) {
        return;
    }
    SendToDialog(dialog, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Unlike PressDefault, this does not look at the button's state: Escape sends IDCANCEL even if the
// button is disabled or hidden.
void PressCancel(Window& dialog) {
    HWND control = GetDlgItem(dialog.handle, IDCANCEL);
    SendToDialog(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    Window* dialog = Find(static_cast<HWND>(data));
    // Events can still arrive between EndDialog and the moment the loop in DialogBoxParamA notices
    // it, so an ended dialog is treated like one that is gone.
    if (dialog == nullptr || dialog->dialog->ended) {
        return FALSE;
    }
    switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        PressDefault(*dialog);
        // Returning TRUE stops GTK's own key handling, which would otherwise let Enter activate
        // the focused widget as well.
        return TRUE;
    case GDK_KEY_Escape:
        PressCancel(*dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    Window* dialog = Find(static_cast<HWND>(data));
    if (dialog != nullptr && !dialog->dialog->ended) {
        SendToDialog(*dialog, WM_CLOSE, 0, 0);
    }
    return TRUE;  // the procedure decides; the window is never closed under it
}

gboolean OnMap(GtkWidget*, GdkEvent*, gpointer data) {
    // Mapping the window requests a repaint of the whole client area, without erasing it first.
    InvalidateRect(static_cast<HWND>(data), nullptr, FALSE);
    return FALSE;
}

// The dialog's kept pixels lie under its controls.
gboolean DrawDialogSurface(GtkWidget*, cairo_t* cr, gpointer data) {
    Window* dialog = Find(static_cast<HWND>(data));
    if (dialog == nullptr || !dialog->surface.drawn || dialog->surface.pixels.empty()) {
        return FALSE;
    }
    KeptSurface& s = dialog->surface;
    // Cairo borrows the pixel buffer here instead of copying it, so the buffer must not be resized
    // while the image is in use. The stride of width * 4 means rows of 32-bit pixels with no
    // padding between them.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(s.pixels.data()), CAIRO_FORMAT_ARGB32, s.width, s.height, s.width * 4);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    // FALSE lets the draw signal go on to the GtkFixed's own handler, which paints the child
    // controls over these pixels.
    return FALSE;
}

// Owned by its GLib source and freed by that source's destroy notify. It stores handles, not
// pointers, so a tick can find out that the dialog no longer exists.
struct TimerTag {
    HWND dialog;
    HWND window;
    UINT_PTR id;
};

gboolean OnTimer(gpointer data) {
    const auto* tag = static_cast<TimerTag*>(data);
    Window* dialog = Find(tag->dialog);
    if (dialog == nullptr || dialog->dialog->ended) {
        // Stopping the source here would leave its id in the timers list, and KillAllTimers would
        // later try to remove a source that is already gone.
        return G_SOURCE_CONTINUE;  // removed with the dialog's timers
    }
    // A tick is delivered only for a timer set on the dialog itself; one set on a control keeps
    // running but sends no message.
    if (tag->window == tag->dialog) {
        SendToDialog(*dialog, WM_TIMER, tag->id, 0);
    }
    return G_SOURCE_CONTINUE;
}

// Sources go first, so that nothing can call back into a half-dismantled dialog. The controls and
// the dialog are then taken out of the window registry before the GTK widgets are destroyed, so a
// signal raised during destruction finds no window and does nothing.
void Teardown(Window& dialog) {
    DialogState& state = *dialog.dialog;
    KillAllTimers(state);
    if (state.paint_source != 0) {
        g_source_remove(state.paint_source);
        state.paint_source = 0;
    }
    for (HWND control : state.controls) {
        if (Window* c = Find(control); c != nullptr && c->image != nullptr) {
            cairo_surface_destroy(c->image);
        }
        Forget(control);
    }
    // Copied out because the dialog reference must not be used once its handle has been forgotten.
    GtkWidget* outer = dialog.outer;
    Forget(dialog.handle);
    gtk_widget_destroy(outer);
}

}  // namespace

void SetShownHook(std::function<void(HWND, int)> hook) { ShownHook() = std::move(hook); }

void FireDialogTimers(HWND handle) {
    Window* dialog = DialogOf(handle);
    if (dialog == nullptr) {
        return;
    }
    // Works on a copy, since a WM_TIMER handler may set or kill timers and so change the live list
    // during the walk. Timers added by a handler under a new id therefore wait for the next call.
    const std::vector<DialogState::Timer> timers = dialog->dialog->timers;
    for (const DialogState::Timer& timer : timers) {
        // The dialog is looked up again on each pass because the previous message may have ended
        // it.
        dialog = DialogOf(handle);
        if (dialog == nullptr || dialog->dialog->ended) {
            return;
        }
        const auto& live = dialog->dialog->timers;
        // Skips a timer that an earlier handler in this round has killed: if the tick for timer 1
        // kills timer 2, timer 2 does not fire. One killed and set again with the same window and
        // id counts as live.
        const bool still = std::any_of(live.begin(), live.end(), [&](const DialogState::Timer& t) {
            return t.window == timer.window && t.id == timer.id;
        });
        if (still && timer.window == dialog->handle) {
            SendToDialog(*dialog, WM_TIMER, timer.id, 0);
        }
    }
}

// Takes the same route as OnKey, so a disabled default button ignores this Enter too.
void PressDialogKey(HWND handle, bool enter) {
    if (Window* dialog = DialogOf(handle); dialog != nullptr && !dialog->dialog->ended) {
        enter ? PressDefault(*dialog) : PressCancel(*dialog);
    }
}

}  // namespace sorine::platform::gtk

using namespace sorine::platform::gtk;

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR template_name, HWND parent, DLGPROC procedure, LPARAM init_param) {
    // Only integer resource ids are accepted. MAKEINTRESOURCE-style names carry the id in the
    // pointer value, below 0x10000; a real string pointer ends in the -1 return.
    const auto id = reinterpret_cast<std::uintptr_t>(template_name);
    if (template_name == nullptr || id >= 0x10000 || procedure == nullptr) {
        return -1;
    }
    const DialogTemplate* tmpl = FindTemplate(static_cast<int>(id));
    InstallForeignWindows();
    if (tmpl == nullptr || !EnsureGtk()) {
        return -1;
    }
    // The window record only points to this local, so it must not stay registered after this
    // function returns. Nested dialogs each have their own state in their own stack frame.
    DialogState state;
    state.procedure = procedure;
    state.template_id = static_cast<int>(id);
    state.font_family = HostFontFamily(tmpl->font_face);
    state.font_points = tmpl->font_points > 0 ? tmpl->font_points : 9;
    MeasureBaseUnits(state.font_family, state.font_points, state.base_x, state.base_y);

    Window& dialog = *NewWindow(WindowKind::kDialog);
    const HWND handle = dialog.handle;
    dialog.dialog = &state;
    dialog.parent = parent;
    dialog.style = tmpl->style;
    dialog.ex_style = tmpl->ex_style;
    dialog.text = tmpl->caption != nullptr ? tmpl->caption : "";

    // Template sizes are in dialog units: a quarter of the base width across and an eighth of the
    // base height down. With base units of 6 and 13, a template of 186 by 95 becomes 279 by 154
    // pixels.
    const int client_w = MulDivRound(tmpl->cx, state.base_x, 4);
    const int client_h = MulDivRound(tmpl->cy, state.base_y, 8);
    RECT outer{0, 0, client_w, client_h};
    AdjustWindowRectEx(&outer, dialog.style, FALSE, dialog.ex_style);
    POINT origin{0, 0};
    if (Window* owner = Find(parent)) {
        origin = ClientOrigin(*owner);
    }
    // The template position counts from the owner's client origin, or from 0,0 when the parent is
    // not a known window.
    const int left = origin.x + MulDivRound(tmpl->x, state.base_x, 4);
    const int top = origin.y + MulDivRound(tmpl->y, state.base_y, 8);
    // AdjustWindowRectEx may move the left and top edges below zero, so only the differences are
    // used: they give the outer size, while the position comes from the template.
    dialog.rect = RECT{left, top, left + (outer.right - outer.left), top + (outer.bottom - outer.top)};

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    dialog.outer = window;
    GtkStyleContext* style = gtk_widget_get_style_context(window);
    gtk_style_context_add_class(style, "sorine-dialog");
    gtk_style_context_add_class(style, FontClass(state.font_family, state.font_points).c_str());
    gtk_window_set_title(GTK_WINDOW(window), ToUtf8(dialog.text).c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    if (GtkWindow* owner = GtkWindowOf(parent)) {
        gtk_window_set_transient_for(GTK_WINDOW(window), owner);
    }
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    state.fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window), state.fixed);
    gtk_widget_set_size_request(state.fixed, client_w, client_h);
    dialog.surface.Resize(client_w, client_h);
    // This handler runs before the container's default draw handler, which is what puts the kept
    // pixels beneath the controls.
    g_signal_connect(state.fixed, "draw", G_CALLBACK(DrawDialogSurface), handle);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), handle);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), handle);
    g_signal_connect(window, "map-event", G_CALLBACK(OnMap), handle);
    gtk_widget_add_events(window, GDK_STRUCTURE_MASK);

    for (const DialogControlTemplate& control : tmpl->controls) {
        CreateControl(dialog, control);
    }
    gtk_widget_show(state.fixed);
    gtk_window_move(GTK_WINDOW(window), dialog.rect.left, dialog.rect.top);
    if (HWND default_button = GetDlgItem(handle, state.default_id); default_button != nullptr) {
        if (Window* button = Find(default_button)) {
            // GTK accepts a widget as the window's default only if it can be a default, so this
            // has to come before gtk_window_set_default.
            gtk_widget_set_can_default(button->inner, TRUE);
            gtk_window_set_default(GTK_WINDOW(window), button->inner);
            gtk_window_set_focus(GTK_WINDOW(window), button->inner);
        }
    }

    const HWND first = state.controls.empty() ? nullptr : state.controls.front();
    // Sent while the window is still hidden, so the procedure can fill or move controls unseen. It
    // may also call EndDialog here, in which case the window is never shown and the loop below is
    // skipped.
    SendToDialog(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init_param);
    if (!state.ended) {
        // The rectangle is read again because handling WM_INITDIALOG may have changed it since the
        // first move.
        gtk_window_move(GTK_WINDOW(window), dialog.rect.left, dialog.rect.top);
        gtk_widget_show(window);
        dialog.visible = true;
        InvalidateRect(handle, nullptr, FALSE);
    }
    bool announced = false;
    while (!state.ended) {
        g_main_context_iteration(nullptr, TRUE);
        // The hook runs once, after an iteration that leaves no paint pending, so it sees a dialog
        // whose contents have been drawn.
        if (!announced && !state.ended && !state.needs_paint) {
            announced = true;
            // A copy: the hook may replace itself, or open a nested dialog that calls it.
            std::function<void(HWND, int)> hook = ShownHook();
            if (hook) {
                hook(handle, state.template_id);
            }
        }
    }
    const INT_PTR result = state.result;
    Window* self = Find(handle);
    if (self != nullptr) {
        Teardown(*self);
    }
    return result;
}

// Only marks the dialog as ended and hides it; the loop in DialogBoxParamA does the destruction. A
// procedure can therefore call this in the middle of a message and still use its handles until it
// returns.
BOOL EndDialog(HWND handle, INT_PTR result) {
    Window* dialog = Find(handle);
    if (dialog == nullptr || dialog->kind != WindowKind::kDialog) {
        return FALSE;
    }
    DialogState& state = *dialog->dialog;
    // The first result wins: a repeated call still returns TRUE but leaves the stored value alone.
    if (!state.ended) {
        state.ended = true;
        state.result = result;
        // Timers die with their dialog: none may fire into it once it has ended.
        KillAllTimers(state);
        gtk_widget_hide(dialog->outer);
        // Wakes the dialog's loop when this was called from outside a GTK callback.
        g_main_context_wakeup(nullptr);
    }
    return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse_ms, TIMERPROC) {
    Window* dialog = DialogOf(window);
    if (dialog == nullptr || dialog->dialog->ended) {
        return 0;
    }
    // Setting a timer with a window and id already in use replaces the old one instead of running
    // both.
    KillTimer(window, id);
    auto* tag = new TimerTag{dialog->handle, window, id};
    // An interval of 0 is raised to 1 ms, so the source cannot fire on every loop iteration
    // without a pause. The source takes ownership of the tag through the destroy notify.
    const guint source = g_timeout_add_full(G_PRIORITY_DEFAULT, std::max<UINT>(1, elapse_ms), OnTimer, tag,
                                            [](gpointer data) { delete static_cast<TimerTag*>(data); });
    dialog->dialog->timers.push_back(DialogState::Timer{window, id, source});
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    Window* dialog = DialogOf(window);
    if (dialog == nullptr) {
        return FALSE;
    }
    auto& timers = dialog->dialog->timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        // Both window and id must match, since a control and its dialog may use the same id.
        if (it->window == window && it->id == id) {
            g_source_remove(it->source);
            // Erasing invalidates the iterator, so the function returns at once; SetTimer keeps
            // each window and id pair unique, so there is no second match to look for.
            timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

// Converts dialog units to pixels in place with the same factors that sized the dialog. With base
// units of 6 and 13, {4, 8, 50, 14} becomes {6, 13, 75, 23}.
BOOL MapDialogRect(HWND handle, RECT* rect) {
    Window* dialog = Find(handle);
    if (dialog == nullptr || dialog->dialog == nullptr || rect == nullptr) {
        return FALSE;
    }
    const DialogState& state = *dialog->dialog;
    *rect = RECT{MulDivRound(rect->left, state.base_x, 4), MulDivRound(rect->top, state.base_y, 8),
                 MulDivRound(rect->right, state.base_x, 4), MulDivRound(rect->bottom, state.base_y, 8)};
    return TRUE;
}
