// What the tool's dialog tests share: a program folder of their own, the tool's resources and
// picture loader, a fixed display adapter, scripted message boxes and injected pads, and a
// runner that drives the settings dialog and the key dialogs it opens (under xvfb-run).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config_tool/tool_image_loader.h"
#include "config_tool/tool_resources.h"
#include "platform/testing.h"
#include "platform/testing_dialogs.h"
#include "setup/dialog_kit/picture_loader.h"
#include "tests/support/temp_folder.h"

namespace sorine::test {

using DialogBody = std::function<void(HWND)>;

class ToolDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        sorine::testing::SetProgramFolder(folder_.path());
        RegisterToolResources();
        SetPictureLoader(&loader_);
        sorine::testing::SetDisplayAdapter(sorine::testing::DisplayAdapter{"Test adapter", "64 MB"});
        sorine::testing::ScriptMessageBoxes(IDOK);
        SetPads(false, false);
    }
    void TearDown() override {
        sorine::testing::OnDialogShown(nullptr);
        sorine::testing::ClearInjectedInput();
        sorine::testing::ClearDisplayAdapter();
        SetPictureLoader(nullptr);
        sorine::testing::SetProgramFolder("");
    }

    static void SetPads(bool first, bool second) {
        sorine::testing::InjectedPad pad;
        pad.present = first;
        sorine::testing::SetPad(0, pad);
        pad.present = second;
        sorine::testing::SetPad(1, pad);
    }
    // Pad 0's buttons (bit n = button n + 1); the pad is present.
    static void HoldButtons(UINT id, UINT buttons) {
        sorine::testing::InjectedPad pad;
        pad.buttons = buttons;
        sorine::testing::SetPad(id, pad);
    }

    // Calls `show`; `settings` runs inside dialog 101 once it is up and `key` inside each key
    // dialog; each body ends its dialog.
    INT_PTR Run(const std::function<INT_PTR()>& show, DialogBody settings, DialogBody key = nullptr) {
        sorine::testing::OnDialogShown([&](HWND window, int id) {
            if (id == IDD_KEY_CONFIG && key) {
                key(window);
            } else if (id == IDD_SETTINGS && settings) {
                settings(window);
            }
        });
        const INT_PTR result = show();
        sorine::testing::OnDialogShown(nullptr);
        return result;
    }

    std::string Text(HWND dialog, int id) {
        char buf[1024] = {};
        GetDlgItemTextA(dialog, id, buf, sizeof buf);
        return buf;
    }

    TempFolder folder_;
    CToolImageLoader loader_;
};

}  // namespace sorine::test
