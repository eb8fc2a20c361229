/*
 * Rebinds the eight action buttons of one pad on a private copy of its 12-byte map. ShowForPad
 * fills the copy and picks the pad before the modal dialog starts; after that DialogProc sends
 * timer ticks to Poll and button clicks to OnActionButton. A click stores the action in selected_,
 * and the next poll that sees a fresh press writes the map and clears it, so selected_ is the
 * state that joins the two. The copy changes at that press, not on OK, and the closing messages
 * all go through End.
 */
#include "config_tool/key_config_dialog.h"

#include <cstdio>
#include <cstring>

#include "config_tool/tool_resources.h"
#include "game/engine/module_path.h"

const char* const KEY_ACTION_NAMES[kKeyActions] = {
    "ショット・決定", "ボム・キャンセル", "セラディオン発動・停止", "未使用", "停止", "未使用", "未使用", "未使用",
};
const char kIdlePrompt[] = "設定したボタンをクリックしてください";

namespace {

constexpr int kFirstActionInput = 4;  // map entries 0 to 3 are the directions
constexpr int kCell = 24;
const char* const kButtonNames[kKeyActions] = {"Button 1", "Button 2", "Button 3", "Button 4",
                                               "Button 5", "Button 6", "Button 7", "Button 8"};
const char* const kPadNames[2] = {"JOYPAD1", "JOYPAD2"};

// Gives the action's index, or -1 for a control that is no action button; DialogProc relies on the
// -1 to ignore other commands.
int ActionOf(int control_id) {
    for (int i = 0; i < kKeyActions; ++i) {
        if (kActionButtonIds[i] == control_id) {
            return i;
        }
    }
    return -1;
}

}  // namespace

const char* ButtonName(BYTE map_value) {
    // The subtraction is done in int so that directions come out negative: 3 gives -1 and "Button
    // ?", 4 gives 0 and "Button 1".
    const int index = static_cast<int>(map_value) - kFirstActionInput;
    return index >= 0 && index < kKeyActions ? kButtonNames[index] : "Button ?";
}

std::array<POINT, kKeyActions> ButtonCellPositions(int width, int height) {
    // Eight equal columns between 5-pixel margins, each cell centred in its column. A width of 330
    // gives step 40 and x0 13, so the cells start at 13, 53 and so on to 293.
    const int step = (width - 10) / 8;
    const int x0 = (step - kCell) / 2 + 5;
    std::array<POINT, kKeyActions> cells{};
    for (int i = 0; i < kKeyActions; ++i) {
        cells[i] = POINT{x0 + i * step, height / 2 - 12};
    }
    return cells;
}

INT_PTR CKeyConfigDialog::ShowForPad(HWND parent, int pad, const BYTE map[12]) {
    std::memcpy(map_.data(), map, map_.size());
    pad_reader_.Probe();
    pad_reader_.SelectPad(pad);
    pad_ = pad;
    // Drops a selection left over from an earlier showing, which would otherwise take the first
    // press.
    selected_ = -1;
    return Show(parent, IDD_KEY_CONFIG);
}

INT_PTR CKeyConfigDialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(window);
        break;
    case WM_TIMER:
        Poll(window);
        break;
    case WM_CLOSE:
        End(window, 0);
        break;
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == IDOK) {
            End(window, 1);
        } else if (id == IDCANCEL) {
            // Escape ends the dialog like the close box: its timer goes with it.
            End(window, 0);
        } else if (ActionOf(id) >= 0) {
            OnActionButton(window, id);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

void CKeyConfigDialog::End(HWND window, INT_PTR result) {
    // The timer stops before the canvas is destroyed, because each tick draws on monitor_.
    KillTimer(window, kPollTimer);
    EndDialog(window, result);
    monitor_.Destroy();
}

void CKeyConfigDialog::OnInitDialog(HWND window) {
    for (int i = 0; i < kKeyActions; ++i) {
        action_buttons_[i].Attach(GetDlgItem(window, kActionButtonIds[i]));
    }
    RefreshLabels(window);
    SetTimer(window, kPollTimer, kPollMs, nullptr);
    HWND surface = GetDlgItem(window, key_config_ids::kMonitor);
    RECT client{};
    GetClientRect(surface, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    monitor_.CreateForWindow(surface, w, h);
    monitor_.Fill(nullptr, 255, 255, 255);
    buttons_.LoadPictureFromPack(nullptr, CModulePath().Join("res_btn.bmp").c_str(), 0xFF000000u);
    // Must precede the first DrawMonitor, which places its cells from cells_; the canvas has the
    // same w and h, so the coordinates agree.
    cells_ = ButtonCellPositions(w, h);
    const bool none[kKeyActions] = {};
    DrawMonitor(none);
}

// Cell i from the picture's top row (pressed) while held, else from its bottom row.
void CKeyConfigDialog::DrawMonitor(const bool held[kKeyActions]) {
    for (int i = 0; i < kKeyActions; ++i) {
        const LONG top = held[i] ? 0 : kCell;
        // Button 3 (i = 2) when released is read from x 48 to 72 and y 24 to 48.
        const RECT source{kCell * i, top, kCell * i + kCell, top + kCell};
        buttons_.BlitRegion(monitor_, cells_[i].x, cells_[i].y, &source, false);
    }
    monitor_.Present();
}

void CKeyConfigDialog::Poll(HWND window) {
    pad_reader_.Update();
    bool held[kKeyActions] = {};
    bool pressed[kKeyActions] = {};
    for (int i = 0; i < kKeyActions; ++i) {
        held[i] = pad_reader_.Held(kFirstActionInput + i);
        pressed[i] = pad_reader_.Pressed(kFirstActionInput + i);
    }
    monitor_.Fill(nullptr, 255, 255, 255);
    DrawMonitor(held);
    // With no action chosen the monitor still follows the pad, but presses leave the map alone.
    if (selected_ < 0) {
        return;
    }
    for (int j = 0; j < kKeyActions; ++j) {
        if (pressed[j]) {
            // With action 2 selected, pressing the fifth button (j = 4) stores 8 in map_[6]. The
            // lowest button wins when several go down in one poll, and two actions may end up on
            // the same button.
            map_[kFirstActionInput + selected_] = static_cast<BYTE>(kFirstActionInput + j);
            RefreshLabels(window);
            EnableActionButtons(window);
            selected_ = -1;
            SetDlgItemTextA(window, key_config_ids::kPrompt, kIdlePrompt);
            return;
        }
    }
}

void CKeyConfigDialog::RefreshLabels(HWND window) {
    for (int i = 0; i < kKeyActions; ++i) {
        SetDlgItemTextA(window, kActionButtonIds[i], KEY_ACTION_NAMES[i]);
        SetDlgItemTextA(window, kActionLabelIds[i], ButtonName(map_[kFirstActionInput + i]));
    }
}

void CKeyConfigDialog::OnActionButton(HWND window, int control_id) {
    const int action = ActionOf(control_id);
    selected_ = action;
    for (int i = 0; i < kKeyActions; ++i) {
        // Only the chosen action stays enabled until a press is taken, when Poll enables them all
        // again.
        action_buttons_[i].Enable(i == action);
    }
    char prompt[256];
    std::snprintf(prompt, sizeof prompt, "%sキー設定\n\"%s\"で使用するボタンを押してください",
                  kPadNames[pad_ == 1 ? 1 : 0], KEY_ACTION_NAMES[action]);
    SetDlgItemTextA(window, key_config_ids::kPrompt, prompt);
}

void CKeyConfigDialog::EnableActionButtons(HWND) {
    for (CDialogButton& button : action_buttons_) {
        button.Enable(true);
    }
}
