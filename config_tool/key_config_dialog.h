// Dialog 102 "キー設定": assigns the eight action buttons of one joypad. The user clicks an
// action, then presses the pad button to use for it; a monitor shows the pad's buttons lit
// while they are held. Edits a copy of one 12-byte pad map.
#pragma once

#include <array>

#include "game/engine/joystick_input.h"
#include "setup/dialog_kit/dialog_button.h"
#include "setup/dialog_kit/dib_canvas.h"
#include "setup/dialog_kit/modal_dialog.h"

namespace key_config_ids {
constexpr int kPrompt = 1003;
constexpr int kMonitor = 1029;
}  // namespace key_config_ids

constexpr int kKeyActions = 8;
// Action i is logical input 4 + i of the pad map.
extern const char* const KEY_ACTION_NAMES[kKeyActions];
constexpr std::array<int, kKeyActions> kActionButtonIds = {1009, 1010, 1011, 1012, 1014, 1015, 1016, 1017};
constexpr std::array<int, kKeyActions> kActionLabelIds = {1004, 1005, 1006, 1007, 1008, 1013, 1018, 1019};
extern const char kIdlePrompt[];
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 30;

// The label of a map value: 4 to 11 are "Button 1" to "Button 8"; anything else (a
// hand-edited file) is "Button ?".
const char* ButtonName(BYTE map_value);

// Top-left of each 24 x 24 button cell in a monitor of `width` x `height` pixels.
std::array<POINT, kKeyActions> ButtonCellPositions(int width, int height);

class CKeyConfigDialog : public CModalDialog {
public:
    // Shows the dialog for pad 0 or 1 on a copy of `map`; the caller takes Map() afterwards,
    // however the dialog was closed.
    INT_PTR ShowForPad(HWND parent, int pad, const BYTE map[12]);
    const BYTE* Map() const { return map_.data(); }

    INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    void OnInitDialog(HWND window);
    void Poll(HWND window);
    void RefreshLabels(HWND window);
    void OnActionButton(HWND window, int control_id);
    void EnableActionButtons(HWND window);

private:
    void DrawMonitor(const bool held[kKeyActions]);
    void End(HWND window, INT_PTR result);

    CJoystickInput pad_reader_;
    int pad_ = 0;
    std::array<BYTE, 12> map_{};
    int selected_ = -1;
    CDibCanvas monitor_;
    CDibCanvas buttons_;
    std::array<POINT, kKeyActions> cells_{};
    std::array<CDialogButton, kKeyActions> action_buttons_;
};
