// Dialog 101 "環境設定", the whole tool: window or full screen, colour depth, FPS display and
// the two pads' button maps, kept in gamecfg.dat; the system report; the support page; and a
// button that saves and starts the game.
#pragma once

#include "config_tool/tool_input.h"
#include "game/engine/game_config.h"
#include "setup/dialog_kit/modal_dialog.h"

namespace settings_ids {
constexpr int kDoNotShow = 1000;
constexpr int kFullScreen = 1001;
constexpr int kPad1 = 1002;
constexpr int kPad2 = 1003;
constexpr int kColour16 = 1010;
constexpr int kColour32 = 1011;
constexpr int kTextureGroup = 1012;
constexpr int kReport = 1014;
constexpr int kBanner = 1018;
constexpr int kTitle = 1019;
constexpr int kForceFeedback = 1022;
constexpr int kShowFps = 1028;
constexpr int kStartGame = 1030;
}  // namespace settings_ids

// The project has no site of its own: the banner opens a placeholder address.
extern const char kSupportAddress[];
extern const char kSaveFailedText[];

class CSettingsDialog : public CModalDialog {
public:
    INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    void OnInitDialog(HWND window);
    void OnOk(HWND window);
    // False, with a message box and the old file untouched, when gamecfg.dat cannot be written.
    bool Save(HWND window);

    const GameConfig& Config() const { return config_; }

private:
    void EditPadMap(HWND window, int pad, BYTE (&map)[12]);

    GameConfig config_ = DefaultGameConfig();
    CToolInputSystem input_;
};
