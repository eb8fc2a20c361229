/*
 * Lets tests act as the user of a dialog and look at the result: they can click, press keys, close
 * the window, fire timers, and read pixels or list contents. Input goes through GTK signals and
 * events or through NotifyCommand, so it takes the usual route to the dialog procedure. Handles
 * are resolved through Find or DialogOf, and an unknown one gives false, an empty list or no
 * action. Calls that depend on finished layout run PumpDialogEvents first.
 */
#include <algorithm>

#include "platform/src/gtk/gtk_windows.h"
#include "platform/testing_dialogs.h"

namespace sorine::platform::gtk {
void SetShownHook(std::function<void(HWND, int)> hook);  // dialog.cpp
void FireDialogTimers(HWND dialog);
void PressDialogKey(HWND dialog, bool enter);
void ClickList(Window& list, int row);  // controls.cpp
}  // namespace sorine::platform::gtk

namespace sorine::testing {

using namespace sorine::platform::gtk;

void PumpDialogEvents();

void OnDialogShown(std::function<void(HWND, int)> hook) { SetShownHook(std::move(hook)); }

// Refuses a missing, disabled or hidden control, as a user could not click it either. The true
// result means that the click was delivered, not that the procedure acted on it.
bool ClickButton(HWND dialog, int id) {
    Window* control = Find(GetDlgItem(dialog, id));
    if (control == nullptr || !control->enabled || !control->visible) {
        return false;
    }
    // A group box has the button class too, but is just a frame, so the type bits of the style
    // rule it out.
    if (control->cls == DialogControlClass::kButton && (control->style & BS_TYPEMASK) != BS_GROUPBOX) {
        gtk_button_clicked(GTK_BUTTON(control->inner));  // toggles as a user's click does
        return true;
    }
    // A static reports clicks only when it has SS_NOTIFY. It is no GTK button, so the notification
    // is sent directly.
    if (control->cls == DialogControlClass::kStatic && (control->style & SS_NOTIFY) != 0) {
        NotifyCommand(*control, STN_CLICKED);
        return true;
    }
    return false;
}

// Through GTK's own event path, as a key press on the dialog's window would come.
void PressKey(HWND dialog, DialogKey key) {
    Window* window = DialogOf(dialog);
    if (window == nullptr || window->dialog->ended) {
        return;
    }
    GdkWindow* host = gtk_widget_get_window(window->outer);
    // Without a GdkWindow the dialog is not realized and cannot take an event, so the key goes
    // straight to the dialog's key handling.
    if (host == nullptr) {
        PressDialogKey(dialog, key == DialogKey::kEnter);
        return;
    }
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // The event owns a reference to its window and gdk_event_free drops it, so one is added here
    // to keep the count balanced.
    event->key.window = GDK_WINDOW(g_object_ref(host));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = key == DialogKey::kEnter ? GDK_KEY_Return : GDK_KEY_Escape;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(host));
    // GTK expects input events to carry a device, and an event built by hand has none until it is
    // set.
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_widget_event(window->outer, event);
    gdk_event_free(event);
}

// The window manager's close request: GTK's delete event, then WM_CLOSE.
void PressCloseBox(HWND dialog) {
    Window* window = DialogOf(dialog);
    if (window == nullptr || window->dialog->ended) {
        return;
    }
    gtk_window_close(GTK_WINDOW(window->outer));
    // gtk_window_close only queues the delete event, so the queue is run here for the close to
    // take effect before returning.
    PumpDialogEvents();
}

void FireTimers(HWND dialog) { FireDialogTimers(dialog); }

std::vector<UINT_PTR> LiveTimers(HWND dialog) {
    std::vector<UINT_PTR> ids;
    if (Window* window = DialogOf(dialog)) {
        for (const DialogState::Timer& timer : window->dialog->timers) {
            ids.push_back(timer.id);
        }
    }
    return ids;
}

// Runs queued GTK work without blocking until none is left. Handlers run inside this call,
// including idle paints and posted messages.
void PumpDialogEvents() {
    if (!EnsureGtk()) {
        return;
    }
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
}

// Copies the kept pixels as they are, with alpha 0 where nothing was drawn. Nothing is repainted
// or resized, and the widgets' own drawing is not included; CaptureWindow gives that.
bool ReadWindowSurface(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height) {
    Window* w = Find(window);
    if (w == nullptr || w->kind == WindowKind::kChooser) {
        return false;
    }
    pixels = w->surface.pixels;
    width = w->surface.width;
    height = w->surface.height;
    return true;
}

bool CaptureWindow(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height) {
    Window* w = Find(window);
    if (w == nullptr || w->outer == nullptr) {
        return false;
    }
    // Pending layout and paints run first, so the sizes read below are the current ones.
    PumpDialogEvents();
    // A dialog is captured by its client area, a control by its outermost widget.
    GtkWidget* widget = w->kind == WindowKind::kDialog ? w->dialog->fixed : w->outer;
    width = gtk_widget_get_allocated_width(widget);
    height = gtk_widget_get_allocated_height(widget);
    if (width < 1 || height < 1) {
        return false;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(image);
    // The theme's background first, as the dialog shows it under its controls.
    GtkWidget* window_widget = w->kind == WindowKind::kDialog ? w->outer : nullptr;
    if (window_widget != nullptr) {
        gtk_render_background(gtk_widget_get_style_context(window_widget), cr, 0, 0, width, height);
    }
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // Cairo's stride is in bytes and may include padding, while the output is packed: pixel
        // (2, 1) of an image 10 wide goes to index 12.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(stride) * y);
        for (int x = 0; x < width; ++x) {
            // The top byte of CAIRO_FORMAT_RGB24 is unused, so alpha is set to opaque here.
            pixels[static_cast<std::size_t>(y) * width + x] = row[x] | 0xFF000000u;
        }
    }
    cairo_surface_destroy(image);
    return true;
}

// The result tells whether the list could take a click; the row number is passed on without a
// check.
bool ClickListRow(HWND dialog, int list_id, int row) {
    Window* list = Find(GetDlgItem(dialog, list_id));
    if (list == nullptr || list->cls != DialogControlClass::kListView || !list->enabled) {
        return false;
    }
    PumpDialogEvents();
    ClickList(*list, row);
    return true;
}

// The texts are returned in CP932, as stored.
std::vector<std::string> ListColumns(HWND list) {
    std::vector<std::string> texts;
    if (Window* w = Find(list)) {
        for (const ListColumn& column : w->columns) {
            texts.push_back(column.text);
        }
    }
    return texts;
}

std::vector<int> ListColumnWidths(HWND list) {
    std::vector<int> widths;
    if (Window* w = Find(list)) {
        for (const ListColumn& column : w->columns) {
            widths.push_back(column.width);
        }
    }
    return widths;
}

// Cuts each row to the number of columns. A list without columns still gives the first cell of
// each row, so a stored row needs at least one cell.
std::vector<std::vector<std::string>> ListRows(HWND list) {
    std::vector<std::vector<std::string>> rows;
    if (Window* w = Find(list)) {
        for (const auto& row : w->rows) {
            rows.emplace_back(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, w->columns.size())));
        }
    }
    return rows;
}

}  // namespace sorine::testing
