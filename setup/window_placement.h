// Where the installer's dialogs stand: sized for their client area, in the middle of the screen.
#pragma once

#include "platform/win_dialog.h"

// Gives `dialog` a client area of width x height (its frame added for its own styles), centres
// it on the screen and shows it.
void FitClientCentred(HWND dialog, int width, int height);
