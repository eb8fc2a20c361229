/*
 * Shows an error text and its code in a message box over the window last given to SetErrorOwner;
 * until that is called, the box has no owner.
 */
#include "setup/dialog_kit/setup_error.h"

#include <cstdio>
#include <string>

namespace {
HWND g_error_owner = nullptr;
}

void SetErrorOwner(HWND window) { g_error_owner = window; }

HWND ErrorOwner() { return g_error_owner; }

void ShowSetupError(const char* text, DWORD code) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " [Code:0x%08X]", static_cast<unsigned>(code));
    const std::string message = std::string(text != nullptr ? text : "") + suffix;
    MessageBoxA(g_error_owner, message.c_str(), "エラー", MB_ICONERROR);
}
