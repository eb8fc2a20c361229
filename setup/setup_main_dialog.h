// The installer's main dialog 101: PLAY starts the installed program, INSTALL runs the folder
// and progress dialogs, UNINSTALL removes the installation, EXIT ends. Which are enabled
// depends on whether the product key exists (and on config.txt having been read).
#pragma once

#include <array>

#include "setup/dialog_kit/dialog_button.h"
#include "setup/dialog_kit/dib_canvas.h"
#include "setup/dialog_kit/modal_dialog.h"

class CSetupMainDialog : public CModalDialog {
public:
    enum Control { kPlay = 1002, kInstall = 1000, kUninstall = 1001, kExit = 1003 };

    CSetupMainDialog() = default;
    ~CSetupMainDialog() override = default;

    // Dialog 101 without a parent.
    INT_PTR Show();
    INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    void OnInitDialog(HWND dialog);
    void Play(HWND dialog);
    void Install(HWND dialog);
    void Uninstall(HWND dialog);

private:
    // PLAY, INSTALL, UNINSTALL, EXIT.
    std::array<CDialogButton, 4> buttons_;
    CDibCanvas background_;
};
