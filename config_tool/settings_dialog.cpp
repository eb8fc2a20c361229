/*
 * Runs the settings dialog around one record, config_, which is read from gamecfg.dat when the
 * dialog opens and written back by Save. Check boxes and radio buttons are copied into the record
 * only inside Save, while the pad maps change in it as soon as the key dialog returns. OK and the
 * start-game button both save; closing or cancelling ends the dialog without writing, so pad edits
 * since the last save are dropped too.
 */
#include "config_tool/settings_dialog.h"

#include <cstring>

#include "config_tool/key_config_dialog.h"
#include "config_tool/system_report.h"
#include "config_tool/tool_resources.h"
#include "game/engine/joystick_input.h"
#include "game/engine/module_path.h"
#include "platform/shellapi.h"
#include "setup/dialog_kit/dialog_button.h"

const char kSupportAddress[] = "https://www.example.com/";
const char kSaveFailedText[] = "設定を保存できませんでした。\ngamecfg.dat に書き込めません。";

namespace {

// Loading and saving share this path, so both work on the same file.
std::string ConfigPath() { return CModulePath().Join("gamecfg.dat"); }

}  // namespace

INT_PTR CSettingsDialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
    using namespace settings_ids;
    if (message == WM_INITDIALOG) {
        OnInitDialog(window);
    } else if (message == WM_CLOSE) {
        EndDialog(window, 0);
    } else if (message == WM_COMMAND) {
        switch (LOWORD(wparam)) {
        case IDOK:
            OnOk(window);
            break;
        case IDCANCEL:
            EndDialog(window, 0);
            break;
        case kPad1:
            EditPadMap(window, 0, config_.padMap1);
            break;
        case kPad2:
            EditPadMap(window, 1, config_.padMap2);
            break;
        case kBanner:
            // Notification code 0 is a plain click; other notifications from the banner open
            // nothing.
            if (HIWORD(wparam) == 0) {
                ShellExecuteA(window, "open", kSupportAddress, nullptr, nullptr, SW_SHOWNORMAL);
            }
            break;
        case kStartGame:
            // The game starts even when the save failed: it then reads the old file.
            Save(window);
            // Nothing here ends the dialog, so it stays open after the launch.
            ShellExecuteA(nullptr, "open", CModulePath().Join("corvane_sorine_stg.exe").c_str(), nullptr, nullptr,
                          SW_SHOW);
            break;
        default:
            break;
        }
    }
    return 0;
}

// The key dialog's map comes back however it was closed.
void CSettingsDialog::EditPadMap(HWND window, int pad, BYTE (&map)[12]) {
    CKeyConfigDialog dialog;
    dialog.ShowForPad(window, pad, map);
    // The key dialog is modal, so its map is final here, and it is copied before the local dialog
    // object goes away.
    std::memcpy(map, dialog.Map(), sizeof map);
}

void CSettingsDialog::OnInitDialog(HWND window) {
    using namespace settings_ids;
    // The result is not checked: config_ starts from the defaults, and the dialog opens either
    // way.
    ReadGameConfig(ConfigPath(), config_);
    CJoystickInput pads;
    pads.Probe();
    CDialogButton pad_button;
    // A pad that is absent now cannot be configured in this session, since presence is tested only
    // here.
    if (!pads.IsPresent(0)) {
        pad_button.Attach(GetDlgItem(window, kPad1));
        pad_button.Enable(false);
    }
    if (!pads.IsPresent(1)) {
        pad_button.Attach(GetDlgItem(window, kPad2));
        pad_button.Enable(false);
    }
    EnableWindow(GetDlgItem(window, kForceFeedback), FALSE);
    CheckDlgButton(window, kFullScreen, config_.windowed == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kShowFps, config_.showFps != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Only bit 0 counts: 0 and 2 select 16-bit colour, 1 and 3 select 32-bit. Save later stores
    // plain 0 or 1.
    const bool deep = (config_.colorDepth & 1) != 0;
    CheckDlgButton(window, kColour32, deep ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kColour16, deep ? BST_UNCHECKED : BST_CHECKED);
    char title[256] = {};
    LoadStringA(GetModuleHandleA(nullptr), IDS_TITLE, title, sizeof title);
    SetDlgItemTextA(window, kTitle, title);
    SetDlgItemTextA(window, kReport, BuildSystemReport().c_str());
}

void CSettingsDialog::OnOk(HWND window) {
    // A failed save keeps the dialog open, so the choices are not lost unnoticed.
    if (Save(window)) {
        EndDialog(window, 1);
    }
}

bool CSettingsDialog::Save(HWND window) {
    using namespace settings_ids;
    // The box says full screen but the field says windowed, so the value is inverted here as it is
    // on loading.
    config_.windowed = IsDlgButtonChecked(window, kFullScreen) == BST_CHECKED ? 0 : 1;
    // Anything but a checked 16-bit button is stored as 32-bit.
    config_.colorDepth = IsDlgButtonChecked(window, kColour16) == BST_CHECKED ? 0 : 1;
    config_.showFps = IsDlgButtonChecked(window, kShowFps) == BST_CHECKED ? 1 : 0;
    // The whole record replaces the old file only once it is written in full.
    if (WriteGameConfig(ConfigPath(), config_)) {
        return true;
    }
    MessageBoxA(window, kSaveFailedText, "環境設定", MB_OK | MB_ICONERROR);
    return false;
}
