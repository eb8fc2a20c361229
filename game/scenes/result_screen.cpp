/*
 * Start computes the bonuses, adds their total to the score and formats each number once; Update
 * then fades the pictures in, and Draw shows the stored results. Load has to succeed first for
 * everything to appear, since Draw leaves out a missing picture. Each call of Start adds to the
 * score again, so it belongs once to each cleared stage. After the last key press IsBusy turns
 * false, but Draw keeps showing the screen until Close hides it.
 */
#include "game/scenes/result_screen.h"

#include <cstdio>
#include <cstring>

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/hud.h"
#include "game/play/score.h"

namespace {

constexpr std::array<int, 7> kCellX = {480, 510, 540, 570, 600, 630, 660};
constexpr std::array<int, 6> kRowY = {182, 230, 278, 326, 370, 418};
constexpr std::array<std::uint32_t, 5> kRankFloors = {1000000, 900000, 800000, 700000, 600000};

} // namespace

bool CResultScreen::Load() {
    const CModulePath folder;
    const char* clear =
        CSystemSettings::GetCharacter() == 1 ? "\\kesya_clear.bmp" : "\\sorine_clear.bmp";
    clear_picture_ = CResourceCache::GetTexture(folder.Join(clear), 0, false, false);
    layer_picture_ =
        CResourceCache::GetTexture(folder.Join("\\clear_layer.bmp"), 0xFF00FF00u, true, false);
    digits_picture_ =
        CResourceCache::GetTexture(folder.Join("\\bonusscore.bmp"), 0xFF00FF00u, true, false);
    rank_picture_ = CResourceCache::GetTexture(folder.Join("\\rank.bmp"), 0xFF00FF00u, true, false);
    return clear_picture_ != nullptr && layer_picture_ != nullptr && digits_picture_ != nullptr &&
           rank_picture_ != nullptr;
}

std::uint32_t CResultScreen::TimeBonus(std::uint32_t boss_frames) {
    const std::uint32_t seconds = boss_frames / 60;
    // Keeps the unsigned subtraction below from wrapping: 300 - 301 would be 4294967295. Frames
    // are cut to whole seconds, so 17999 frames count as 299 seconds and still earn one step of
    // 416.66666.
    if (seconds >= 300) {
        return 0;
    }
    // In double: a float product rounds 255 x 416.66666 up to a whole 106250.
    return static_cast<std::uint32_t>(
        SaturatingInt(static_cast<double>(300 - seconds) * 416.66666));
}

// The floors fall from high to low, so the first one reached decides, and a lower number is a
// better rank. A total of 950000 gives 1 and anything under 600000 gives 5. Mode 1 cannot get rank
// 0: 1000000 gives 1 there, the same as 900000. Mode 2 gets 5 whatever the total.
int CResultScreen::RankOf(int mode, std::uint32_t total) {
    if (mode == 2) {
        return 5;
    }
    for (std::size_t i = 0; i < kRankFloors.size(); ++i) {
        if (total >= kRankFloors[i]) {
            return mode == 1 && i == 0 ? 1 : static_cast<int>(i);
        }
    }
    return 5;
}

CResultScreen::Cells CResultScreen::FormatNumber(std::uint32_t number) {
    // Unsigned: a total above 2^31 - 1 would print a sign as a signed number. Eight or more
    // digits keep their last seven.
    char text[16];
    // Pads with blanks to seven characters, so 0 becomes six blanks and one digit. The longest
    // value has ten digits and fits the buffer; 12345678 is later cut to 2345678.
    std::snprintf(text, sizeof text, "%7u", number);
    const std::size_t length = std::strlen(text);
    const char* last = text + (length > 7 ? length - 7 : 0);
    Cells cells{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const char c = last[i];
        if (c < '0' || c > '9') {
            cells[i] = RECT{0, 0, 1, 1};
            continue;
        }
        // The sheet holds five 30-pixel cells per row in the order 1 to 9, then 0. A '7' has index
        // 6 and so left 30, top 30; a '0' has index 9 and so left 120, top 30.
        const int index = c == '0' ? 9 : c - '1';
        const int left = (index % 5) * 30;
        const int top = (index / 5) * 30;
        cells[i] = RECT{left, top, left + 30, top + 30};
    }
    return cells;
}

void CResultScreen::Start(int mode, std::uint32_t boss_frames) {
    state_ = kPictureIn;
    picture_alpha_ = 0;
    layer_alpha_ = 0;
    grey_ = 255;
    const std::uint32_t time_bonus = TimeBonus(boss_frames);
    const std::uint32_t clear_bonus = mode == 0 ? 500000u : mode == 1 ? 250000u : 0u;
    const std::uint32_t bomb_bonus = static_cast<std::uint32_t>(HudBombs) * 10000u;
    const std::uint32_t chain_bonus = static_cast<std::uint32_t>(GetStageMaxChain()) * 5000u;
    const std::uint32_t stage_score = GetStageScore();
    // The stage score is part of the total handed to AddScore. For mode 1 with two bombs and a
    // chain of 10 the fixed parts are 250000 + 20000 + 50000 = 320000, before stage score and time
    // bonus.
    const std::uint32_t total = clear_bonus + stage_score + chain_bonus + bomb_bonus + time_bonus;
    AddScore(total);
    // This order must match the row order of kRowY and the order promised by Numbers().
    values_ = {clear_bonus, bomb_bonus, chain_bonus, time_bonus, stage_score, total};
    for (std::size_t i = 0; i < values_.size(); ++i) {
        numbers_[i] = FormatNumber(values_[i]);
    }
    rank_ = RankOf(mode, total);
}

void CResultScreen::Update() {
    if (!IsBusy()) {
        return;
    }
    CInputDevice* input = CInputSystem::GetDevice(0);
    const bool key = input != nullptr && input->AnyPressed();
    switch (state_) {
    case kPictureIn:
        picture_alpha_ += 8;
        if (key) {
            // Reaches the limit at once, so a key press shares the normal end of the fade. One
            // state runs per call, so a press ends one stage at most.
            picture_alpha_ = 256;
        }
        if (picture_alpha_ >= 256) {
            picture_alpha_ = 255;
            state_ = kLayerIn;
        }
        break;
    case kLayerIn:
        // Without a key the layer takes 32 updates, and 255 - 32 * 4 is 127, the value set at the
        // end. Setting it there gives a skipped fade the same grey.
        grey_ -= 4;
        layer_alpha_ += 8;
        if (key) {
            layer_alpha_ = 256;
        }
        if (layer_alpha_ >= 256) {
            grey_ = 127;
            layer_alpha_ = 255;
            state_ = kWaiting;
        }
        break;
    case kWaiting:
        if (key) {
            state_ = kDone;
        }
        break;
    default:
        break;
    }
}

void CResultScreen::Draw() {
    if (state_ == kHidden) {
        return;
    }
    const RECT whole{0, 0, 400, 300};
    // The masks keep each channel within its byte. An alpha of 256 would become 0 and blank the
    // picture for a frame, so Update ends its fades at 255.
    const DWORD grey = static_cast<DWORD>(grey_ & 0xFF);
    if (clear_picture_ != nullptr) {
        clear_picture_->DrawScaledCentered(400, 300, &whole, 2.0f, 2.0f,
                                           static_cast<DWORD>(picture_alpha_ & 0xFF) << 24 |
                                               grey << 16 | grey << 8 | grey);
        clear_picture_->Flush();
    }
    if (layer_picture_ != nullptr) {
        layer_picture_->DrawScaledCentered(400, 300, &whole, 2.0f, 2.0f,
                                           static_cast<DWORD>(layer_alpha_ & 0xFF) << 24 |
                                               0xFFFFFFu);
        layer_picture_->Flush();
    }
    if (digits_picture_ != nullptr) {
        for (std::size_t row = 0; row < numbers_.size(); ++row) {
            for (std::size_t i = 0; i < kCellX.size(); ++i) {
                digits_picture_->Draw(kCellX[i], kRowY[row], &numbers_[row][i], 0xFFFFFFFFu);
            }
        }
        digits_picture_->Flush();
    }
    if (rank_picture_ != nullptr) {
        // The rank sheet has two columns of 100 by 40 cells: rank 3 starts at (100, 40) and rank 5
        // at (100, 80).
        const RECT cell{(rank_ % 2) * 100, (rank_ / 2) * 40, (rank_ % 2) * 100 + 100,
                        (rank_ / 2) * 40 + 40};
        rank_picture_->DrawScaledCentered(351, 511, &cell, 1.0f, 1.0f, 0xFFFFFFFFu);
        rank_picture_->Flush();
    }
}
