/*
 * Drives the install script from a window timer, so the window can repaint between steps. Opening
 * the dialog lays out the picture and bar, loads the script from the archive and starts the timer;
 * each tick then runs the script and redraws the bar. When the script is done, Finish stops the
 * timer and writes the records and shortcuts. The dialog ends with 0 if the script cannot be read
 * or a registry write fails, and with 1 otherwise, even when some files could not be copied.
 */
#include "setup/install_progress_dialog.h"

#include <string>
#include <vector>

#include "game/engine/gdi_font.h"
#include "setup/dialog_kit/setup_error.h"
#include "setup/install_finish.h"
#include "setup/setup_archive.h"
#include "setup/setup_config.h"
#include "setup/window_placement.h"

INT_PTR CInstallProgressDialog::Show(HWND parent) { return CModalDialog::Show(parent, 106); }

INT_PTR CInstallProgressDialog::DialogProc(HWND window, UINT message, WPARAM /*wparam*/, LPARAM /*lparam*/) {
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(window); break;
    case WM_TIMER: OnTimer(window); break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        picture_.PresentPart(1, 1, 1, 1);
        bar_.PresentPart(1, 1, 1, 1);
        EndPaint(window, &paint);
        break;
    }
    default: break;  // closing requests are ignored: the copy cannot be cancelled
    }
    return 0;
}

void CInstallProgressDialog::FitWindow(HWND dialog, const RECT& client) {
    FitClientCentred(dialog, client.right - client.left, client.bottom - client.top);
}

void CInstallProgressDialog::OnInitDialog(HWND dialog) {
    const SetupConfig& config = InstallerConfig();
    HWND frame = GetDlgItem(dialog, kPicture);
    HWND bar = GetDlgItem(dialog, kBar);
    // With a picture, the bar is a strip 40 pixels high below it: a 640 by 480 picture gives a
    // client area of 640 by 520. Without one, the frame control is removed and the 256 by 40 bar
    // fills the window.
    if (!config.inst_bg.empty() && picture_.LoadPicture(frame, SourcePath(config.inst_bg).c_str(), 0xFF000000u)) {
        const int pw = picture_.Width();
        const int ph = picture_.Height();
        FitWindow(dialog, RECT{0, 0, pw, ph + 40});
        SetWindowPos(frame, nullptr, 0, 0, pw, ph, SWP_SHOWWINDOW);
        SetWindowPos(bar, nullptr, 0, ph, pw, 40, SWP_SHOWWINDOW);
    } else {
        FitWindow(dialog, RECT{0, 0, 256, 40});
        DestroyWindow(frame);
        SetWindowPos(bar, nullptr, 0, 0, 256, 40, SWP_SHOWWINDOW);
    }
    RECT client{};
    // Measured after the bar has been resized, so the canvas gets its final size.
    GetClientRect(bar, &client);
    if (bar_.CreateForWindow(bar, client.right - client.left, client.bottom - client.top)) {
        bar_.Fill(nullptr, 192, 192, 192);
        bar_.PresentStretched();
    }
    bytes_shown_ = 0;
    std::vector<BYTE> text;
    // Without a script the dialog closes before the timer starts, so no file is copied and no
    // registry value is written.
    if (!CSetupArchive(SourcePath("setup.dat")).ReadEntry("install.txt", text)) {
        EndDialog(dialog, 0);
        return;
    }
    // The script exists before the timer is set, so the first tick already finds it.
    script_ = std::make_unique<CInstallScript>(std::string(text.begin(), text.end()));
    SetTimer(dialog, kTimer, 30, nullptr);
}

bool CInstallProgressDialog::StepScript() { return script_ == nullptr || script_->Step(); }

// The leading :: picks the free function of install_finish; without it the method would call
// itself without end.
bool CInstallProgressDialog::WriteRegistryValues() { return ::WriteRegistryValues(); }

void CInstallProgressDialog::DrawBar(HWND dialog) {
    HWND bar = GetDlgItem(dialog, kBar);
    RECT client{};
    GetClientRect(bar, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    if (!bar_.CreateForWindow(bar, w, h)) {
        return;
    }
    // Bar and text use the same two numbers: 30 MB of 120 MB in a bar 400 wide fills 100 pixels
    // and reads "25 %".
    const std::uint64_t size = InstallerConfig().install_size;
    bar_.Fill(nullptr, 192, 192, 192);
    const RECT blue{0, 0, ProgressBarWidth(bytes_shown_, size, w), h};
    bar_.Fill(&blue, 0, 0, 255);
    char text[32];
    wsprintfA(text, "%d %%", ProgressPercent(bytes_shown_, size));
    bar_.DrawText(text, RECT{0, 0, w, h}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, CGdiFont(), 0xFFFFFF);
}

void CInstallProgressDialog::OnTimer(HWND dialog) {
    if (script_ == nullptr) {
        return;
    }
    // Read before this tick's steps, so the bar shows the state at the end of the previous tick.
    bytes_shown_ = BytesShown(script_->BytesCopied(), InstallerConfig().install_size);
    // The result is not needed: a failed file is kept in the script's failures, and the next step
    // carries on with the following line.
    StepScript();
    DrawBar(dialog);
    picture_.PresentPart(1, 1, 1, 1);
    bar_.PresentPart(1, 1, 1, 1);
    StepScript();
    if (script_->Done()) {
        Finish(dialog);
    }
}

void CInstallProgressDialog::Finish(HWND dialog) {
    // Must come first. The message boxes below run their own message loop, and a tick arriving
    // there would find the script done and enter Finish again.
    KillTimer(dialog, kTimer);
    // The script is through: the bar ends full even when install_size overstated the copy.
    bytes_shown_ = InstallerConfig().install_size;
    DrawBar(dialog);
    bar_.PresentPart(1, 1, 1, 1);
    // Set before the registry calls, which may show an error.
    SetErrorOwner(dialog);
    // The values come before the manifest, and the shortcuts only after both have succeeded.
    // Copied files are not taken back when either fails.
    if (!WriteRegistryValues()) {
        EndDialog(dialog, 0);
        return;
    }
    // Without its record, uninstall would remove nothing: the same failure as the values.
    if (!WriteInstallManifest(*script_)) {
        ShowSetupError("レジストリの登録に失敗しました", 0x10);
        EndDialog(dialog, 0);
        return;
    }
    WriteShortcuts();
    // Failed files are listed in the message but do not change the result.
    MessageBoxA(dialog, CompletionMessage(script_->Failures()).c_str(), "完了メッセージ", MB_ICONEXCLAMATION);
    EndDialog(dialog, 1);
}
