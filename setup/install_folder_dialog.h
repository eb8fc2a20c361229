// The install folder dialog 102: proposes "C:\" + const_path, lists the fixed drives with
// their free space, takes a drive from the list or a folder from the browser, checks the
// choice and stores it as the install folder. An optional picture sits at the left.
#pragma once

#include <string>
#include <vector>

#include "setup/dialog_kit/dib_canvas.h"
#include "setup/dialog_kit/modal_dialog.h"

class CInstallFolderDialog : public CModalDialog {
public:
    enum Control {
        kCaption = 1006, kDriveList = 1007, kFolderGroup = 1008, kDriveGroup = 1009, kRequired = 1010,
        kFolder = 1011, kBrowse = 1012, kAccept = 1013, kCancel = 2,
    };

    CInstallFolderDialog() = default;
    ~CInstallFolderDialog() override = default;

    // 1 accepted, 0 cancelled.
    INT_PTR Show(HWND parent);
    INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    void OnInitDialog(HWND dialog);
    void FillDriveList(HWND dialog);
    void OnListClick(HWND dialog, const NMHDR* header);
    void OnCommand(HWND dialog, int id);
    void Accept(HWND dialog);
    void FitToPicture(HWND dialog);

private:
    CDibCanvas picture_;
    std::vector<std::string> drives_;  // the list's roots, in list order
};
