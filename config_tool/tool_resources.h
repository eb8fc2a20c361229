// The tool's resources: dialogs 101 (settings) and 102 (key assignment), string 1 and the
// support banner, bitmap 105.
#pragma once

#include "platform/win_dialog.h"

constexpr int IDD_SETTINGS = 101;
constexpr int IDD_KEY_CONFIG = 102;
constexpr UINT IDS_TITLE = 1;
constexpr UINT IDB_BANNER = 105;

DialogTemplate SettingsDialogTemplate();
DialogTemplate KeyConfigDialogTemplate();
// Registers everything above; the program does it once before WinMain (and tests before
// showing a dialog).
void RegisterToolResources();
