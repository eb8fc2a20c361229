// The installer's error box (until the toolkit's lands): the text followed by
// " [Code:0x%08X]", caption "エラー", owned by the window last set.
#pragma once

#include "platform/win_types.h"

void SetErrorOwner(HWND owner);
void ShowSetupError(const char* text, DWORD code);
