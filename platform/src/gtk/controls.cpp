/*
 * Builds the controls of a dialog as GTK widgets and makes them behave like Windows ones.
 * CreateControl turns a template entry into a Window record with two widgets: the inner one holds
 * the content, and the outer one is placed in the dialog and may be a scroller around it. GTK
 * signals carry the window handle, look the record up again and pass clicks on to the dialog.
 * Texts are kept in CP932 and converted at the GTK boundary, and changes made by code are kept
 * from being reported as clicks.
 */
#include <algorithm>
#include <cstring>

#include "platform/commctrl.h"
#include "platform/src/gtk/gtk_windows.h"
#include "platform/src/text_codec.h"

namespace sorine::platform::gtk {
namespace {

// Serves both as the number of columns in each GTK store, which is set when the store is made, and
// as the number of cells in each row, so the two can share indexes.
constexpr int kMaxListColumns = 16;

// Rounds to nearest, with halves away from zero: 7 * 6 / 4 is 10.5 and gives 11, and -7 gives -11.
// The 64-bit product keeps the multiplication from overflowing. The denominator must be positive.
int MulDivRound(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>(product >= 0 ? (product + denominator / 2) / denominator
                                         : (product - denominator / 2) / denominator);
}

// "\r\n" in the system's texts; GTK's text views want "\n".
std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Expects text with bare "\n"; an existing "\r\n" would come out with two carriage returns.
std::string WithCarriageReturns(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out.push_back('\r');
        }
        out.push_back(c);
    }
    return out;
}

// The button type is a number in the low bits of the style, not a set of flags, so it is masked
// out and compared as a whole.
DWORD ButtonType(const Window& w) { return w.style & BS_TYPEMASK; }
// Other types, three-state boxes among them, do not count as check boxes, and CreateControl makes
// push buttons of them.
bool IsCheckBox(const Window& w) {
    return w.cls == DialogControlClass::kButton && (ButtonType(w) == BS_CHECKBOX || ButtonType(w) == BS_AUTOCHECKBOX);
}
bool IsRadio(const Window& w) {
    return w.cls == DialogControlClass::kButton &&
           (ButtonType(w) == BS_RADIOBUTTON || ButtonType(w) == BS_AUTORADIOBUTTON);
}
bool IsGroupBox(const Window& w) { return w.cls == DialogControlClass::kButton && ButtonType(w) == BS_GROUPBOX; }

GtkWidget* NewLabel(const std::string& cp932, float xalign) {
    GtkWidget* label = gtk_label_new(ToUtf8(cp932).c_str());
    // Windows cuts a text that does not fit; here it ends in an ellipsis instead of
    // widening the control over its neighbours.
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    gtk_label_set_xalign(GTK_LABEL(label), xalign);
    return label;
}

// The signal carries a handle and not a pointer to the record, so a control that can no longer be
// found is ignored. Clicks caused by code, as in SetControlChecked, stop here too.
void OnClicked(GtkButton*, gpointer data) {
    Window* control = Find(static_cast<HWND>(data));
    if (control == nullptr || QuietChanges::active()) {
        return;
    }
    if (IsRadio(*control) || IsCheckBox(*control)) {
        // The record is brought up to date before the dialog is told, so its handler sees the new
        // state.
        control->checked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(control->inner)) != FALSE;
        // The group's other buttons are switched off with a click of their own; Windows
        // tells only of the button the user clicked.
        if (IsRadio(*control) && !control->checked) {
            return;
        }
    }
    NotifyCommand(*control, BN_CLICKED);
}

// The caller owns the layout and must unref it. The width is kept at 1 or more because Pango takes
// -1 to mean no wrapping at all.
PangoLayout* StaticLayout(GtkWidget* widget, const Window& control, int width) {
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, ToUtf8(WithoutCarriageReturns(control.text)).c_str());
    pango_layout_set_width(layout, std::max(1, width) * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    const DWORD type = control.style & SS_TYPEMASK;
    pango_layout_set_alignment(layout, type == SS_CENTER  ? PANGO_ALIGN_CENTER
                                       : type == SS_RIGHT ? PANGO_ALIGN_RIGHT
                                                          : PANGO_ALIGN_LEFT);
    return layout;
}

// Uses the line width already set on the context. Callers pass coordinates ending in .5, so that a
// line one unit wide fills one row of pixels instead of half of two.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double grey) {
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// Paints in layers: first the picture, frame or text, then the sunken border, and last the pixels
// drawn by the program, which therefore cover the rest.
gboolean DrawStatic(GtkWidget* widget, cairo_t* cr, gpointer data) {
    Window* control = Find(static_cast<HWND>(data));
    if (control == nullptr) {
        return FALSE;
    }
    const int w = gtk_widget_get_allocated_width(widget);
    const int h = gtk_widget_get_allocated_height(widget);
    const DWORD type = control->style & SS_TYPEMASK;
    const bool sunken = (control->style & SS_SUNKEN) != 0 || (control->ex_style & WS_EX_STATICEDGE) != 0;
    const int border = sunken ? 1 : 0;
    cairo_set_line_width(cr, 1.0);
    // A loaded picture takes precedence over the frame styles and the text.
    if (control->image != nullptr) {
        cairo_set_source_surface(cr, control->image, 0, 0);
        cairo_paint(cr);
    } else if (type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME) {
        const double grey = type == SS_BLACKFRAME ? 0.0 : type == SS_GRAYFRAME ? 0.5 : 1.0;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
    } else if (type == SS_ETCHEDFRAME) {
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_rectangle(cr, 0.5, 0.5, w - 2, h - 2);
        cairo_stroke(cr);
        // The white frame is shifted by one pixel against the grey one, which gives the etched
        // look.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 1.5, 1.5, w - 2, h - 2);
        cairo_stroke(cr);
    } else if (!control->text.empty()) {
        PangoLayout* layout = StaticLayout(widget, *control, w - 2 * border);
        int text_h = 0;
        pango_layout_get_pixel_size(layout, nullptr, &text_h);
        // SS_CENTERIMAGE centres text vertically: a text 14 high in a control of 20 starts at 3.
        // Otherwise it starts just inside the border.
        const double y = (control->style & SS_CENTERIMAGE) != 0 ? (h - text_h) / 2.0 : border;
        const double grey = control->enabled ? 0.0 : 0.55;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_move_to(cr, border, y);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }
    if (sunken) {
        // Grey on the left and top with white on the right and bottom makes the control look
        // pressed in.
        Line(cr, 0.5, h - 0.5, 0.5, 0.5, 0.5);
        Line(cr, 0.5, 0.5, w - 0.5, 0.5, 0.5);
        Line(cr, w - 0.5, 0.5, w - 0.5, h - 0.5, 1.0);
        Line(cr, 0.5, h - 0.5, w - 0.5, h - 0.5, 1.0);
    }
    KeptSurface& s = control->surface;
    if (s.drawn && !s.pixels.empty()) {
        // Cairo borrows the vector's memory instead of copying it, so the pixels must not be
        // resized while this surface is being painted.
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(s.pixels.data()), CAIRO_FORMAT_ARGB32, s.width, s.height, s.width * 4);
        cairo_set_source_surface(cr, image, border, border);
        cairo_paint(cr);
        cairo_surface_destroy(image);
    }
    return FALSE;
}

// The place of the last click, in the coordinates ClientOrigin uses. The click handlers write it,
// and LastCursor gives it out.
POINT g_cursor{0, 0};

gboolean OnStaticRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    Window* control = Find(static_cast<HWND>(data));
    if (control == nullptr || event->button != 1) {
        return FALSE;
    }
    const POINT origin = ClientOrigin(*control);
    // Set before the notification, so that a handler asking for the cursor gets this click. It is
    // recorded even for a static that does not notify.
    g_cursor = POINT{origin.x + static_cast<LONG>(event->x), origin.y + static_cast<LONG>(event->y)};
    if ((control->style & SS_NOTIFY) != 0 && control->enabled) {
        NotifyCommand(*control, STN_CLICKED);
    }
    return TRUE;
}

// Mouse clicks and ClickList both come through here, so they give the dialog the same notice. The
// point is in list client pixels, which include the header.
void SendListClick(Window& list, POINT client) {
    const POINT origin = ClientOrigin(list);
    g_cursor = POINT{origin.x + client.x, origin.y + client.y};
    Window* dialog = DialogOf(list.handle);
    // A dialog that has ended gets no further notices, though the cursor has already been updated.
    if (dialog == nullptr || dialog->dialog->ended) {
        return;
    }
    LVHITTESTINFO hit{};
    hit.pt = client;
    // A click beside the rows is reported as well, with item -1.
    const int item = static_cast<int>(ListViewMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    NMITEMACTIVATE notice{};
    notice.hdr = NMHDR{list.handle, static_cast<UINT_PTR>(list.id), NM_CLICK};
    notice.iItem = item;
    notice.iSubItem = hit.iSubItem;
    notice.ptAction = client;
    SendToDialog(*dialog, WM_NOTIFY, static_cast<WPARAM>(list.id), reinterpret_cast<LPARAM>(&notice));
}

gboolean OnListRelease(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    Window* list = Find(static_cast<HWND>(data));
    GtkTreeView* view = GTK_TREE_VIEW(widget);
    // The event's coordinates belong to the window it happened in. Only those of the bin window,
    // where the rows are, can be converted below; clicks on the header are left out.
    if (list == nullptr || event->button != 1 || event->window != gtk_tree_view_get_bin_window(view)) {
        return FALSE;
    }
    int wx = 0;
    int wy = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(view, static_cast<int>(event->x), static_cast<int>(event->y),
                                                      &wx, &wy);
    SendListClick(*list, POINT{wx, wy});
    // The event is not claimed, so GTK goes on handling it.
    return FALSE;
}

// The new column must already be at the end of list.columns, since its store column is taken from
// the list's size. A third column inserted at index 0 is shown first but reads store column 2.
void AddListColumn(Window& list, int index, const ListColumn& column) {
    GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
    g_object_set(renderer, "ellipsize", PANGO_ELLIPSIZE_END, "xalign",
                 column.format == LVCFMT_RIGHT ? 1.0f : column.format == LVCFMT_CENTER ? 0.5f : 0.0f, nullptr);
    const int store_column = static_cast<int>(list.columns.size()) - 1;
    GtkTreeViewColumn* view_column = gtk_tree_view_column_new_with_attributes(
        ToUtf8(column.text).c_str(), renderer, "text", store_column, nullptr);
    gtk_tree_view_column_set_sizing(view_column, GTK_TREE_VIEW_COLUMN_FIXED);
    // GTK takes -1 to mean no fixed width, so the value is raised to at least 1.
    gtk_tree_view_column_set_fixed_width(view_column, std::max(1, column.width));
    gtk_tree_view_column_set_resizable(view_column, TRUE);
    gtk_tree_view_insert_column(GTK_TREE_VIEW(list.inner), view_column, index);
}

// Copies one row from list.rows, which keeps the CP932 text, into the GTK store. The row must
// already be in list.rows; one that the store lacks is skipped.
void StoreRow(Window& list, int row) {
    GtkTreeIter iter;
    if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(list.store), &iter, nullptr, row) == FALSE) {
        return;
    }
    const auto& cells = list.rows[static_cast<std::size_t>(row)];
    for (int c = 0; c < kMaxListColumns && c < static_cast<int>(cells.size()); ++c) {
        gtk_list_store_set(list.store, &iter, c, ToUtf8(cells[static_cast<std::size_t>(c)]).c_str(), -1);
    }
}

}  // namespace

// Returns a reference, so a caller can also move the cursor without a click.
POINT& LastCursor() { return g_cursor; }

// Moves and sizes the outer widget to match control.rect, so the rectangle must be updated first.
// Empty or inverted rectangles are given a size of 1 x 1.
void PlaceControl(Window& control) {
    Window* dialog = DialogOf(control.handle);
    if (dialog == nullptr || control.outer == nullptr) {
        return;
    }
    const RECT& r = control.rect;
    gtk_fixed_move(GTK_FIXED(dialog->dialog->fixed), control.outer, r.left, r.top);
    gtk_widget_set_size_request(control.outer, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top));
}

void CreateControl(Window& dialog, const DialogControlTemplate& t) {
    DialogState& state = *dialog.dialog;
    Window& c = *NewWindow(WindowKind::kControl);
    c.parent = dialog.handle;
    c.id = t.id;
    c.cls = t.kind;
    c.style = t.style;
    c.ex_style = t.ex_style;
    c.text = t.text != nullptr ? t.text : "";
    c.enabled = (t.style & WS_DISABLED) == 0;
    c.visible = true;
    // Dialog units are quarters of the base width and eighths of the base height: x = 10 with a
    // base of 7 gives 70 / 4 = 17.5, so 18. The size is rounded apart from the position, so equal
    // controls stay equally large wherever they stand.
    const int left = MulDivRound(t.x, state.base_x, 4);
    const int top = MulDivRound(t.y, state.base_y, 8);
    c.rect = RECT{left, top, left + MulDivRound(t.cx, state.base_x, 4), top + MulDivRound(t.cy, state.base_y, 8)};
    // Taken before this control is added, or a radio button would find itself as its predecessor.
    const HWND previous = state.controls.empty() ? nullptr : state.controls.back();
    state.controls.push_back(c.handle);

    switch (t.kind) {
    case DialogControlClass::kButton:
        if (IsGroupBox(c)) {
            c.inner = gtk_frame_new(nullptr);
            gtk_frame_set_label_widget(GTK_FRAME(c.inner), NewLabel(c.text, 0.0f));
        } else if (IsCheckBox(c)) {
            c.inner = gtk_check_button_new();
            gtk_container_add(GTK_CONTAINER(c.inner), NewLabel(c.text, 0.0f));
        } else if (IsRadio(c)) {
            Window* before = Find(previous);
            // A radio button joins the group of the control directly before it. WS_GROUP, or
            // anything else in between, starts a new group.
            const bool joins = before != nullptr && IsRadio(*before) && (t.style & WS_GROUP) == 0;
            c.inner = gtk_radio_button_new_from_widget(joins ? GTK_RADIO_BUTTON(before->inner) : nullptr);
            gtk_container_add(GTK_CONTAINER(c.inner), NewLabel(c.text, 0.0f));
            c.checked = !joins;  // GTK checks a new group's first button
        } else {
            c.inner = gtk_button_new();
            gtk_container_add(GTK_CONTAINER(c.inner), NewLabel(c.text, 0.5f));
            // The first default button in the template keeps the role; an id of 0 means that none
            // has been found yet.
            if (ButtonType(c) == BS_DEFPUSHBUTTON && state.default_id == 0) {
                state.default_id = c.id;
            }
        }
        // A group box is a GtkFrame, which has no "clicked" signal to connect to.
        if (!IsGroupBox(c)) {
            g_signal_connect(c.inner, "clicked", G_CALLBACK(OnClicked), c.handle);
        }
        c.outer = c.inner;
        break;
    case DialogControlClass::kStatic:
        c.inner = gtk_drawing_area_new();
        c.outer = c.inner;
        g_signal_connect(c.inner, "draw", G_CALLBACK(DrawStatic), c.handle);
        // A drawing area receives no button events unless they are asked for.
        gtk_widget_add_events(c.inner, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
        g_signal_connect(c.inner, "button-release-event", G_CALLBACK(OnStaticRelease), c.handle);
        if ((t.style & SS_TYPEMASK) == SS_BITMAP) {
            // If the picture cannot be loaded, the size from the template stays.
            c.image = LoadBitmapResource(t.image);
            if (c.image != nullptr) {
                // As on Windows, a picture static takes its picture's size.
                c.rect.right = c.rect.left + cairo_image_surface_get_width(c.image);
                c.rect.bottom = c.rect.top + cairo_image_surface_get_height(c.image);
            }
        }
        break;
    case DialogControlClass::kEdit:
        if ((t.style & ES_MULTILINE) != 0) {
            c.inner = gtk_text_view_new();
            gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(c.inner), GTK_WRAP_WORD_CHAR);
            gtk_text_view_set_editable(GTK_TEXT_VIEW(c.inner), (t.style & ES_READONLY) == 0);
            gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(c.inner), (t.style & ES_READONLY) == 0);
            // The text view goes inside a scroller, so placing and enabling act on the outer
            // widget while text is read and written through the inner one.
            c.outer = gtk_scrolled_window_new(nullptr, nullptr);
            gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(c.outer), GTK_POLICY_NEVER,
                                           (t.style & WS_VSCROLL) != 0 ? GTK_POLICY_ALWAYS : GTK_POLICY_AUTOMATIC);
            gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(c.outer), GTK_SHADOW_IN);
            gtk_container_add(GTK_CONTAINER(c.outer), c.inner);
        } else {
            c.inner = gtk_entry_new();
            // An entry normally asks for room for many characters, which would make it wider than
            // its rectangle.
            gtk_entry_set_width_chars(GTK_ENTRY(c.inner), 1);
            gtk_editable_set_editable(GTK_EDITABLE(c.inner), (t.style & ES_READONLY) == 0);
            c.outer = c.inner;
        }
        break;
    case DialogControlClass::kListView: {
        std::vector<GType> types(kMaxListColumns, G_TYPE_STRING);
        c.store = gtk_list_store_newv(kMaxListColumns, types.data());
        c.inner = gtk_tree_view_new_with_model(GTK_TREE_MODEL(c.store));
        g_object_unref(c.store);  // the view keeps it
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(c.inner), TRUE);
        gtk_tree_view_set_headers_clickable(GTK_TREE_VIEW(c.inner), TRUE);  // drawn as buttons, not greyed
        gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(c.inner)),
                                    (t.style & LVS_SINGLESEL) != 0 ? GTK_SELECTION_SINGLE : GTK_SELECTION_MULTIPLE);
        gtk_widget_add_events(c.inner, GDK_BUTTON_RELEASE_MASK);
        // Connected to run after the tree view's own handler, so GTK has dealt with the release
        // before the dialog hears of it.
        g_signal_connect_after(c.inner, "button-release-event", G_CALLBACK(OnListRelease), c.handle);
        c.outer = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(c.outer), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(c.outer), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(c.outer), c.inner);
        break;
    }
    }
    // The rectangle is final by now, a picture's size included. GtkFixed takes only a position
    // here, and PlaceControl adds the size.
    gtk_fixed_put(GTK_FIXED(state.fixed), c.outer, c.rect.left, c.rect.top);
    PlaceControl(c);
    gtk_widget_set_sensitive(c.outer, c.enabled ? TRUE : FALSE);
    gtk_widget_show_all(c.outer);
    // Edits are created empty and get their text here. Buttons already have it in their label, and
    // statics draw it from the record.
    if (t.kind == DialogControlClass::kEdit) {
        SetControlText(c, c.text.c_str());
    }
    c.surface.Resize(c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
}

// Updates the record first and then whatever shows the text. Null counts as empty text.
void SetControlText(Window& c, const char* cp932) {
    c.text = cp932 != nullptr ? cp932 : "";
    switch (c.cls) {
    case DialogControlClass::kButton: {
        // A frame holds its label in a place of its own, while the other buttons have it as their
        // child.
        GtkWidget* label = IsGroupBox(c) ? gtk_frame_get_label_widget(GTK_FRAME(c.inner))
                                         : gtk_bin_get_child(GTK_BIN(c.inner));
        if (label != nullptr && GTK_IS_LABEL(label)) {
            gtk_label_set_text(GTK_LABEL(label), ToUtf8(c.text).c_str());
        }
        break;
    }
    case DialogControlClass::kStatic:
        // A static has no text widget; DrawStatic reads the record when it repaints.
        gtk_widget_queue_draw(c.inner);
        break;
    case DialogControlClass::kEdit:
        if (GTK_IS_TEXT_VIEW(c.inner)) {
            GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(c.inner));
            gtk_text_buffer_set_text(buffer, ToUtf8(WithoutCarriageReturns(c.text)).c_str(), -1);
        } else {
            gtk_entry_set_text(GTK_ENTRY(c.inner), ToUtf8(c.text).c_str());
        }
        break;
    case DialogControlClass::kListView:
        break;
    }
}

std::string ControlText(const Window& c) {
    // The user can change an edit's text, so it is read from the widget; for the other classes the
    // record is current.
    if (c.cls != DialogControlClass::kEdit || c.inner == nullptr) {
        return c.text;
    }
    if (GTK_IS_TEXT_VIEW(c.inner)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(c.inner));
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // This string is a copy that must be freed, whereas the one from gtk_entry_get_text below
        // belongs to the entry.
        gchar* utf8 = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        std::string text = WithCarriageReturns(Utf8ToCp932(utf8 != nullptr ? utf8 : ""));
        g_free(utf8);
        return text;
    }
    return Utf8ToCp932(gtk_entry_get_text(GTK_ENTRY(c.inner)));
}

void SetControlChecked(Window& c, bool checked) {
    if (!IsCheckBox(c) && !IsRadio(c)) {
        return;
    }
    // GTK emits "clicked" for changes made by code as well. While this object lives OnClicked
    // ignores them, which is why the checked fields are set by hand here.
    QuietChanges quiet;
    c.checked = checked;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c.inner), checked ? TRUE : FALSE);
    if (IsRadio(c) && checked) {
        // GTK switched the rest of the group off.
        Window* dialog = DialogOf(c.handle);
        // Goes through the radio buttons of the whole dialog, not just this group. Each takes its
        // state from its own widget, so those in other groups keep theirs.
        for (HWND other : dialog != nullptr ? dialog->dialog->controls : std::vector<HWND>{}) {
            if (Window* o = Find(other); o != nullptr && IsRadio(*o)) {
                o->checked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(o->inner)) != FALSE;
            }
        }
    }
}

bool ControlChecked(const Window& c) {
    if (!IsCheckBox(c) && !IsRadio(c)) {
        return false;
    }
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c.inner)) != FALSE;
}

// Rows exist twice, in list.rows and in the GTK store, and each message that changes them must
// change both so that their indexes agree. Unknown messages return 0.
LRESULT ListViewMessage(Window& list, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(list.list_ex_style);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // Rows are always selected whole here; the style is kept for those who ask.
        const DWORD previous = list.list_ex_style;
        const auto mask = static_cast<DWORD>(wparam);
        const auto style = static_cast<DWORD>(lparam);
        // A mask of 0 replaces the whole style; otherwise only the masked bits change. From 0x21,
        // mask 0x01 with style 0 leaves 0x20.
        list.list_ex_style = mask == 0 ? style : (previous & ~mask) | (style & mask);
        gtk_tree_view_set_grid_lines(GTK_TREE_VIEW(list.inner), (list.list_ex_style & LVS_EX_GRIDLINES) != 0
                                                                    ? GTK_TREE_VIEW_GRID_LINES_BOTH
                                                                    : GTK_TREE_VIEW_GRID_LINES_NONE);
        return static_cast<LRESULT>(previous);
    }
    case LVM_INSERTCOLUMNA: {
        const auto* column = reinterpret_cast<const LVCOLUMNA*>(lparam);
        if (column == nullptr || static_cast<int>(list.columns.size()) >= kMaxListColumns) {
            return -1;
        }
        ListColumn entry;
        entry.text = (column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr ? column->pszText : "";
        // Fields whose mask bit is not set are not read; defaults stand in for them.
        entry.width = (column->mask & LVCF_WIDTH) != 0 ? column->cx : 50;
        entry.format = (column->mask & LVCF_FMT) != 0 ? column->fmt : LVCFMT_LEFT;
        // An index past the end appends, and the index really used is returned.
        const int index = std::clamp(static_cast<int>(wparam), 0, static_cast<int>(list.columns.size()));
        // Store columns follow the order of insertion; the view shows them at `index`.
        list.columns.push_back(entry);
        AddListColumn(list, index, entry);
        return index;
    }
    case LVM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lparam);
        if (item == nullptr) {
            return -1;
        }
        const int index = std::clamp(item->iItem, 0, static_cast<int>(list.rows.size()));
        // Each row starts with all its cells, so a sub-item can be set before its column has been
        // inserted.
        std::vector<std::string> cells(kMaxListColumns);
        if ((item->mask & LVIF_TEXT) != 0 && item->pszText != nullptr) {
            cells[0] = item->pszText;
        }
        list.rows.insert(list.rows.begin() + index, cells);
        GtkTreeIter iter;
        gtk_list_store_insert(list.store, &iter, index);
        // Runs after both insertions, because it reads the row from one side and writes it to the
        // other.
        StoreRow(list, index);
        return index;
    }
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lparam);
        // LVM_SETITEMA names the row in the structure, LVM_SETITEMTEXTA in wparam. A null item
        // gives -1 and is turned down below.
        const int row = message == LVM_SETITEMA ? (item != nullptr ? item->iItem : -1) : static_cast<int>(wparam);
        if (item == nullptr || row < 0 || row >= static_cast<int>(list.rows.size()) || item->iSubItem < 0 ||
            item->iSubItem >= kMaxListColumns || (message == LVM_SETITEMA && (item->mask & LVIF_TEXT) == 0)) {
            return FALSE;
        }
        list.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(item->iSubItem)] =
            item->pszText != nullptr ? item->pszText : "";
        StoreRow(list, row);
        return TRUE;
    }
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lparam);
        const int row = static_cast<int>(wparam);
        if (item == nullptr || item->pszText == nullptr || item->cchTextMax < 1) {
            return 0;
        }
        // The buffer is emptied before the row is checked, so a bad index leaves an empty string
        // behind.
        item->pszText[0] = '\0';
        if (row < 0 || row >= static_cast<int>(list.rows.size()) || item->iSubItem < 0 ||
            item->iSubItem >= kMaxListColumns) {
            return 0;
        }
        const std::string& text = list.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(item->iSubItem)];
        // One byte is kept for the terminator: with room for 4, "abcdef" comes back as "abc" and 3
        // is returned.
        const int n = std::min(static_cast<int>(text.size()), item->cchTextMax - 1);
        std::memcpy(item->pszText, text.data(), static_cast<std::size_t>(n));
        item->pszText[n] = '\0';
        return n;
    }
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(list.rows.size());
    case LVM_DELETEALLITEMS:
        list.rows.clear();
        gtk_list_store_clear(list.store);
        return TRUE;
    case LVM_HITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lparam);
        if (hit == nullptr) {
            return -1;
        }
        // These values stand for a miss and are overwritten only if a row is found.
        hit->flags = LVHT_NOWHERE;
        hit->iItem = -1;
        hit->iSubItem = 0;
        GtkTreeView* view = GTK_TREE_VIEW(list.inner);
        int bx = 0;
        int by = 0;
        // Client pixels count from the top of the header and bin window pixels from the top of the
        // rows, so a point on the header gets a negative y.
        gtk_tree_view_convert_widget_to_bin_window_coords(view, hit->pt.x, hit->pt.y, &bx, &by);
        GtkTreePath* path = nullptr;
        GtkTreeViewColumn* column = nullptr;
        if (by >= 0 && gtk_tree_view_get_path_at_pos(view, bx, by, &path, &column, nullptr, nullptr) != FALSE) {
            // The list has no nested rows, so the first index of the path is the row number.
            hit->iItem = gtk_tree_path_get_indices(path)[0];
            hit->flags = LVHT_ONITEMLABEL;
            gtk_tree_path_free(path);
        }
        return hit->iItem;
    }
    default:
        return 0;
    }
}

// For the test hooks: the centre of a row's first cell in list client pixels, or a point
// below the last row.
POINT ListRowPoint(Window& list, int row) {
    GtkTreeView* view = GTK_TREE_VIEW(list.inner);
    const int count = static_cast<int>(list.rows.size());
    GdkRectangle cell{0, 0, 0, 0};
    GtkTreeViewColumn* first = gtk_tree_view_get_column(view, 0);
    // A row outside the list is measured by the nearest existing one, whose cell then serves to
    // work out the point.
    const int shown = std::clamp(row, 0, std::max(0, count - 1));
    if (count > 0) {
        GtkTreePath* path = gtk_tree_path_new_from_indices(shown, -1);
        gtk_tree_view_get_cell_area(view, path, first, &cell);
        gtk_tree_path_free(path);
    }
    int by = cell.y + cell.height / 2;
    // Past the end, the point lies half a row and one pixel below the last row: a cell at 40 with
    // height 20 gives 40 + 20 + 10 + 1 = 71. An empty list has no cell to measure and uses 2.
    if (row >= count) {
        by = count > 0 ? cell.y + cell.height + cell.height / 2 + 1 : 2;
    }
    int wx = 0;
    int wy = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(view, cell.x + std::max(1, cell.width / 2), by, &wx, &wy);
    return POINT{wx, wy};
}

// Skips the GTK event but not the rest, so the cursor moves and the hit test runs as for a real
// click.
void ClickList(Window& list, int row) { SendListClick(list, ListRowPoint(list, row)); }

}  // namespace sorine::platform::gtk
