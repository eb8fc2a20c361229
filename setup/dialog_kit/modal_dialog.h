// The base of every dialog of the two tools: DialogBoxParamA with the object as its init
// parameter; the dialog procedure is routed to the object's DialogProc.
#pragma once

#include "platform/win32.h"
#include "platform/win_dialog.h"

class CModalDialog {
public:
    CModalDialog() = default;
    virtual ~CModalDialog() = default;
    CModalDialog(const CModalDialog&) = delete;
    CModalDialog& operator=(const CModalDialog&) = delete;

    // The base answers every message with 0.
    virtual INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // The value passed to EndDialog (-1 when the dialog could not be made).
    INT_PTR Show(HWND parent, int resource_id);
    static INT_PTR StaticDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // Moves the dialog to the centre of the parent's window rectangle, or of the screen
    // without a parent; only while the centre flag is set.
    void CentreOnParent(HWND parent, HWND dialog);

protected:
    bool centre_ = true;
};
