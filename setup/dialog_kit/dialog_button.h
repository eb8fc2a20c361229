// A push button of a dialog: enable with a frame redraw, move, caption.
#pragma once

#include "platform/win32.h"
#include "platform/win_dialog.h"

class CDialogButton {
public:
    void Attach(HWND window) { window_ = window; }
    void Enable(bool enable);
    // Client pixels of the dialog; also shows the button.
    void Move(int x, int y, int width, int height);
    void SetCaption(const char* text);

    HWND Window() const { return window_; }
    bool Enabled() const { return enabled_; }

private:
    HWND window_ = nullptr;
    bool enabled_ = true;
};
