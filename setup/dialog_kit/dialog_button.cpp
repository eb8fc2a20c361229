/*
 * Applies enabling, placement and captions to the window handle given to Attach; enabled_ follows
 * calls to Enable only, not changes made to the window elsewhere.
 */
#include "setup/dialog_kit/dialog_button.h"

void CDialogButton::Enable(bool enable) {
    EnableWindow(window_, enable ? TRUE : FALSE);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    enabled_ = enable;
}

void CDialogButton::Move(int x, int y, int width, int height) {
    SetWindowPos(window_, nullptr, x, y, width, height, SWP_SHOWWINDOW | SWP_NOZORDER);
}

void CDialogButton::SetCaption(const char* text) { SetWindowTextA(window_, text); }
