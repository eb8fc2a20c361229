// The installer's error box: the text with its code, owned by the window set last.
#pragma once

#include "platform/win32.h"

void SetErrorOwner(HWND window);
HWND ErrorOwner();
// MessageBoxA (owner, text + " [Code:0x%08X]", "エラー", MB_ICONERROR).
void ShowSetupError(const char* text, DWORD code);
