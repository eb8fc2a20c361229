/*
 * Drives the installer's main window: the start of the dialog fits the window, enables the buttons
 * that match the registry and lays out the picture and captions, and the button handlers then move
 * those states on. The settings come from the shared InstallerConfig, so they must have been read
 * before Show. The product key decides between the two button sets at the start; afterwards
 * Install and Uninstall switch the set themselves without looking at the registry again.
 */
#include "setup/setup_main_dialog.h"

#include <memory>
#include <new>

#include "platform/commctrl.h"
#include "platform/shellapi.h"
#include "setup/install_folder_dialog.h"
#include "setup/install_progress_dialog.h"
#include "setup/registry_access.h"
#include "setup/setup_config.h"
#include "setup/uninstall.h"
#include "setup/window_placement.h"

namespace {

// Slot i of both tables and of buttons_ means the same button, so the three must keep one order;
// slot 1 is INSTALL although its control id is the lowest.
constexpr int kButtonIds[4] = {CSetupMainDialog::kPlay, CSetupMainDialog::kInstall, CSetupMainDialog::kUninstall,
                               CSetupMainDialog::kExit};
constexpr SetupButtonIndex kButtonKeys[4] = {BUTTON_PLAY, BUTTON_SETUP, BUTTON_UNINSTALL, BUTTON_EXIT};

}  // namespace

INT_PTR CSetupMainDialog::Show() { return CModalDialog::Show(nullptr, 101); }

void CSetupMainDialog::OnInitDialog(HWND dialog) {
    const SetupConfig& config = InstallerConfig();
    InitCommonControls();
    SetWindowTextA(dialog, config.caption.c_str());
    // A size below 1 in either direction asks for the whole screen: 800 x 0 maximises the window.
    if (config.window_width < 1 || config.window_height < 1) {
        ShowWindow(dialog, SW_MAXIMIZE);
    } else {
        FitClientCentred(dialog, config.window_width, config.window_height);
    }
    for (int i = 0; i < 4; ++i) {
        buttons_[i].Attach(GetDlgItem(dialog, kButtonIds[i]));
    }
    // Without a readable config.txt, or with a vendor or product that cannot name a key and a
    // folder, nothing but EXIT is safe.
    if (!SetupUsable()) {
        buttons_[0].Enable(false);
        buttons_[1].Enable(false);
        buttons_[2].Enable(false);
    } else if (RegistryKeyExists(HKEY_CURRENT_USER, ProductKey())) {
        buttons_[1].Enable(false);
    } else {
        buttons_[0].Enable(false);
        buttons_[2].Enable(false);
    }
    // The background is optional: an empty name or a picture that fails to load leaves the rest of
    // the set-up to go on.
    if (!config.background.empty() &&
        background_.LoadPicture(dialog, SourcePath(config.background).c_str(), 0xFF000000u)) {
        background_.PresentStretched();
    }
    // The template's buttons stay as they are when there were no settings to place them.
    if (!config.read_ok) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const SetupButton& b = config.buttons[kButtonKeys[i]];
        buttons_[i].Move(b.x, b.y, b.width, b.height);
        buttons_[i].SetCaption(b.caption.c_str());
    }
}

INT_PTR CSetupMainDialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM /*lparam*/) {
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(window); break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also validates the update region; without the pair Windows would go on
        // sending WM_PAINT.
        BeginPaint(window, &paint);
        background_.PresentPart(1, 1, 1, 1);
        EndPaint(window, &paint);
        break;
    }
    case WM_CLOSE: EndDialog(window, 1); break;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case kPlay: Play(window); break;
        case kInstall: Install(window); break;
        case kUninstall: Uninstall(window); break;
        case kExit: EndDialog(window, 1); break;
        default: break;
        }
        break;
    default: break;
    }
    // Zero for handled messages as well, so the dialog's default handling still follows.
    return 0;
}

void CSetupMainDialog::Play(HWND dialog) {
    const std::string& call_exe = InstallerConfig().call_exe;
    if (call_exe.empty()) {
        return;
    }
    const std::string path = ReadRegistryString(HKEY_CURRENT_USER, ProductKey(), "Path");
    if (path.empty()) {
        return;
    }
    // Only a program of the install folder itself, started directly: call_exe comes from
    // setup.dat and Path from the registry, neither of which may reach anything else.
    const std::string program = path + call_exe;
    const DWORD attributes = GetFileAttributesA(program.c_str());
    if (!IsSafeRelativeName(call_exe) || !PathIsInside(path, program) || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return;
    }
    // ShellExecuteA reports success by a value above 32, and the dialog closes on that alone; a
    // failed start leaves it open.
    if (reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", program.c_str(), nullptr, nullptr, SW_SHOW)) > 32) {
        EndDialog(dialog, 1);
    }
}

void CSetupMainDialog::Install(HWND dialog) {
    std::unique_ptr<CInstallFolderDialog> folder(new (std::nothrow) CInstallFolderDialog());
    if (!folder) {
        return;
    }
    const INT_PTR chosen = folder->Show(dialog);
    folder.reset();
    if (chosen != 1) {
        return;
    }
    std::unique_ptr<CInstallProgressDialog> progress(new (std::nothrow) CInstallProgressDialog());
    if (!progress) {
        MessageBoxA(dialog, "メモリが足りません", "エラー", MB_ICONERROR);
        return;
    }
    // Zero leaves the buttons as they were, so INSTALL can be pressed again.
    if (progress->Show(dialog) != 0) {
        buttons_[0].Enable(true);
        buttons_[2].Enable(true);
        buttons_[1].Enable(false);
    }
}

void CSetupMainDialog::Uninstall(HWND dialog) {
    if (MessageBoxA(dialog, "アンインストールしてもよろしいですか？", "確認", MB_YESNO | MB_ICONQUESTION) == IDNO) {
        return;
    }
    const std::vector<std::string> left = RunUninstall();
    // The not-installed set is shown whatever `left` holds, so INSTALL can be run again even after
    // a partial removal.
    buttons_[0].Enable(false);
    buttons_[2].Enable(false);
    buttons_[1].Enable(true);
    MessageBoxA(dialog, UninstallMessage(left).c_str(), "終了", MB_ICONEXCLAMATION);
}
