/*
 * Ties a modal dialog to a C++ object. Show passes the object as the init parameter, WM_INITDIALOG
 * stores it in the window's DWLP_USER slot, and later messages find it there and go to its virtual
 * DialogProc.
 */
#include "setup/dialog_kit/modal_dialog.h"

INT_PTR CModalDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR CModalDialog::Show(HWND parent, int resource_id) {
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(static_cast<WORD>(resource_id)), parent,
                           &CModalDialog::StaticDialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CModalDialog::StaticDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CModalDialog*>(lparam);
        SetWindowLongPtrA(window, DWLP_USER, lparam);
        if (self == nullptr) {
            return 0;
        }
        // Comes before the object's own handler, so a position set there is kept.
        self->CentreOnParent(GetParent(window), window);
        return self->DialogProc(window, message, wparam, lparam);
    }
    auto* self = reinterpret_cast<CModalDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    // Messages sent before WM_INITDIALOG find an empty slot and get 0, meaning not handled.
    return self != nullptr ? self->DialogProc(window, message, wparam, lparam) : 0;
}

void CModalDialog::CentreOnParent(HWND parent, HWND dialog) {
    if (!centre_) {
        return;
    }
    RECT reference{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent != nullptr) {
        GetWindowRect(parent, &reference);
    }
    RECT own{};
    GetWindowRect(dialog, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // A parent from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
    const int x = reference.left + (reference.right - reference.left - width) / 2;
    const int y = reference.top + (reference.bottom - reference.top - height) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}
