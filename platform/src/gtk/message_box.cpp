/*
 * Shows a Windows message box as a modal GTK dialog and returns the Windows id of the button
 * pressed. The type bits select the icon and the button set, the CP932 texts become UTF-8, and a
 * nested main loop waits for the answer. If GTK cannot start, the result is -1.
 */
#include "platform/src/gtk/gtk_windows.h"

namespace sorine::platform::gtk {

int GtkMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (!EnsureGtk()) {
        return -1;
    }
    // Bits 4 to 7 hold the icon and bits 0 to 3 the buttons: MB_YESNO | MB_ICONQUESTION is 0x24,
    // split into 0x20 and 0x04.
    const UINT icon = type & 0xF0;
    GtkMessageType kind = GTK_MESSAGE_INFO;
    if (icon == MB_ICONERROR) {
        kind = GTK_MESSAGE_ERROR;
    } else if (icon == MB_ICONQUESTION) {
        kind = GTK_MESSAGE_QUESTION;
    } else if (icon == MB_ICONEXCLAMATION) {
        kind = GTK_MESSAGE_WARNING;
    } else if (icon == 0) {
        kind = GTK_MESSAGE_OTHER;
    }
    GtkWidget* box = gtk_message_dialog_new(GtkWindowOf(owner), GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s",
                                            ToUtf8(text != nullptr ? text : "").c_str());
    gtk_window_set_title(GTK_WINDOW(box), ToUtf8(caption != nullptr ? caption : "").c_str());
    const UINT buttons = type & 0x0F;
    int escape_answer = IDOK;
    if (buttons == MB_YESNO) {
        gtk_dialog_add_button(GTK_DIALOG(box), u8"はい(_Y)", IDYES);
        gtk_dialog_add_button(GTK_DIALOG(box), u8"いいえ(_N)", IDNO);
        gtk_dialog_set_default_response(GTK_DIALOG(box), IDYES);
        escape_answer = IDNO;
    } else if (buttons == MB_OKCANCEL) {
        gtk_dialog_add_button(GTK_DIALOG(box), "OK", IDOK);
        gtk_dialog_add_button(GTK_DIALOG(box), u8"キャンセル", IDCANCEL);
        gtk_dialog_set_default_response(GTK_DIALOG(box), IDOK);
        escape_answer = IDCANCEL;
    } else {
        gtk_dialog_add_button(GTK_DIALOG(box), "OK", IDOK);
        gtk_dialog_set_default_response(GTK_DIALOG(box), IDOK);
    }
    // GTK's own responses are negative, while the ids given to the buttons are positive, so the
    // sign separates a pressed button from a closed box.
    const int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    // Escape and the close box answer as Windows does: No, Cancel, or OK.
    return response > 0 ? response : escape_answer;
}

}  // namespace sorine::platform::gtk
