// A small dialog for the toolkit's tests: one template, shown through CModalDialog, with a
// body that runs once the dialog is up (under xvfb-run).
#pragma once

#include <functional>
#include <vector>

#include "platform/testing_dialogs.h"
#include "platform/win_dialog.h"
#include "setup/dialog_kit/modal_dialog.h"

namespace sorine::test {

constexpr int kTestDialog = 950;

inline DialogTemplate TestTemplate(std::vector<DialogControlTemplate> controls = {}, short cx = 200, short cy = 100) {
    return DialogTemplate{kTestDialog, "ツール", "ＭＳ Ｐゴシック", 9, 0, 0, cx, cy,
                          DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, std::move(controls)};
}

inline void RegisterTemplate(const DialogTemplate& tmpl) {
    sorine::RegisterProgramResources(sorine::ProgramResources{{tmpl}, {}, {}});
}

// Runs `body` inside the dialog once it is shown, then ends it with 1 unless the body did.
inline void WhenShown(std::function<void(HWND)> body) {
    sorine::testing::OnDialogShown([body](HWND dialog, int) {
        body(dialog);
        EndDialog(dialog, 1);
        sorine::testing::OnDialogShown(nullptr);
    });
}

}  // namespace sorine::test
