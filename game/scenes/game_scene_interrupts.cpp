// The phases that interrupt play (pause menu, running out of lives, the continue prompt, game
// over) and the replay's hand-over of logged input to the player.
#include <algorithm>
#include <array>

#include <algorithm>

#include "game/engine/input_device.h"
#include "game/engine/replay_log.h"
#include "game/engine/sprite.h"
#include "game/play/player.h"
#include "game/play/score.h"
#include "game/scenes/game_scene.h"

namespace {

constexpr int kResumeItem = 0;
constexpr int kQuitItem = 1;
constexpr int kFadeStep = 4;
constexpr int kMissFadeAlpha = 128;

// Left and right of the big digits 0..9 of "continue.bmp"; they share top 125 and bottom 170.
constexpr std::array<std::array<int, 2>, 10> kBigDigits = {{{3, 35},
                                                            {36, 56},
                                                            {62, 92},
                                                            {93, 122},
                                                            {123, 151},
                                                            {152, 180},
                                                            {183, 209},
                                                            {213, 240},
                                                            {241, 269},
                                                            {272, 298}}};

// Clamping first keeps a value outside 0..9 from indexing past the table; digit 7 gives {213, 125,
// 240, 170}.
RECT BigDigit(int digit) {
    const auto& cell = kBigDigits[static_cast<std::size_t>(std::clamp(digit, 0, 9))];
    return RECT{cell[0], 125, cell[1], 170};
}

// The button that a bit of the frame input byte stands for, in bit order.
constexpr std::array<std::array<int, 2>, 7> kReplayButtons = {
    {{INPUT_BIT_RIGHT, BUTTON_RIGHT},
     {INPUT_BIT_DOWN, BUTTON_DOWN},
     {INPUT_BIT_LEFT, BUTTON_LEFT},
     {INPUT_BIT_UP, BUTTON_UP},
     {INPUT_BIT_SHOT, BUTTON_SHOT},
     {INPUT_BIT_BOMB, BUTTON_BOMB},
     {INPUT_BIT_SPECIAL, BUTTON_SPECIAL}}};

} // namespace

// Tints the play field with one stretched quad whose opacity is the top byte of the colour. It
// flushes at once, so that whatever the caller queues next lies above the tint.
void CGameScene::DrawFieldFilter(DWORD colour) {
    filter_sprite_->DrawScaledCentered(289, 300, nullptr, 2.1054688f, 2.34375f, colour);
    filter_sprite_->Flush();
}

// Calls DrawPlay without UpdatePlay, so the field stays visible but stands still under the menu.
// The selection lives in pause_cursor_ from one frame to the next.
std::int32_t CGameScene::PauseMenu() {
    DrawPlay();
    DrawFieldFilter(0x80000000u);
    pause_overlay_.Update();
    pause_overlay_.Draw();
    const std::array<RECT, 2> items = {RECT{0, 0, 256, 32}, RECT{0, 32, 256, 64}};
    constexpr std::array<int, 2> kItemY = {400, 432};
    constexpr std::array<std::array<int, 2>, 4> kShadow = {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (const auto& d : kShadow) {
            pause_menu_sprite_->DrawScaledCentered(289 + d[0], kItemY[i] + d[1], &items[i], 1.0f,
                                                   1.0f, 0xFF000000u);
        }
        const DWORD colour = static_cast<int>(i) == pause_cursor_ ? 0xFFFFFFFFu : 0xFF808080u;
        pause_menu_sprite_->DrawScaledCentered(289, kItemY[i], &items[i], 1.0f, 1.0f, colour);
    }
    pause_menu_sprite_->Flush();
    if (input_ == nullptr) {
        return GAME_PHASE_PAUSE;
    }
    // The && skips the decrement unless the button was pressed; up from item 0 gives -1, which
    // wraps to item 1.
    if (input_->Pressed(BUTTON_UP) && --pause_cursor_ < kResumeItem) {
        pause_cursor_ = kQuitItem;
    }
    if (input_->Pressed(BUTTON_DOWN) && ++pause_cursor_ > kQuitItem) {
        pause_cursor_ = kResumeItem;
    }
    if (!input_->Pressed(BUTTON_SHOT)) {
        return GAME_PHASE_PAUSE;
    }
    if (pause_cursor_ == kResumeItem) {
        return GAME_PHASE_PLAY;
    }
    // The replay slots follow only while the log still has room; a run that outgrew it goes to the
    // title.
    next_scene_ = CReplayLog::HasRoom() ? SCENE_REPLAY_SLOTS : SCENE_TITLE;
    return GAME_PHASE_LEAVE;
}

// Starting from alpha 0, 32 calls draw 0, 4 and so on up to 124; the last one reaches 128 and
// picks the next phase.
std::int32_t CGameScene::MissFade() {
    DrawPlay();
    DrawFieldFilter(static_cast<DWORD>(fade_alpha_) << 24);
    fade_alpha_ += kFadeStep;
    if (fade_alpha_ < kMissFadeAlpha) {
        return GAME_PHASE_MISS_FADE;
    }
    // The later phases go on drawing with this 128, and ResumeFade counts down from it.
    fade_alpha_ = kMissFadeAlpha;
    // Both flags change before the branch, so running out of lives marks the run and the stage
    // even when no continue is taken.
    no_continue_used_ = 0;
    continued_this_stage_ = 1;
    return continues_left_ < 1 ? GAME_PHASE_GAME_OVER : GAME_PHASE_CONTINUE;
}

// Reverses MissFade: from 128 it draws down to 4 in 32 calls, then leaves 0 behind so that the
// next miss fade starts clear.
std::int32_t CGameScene::ResumeFade() {
    DrawPlay();
    DrawFieldFilter(static_cast<DWORD>(fade_alpha_) << 24);
    fade_alpha_ -= kFadeStep;
    if (fade_alpha_ > 0) {
        return GAME_PHASE_RESUME_FADE;
    }
    fade_alpha_ = 0;
    return GAME_PHASE_PLAY;
}

// Uses one log byte per prompt frame, whether or not the answer is yes, so a prompt that ran for
// 100 frames also plays back over 100 frames. An exhausted log answers false and sets
// replay_ended_, which the caller has to test.
bool CGameScene::ContinueChosen() {
    if (playback_) {
        if (!FeedReplayByte()) {
            replay_ended_ = true;
            return false;
        }
        CInputDevice* pad = CInputSystem::GetDevice(3);
        // Held and not Pressed: FeedReplayByte applies the shot bit in both of its updates, so
        // after the second one the button is down without a fresh edge.
        return pad != nullptr && pad->Held(BUTTON_SHOT);
    }
    // The choice changes the run, so it takes a byte of the log like a play frame.
    const bool chosen = input_ != nullptr && input_->Pressed(BUTTON_SHOT);
    CReplayLog::Record(chosen ? INPUT_BIT_SHOT : 0);
    return chosen;
}

std::int32_t CGameScene::ContinuePrompt() {
    const std::int32_t c = continue_countdown_;
    DrawPlay();
    DrawFieldFilter(static_cast<DWORD>(fade_alpha_) << 24);
    const RECT title{0, 0, 300, 46};
    continue_sprite_->DrawScaledCentered(291, 252, &title, 1.0f, 1.0f, 0xFF808080u);
    continue_sprite_->DrawScaledCentered(289, 250, &title, 1.0f, 1.0f, 0xFFFFFFFFu);
    const RECT digit = BigDigit(ContinueDigit(c));
    // The digit shrinks through each second: a countdown of 599 shows 9 at about 1.49 times its
    // size, 540 shows it at 1.0, and 539 starts a large 8.
    const float scale = static_cast<float>(c % 60) * 0.008333334f + 1.0f;
    continue_sprite_->DrawScaledCentered(289, 300, &digit, scale, scale, 0xFFFFFFFFu);
    const RECT credit{0, 63, 183, 108};
    continue_sprite_->Draw(158, 342, &credit, 0xFF808080u);
    continue_sprite_->Draw(156, 340, &credit, 0xFFFFFFFFu);
    const RECT credits = BigDigit(continues_left_);
    continue_sprite_->Draw(356, 342, &credits, 0xFF6F7377u);
    continue_sprite_->Draw(354, 340, &credits, 0xFFDFE7EFu);
    continue_sprite_->Flush();
    if (ContinueChosen()) {
        // The countdown is left as it is on this path, and fade_alpha_ still holds the dark value
        // that ResumeFade needs.
        --continues_left_;
        AddScore(1);
        player_->Reset();
        return GAME_PHASE_RESUME_FADE;
    }
    // Tested only after ContinueChosen, which sets the flag in this same frame when the log runs
    // out.
    if (replay_ended_) {
        return EndPlayback();
    }
    --continue_countdown_;
    return continue_countdown_ <= 0 ? GAME_PHASE_GAME_OVER : GAME_PHASE_CONTINUE;
}

// Keeps the dimmed, frozen field behind the picture until a button is pressed; with no input
// device it stays in this phase.
std::int32_t CGameScene::GameOver() {
    DrawPlay();
    DrawFieldFilter(static_cast<DWORD>(fade_alpha_) << 24);
    const RECT whole{0, 0, 512, 256};
    constexpr std::array<std::array<int, 2>, 4> kShadow = {
        {{290, 299}, {290, 301}, {288, 299}, {288, 301}}};
    for (const auto& at : kShadow) {
        game_over_sprite_->DrawScaledCentered(at[0], at[1], &whole, 1.0f, 1.0f, 0xFFC00000u);
    }
    game_over_sprite_->DrawScaledCentered(289, 300, &whole, 1.0f, 1.0f, 0xFFFFFFFFu);
    game_over_sprite_->Flush();
    if (input_ != nullptr && input_->AnyPressed()) {
        next_scene_ = SCENE_LOGO;
        return GAME_PHASE_LEAVE;
    }
    return GAME_PHASE_GAME_OVER;
}

// Called at most once per frame that used a byte while recording; a second call would shift all
// later input. The end test comes first, so an exhausted log changes neither the log nor the pad.
bool CGameScene::FeedReplayByte() {
    if (CReplayLog::IsAtEnd()) {
        return false;
    }
    // Next reads only while the log is enabled; the player's own Record must stay off, or it
    // would write over the byte that follows.
    CReplayLog::SetEnabled(true);
    const std::uint8_t input = CReplayLog::Next();
    CReplayLog::SetEnabled(false);
    CInputDevice* pad = CInputSystem::GetDevice(3);
    // The byte is already consumed here, so the log position advances even without a pad.
    if (pad == nullptr) {
        return true;
    }
    // Bomb and special are logged as presses: release them for one update first, so that two
    // logged presses in a row (with frames between them that took no byte) are two edges.
    for (const auto& [bit, button] : kReplayButtons) {
        const bool press = button == BUTTON_BOMB || button == BUTTON_SPECIAL;
        pad->SetPadButton(button, !press && (input & bit) != 0 ? 1 : 0);
    }
    pad->Update();
    for (const auto& [bit, button] : kReplayButtons) {
        pad->SetPadButton(button, (input & bit) != 0 ? 1 : 0);
    }
    pad->Update();
    return true;
}

std::int32_t CGameScene::EndPlayback() {
    next_scene_ = SCENE_LOGO;
    return GAME_PHASE_LEAVE;
}
