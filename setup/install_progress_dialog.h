// The progress dialog 106: runs install.txt on a 30 ms timer, two steps a tick, with a bar
// and its percentage under an optional picture; at the end it writes the registry values, the
// install manifest and the three shortcuts and reports completion. It cannot be cancelled.
#pragma once

#include <cstdint>
#include <memory>

#include "setup/dialog_kit/dib_canvas.h"
#include "setup/dialog_kit/modal_dialog.h"
#include "setup/install_script.h"

class CInstallProgressDialog : public CModalDialog {
public:
    enum Control { kPicture = 1014, kBar = 1015 };
    static constexpr UINT_PTR kTimer = 0;

    CInstallProgressDialog() = default;
    ~CInstallProgressDialog() override = default;

    // 1 installed, 0 failed.
    INT_PTR Show(HWND parent);
    INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    void OnInitDialog(HWND dialog);
    void OnTimer(HWND dialog);
    void FitWindow(HWND dialog, const RECT& client);
    bool StepScript();
    bool WriteRegistryValues();

private:
    void DrawBar(HWND dialog);
    void Finish(HWND dialog);

    CDibCanvas picture_;
    CDibCanvas bar_;
    std::uint64_t bytes_shown_ = 0;
    std::unique_ptr<CInstallScript> script_;
};
