/*
 * Shows a modal error box that returns once dismissed; before SetErrorOwner is called it has no
 * owner window.
 */
#include "setup/setup_error.h"

#include <string>

#include "platform/win32.h"

namespace {
HWND g_owner = nullptr;
}

void SetErrorOwner(HWND owner) { g_owner = owner; }

void ShowSetupError(const char* text, DWORD code) {
    char tail[32];
    wsprintfA(tail, " [Code:0x%08X]", code);
    MessageBoxA(g_owner, (std::string(text) + tail).c_str(), "エラー", MB_ICONERROR);
}
