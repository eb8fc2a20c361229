/*
 * Draws the frame and its counters from three sheets in a fixed order: background, lives, gauge
 * and bombs, numbers, then the boss bars. Load must have fetched the three sheets first; until
 * then Draw does nothing. The numbers come from the settings and the score counters, the rest from
 * globals that other code sets, and nothing is cached between frames. Quads collect in a sheet
 * until its Flush, so the flush order decides what lies on top.
 */
#include "game/play/hud.h"

#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/score.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

int Lives = 0;
float HudGaugeRatio = 0.0f;
int HudBombs = 0;
float BossGauge[3] = {0.0f, 0.0f, 0.0f};
int BossState = BOSS_NONE;

namespace {

constexpr DWORD WHITE = 0xFFFFFFFFu;
constexpr DWORD GREY = 0xFF808080u;
constexpr DWORD KEY_GREEN = 0xFF00FF00u;

constexpr RECT FRAME_CELL = {0, 0, 800, 600};
constexpr RECT BOMB_ICON = {0, 90, 22, 112};
constexpr RECT BOSS_BAR_FRAME = {0, 116, 374, 126};
constexpr int BOSS_BAR_X[3] = {107, 230, 352};
constexpr std::int64_t HIGH_SCORE_MAX = 999999999;

// Digits sit five to a row in cells of 13x15: 7 is column 2 of row 1, so left 26, top 15. Only 0
// to 9 give a cell of the sheet.
RECT ScoreDigit(int d) {
    const LONG left = (d % 5) * 13;
    const LONG top = (d / 5) * 15;
    return {left, top, left + 13, top + 15};
}

} // namespace

bool CHud::Load() {
    const char* frameName =
        CSystemSettings::GetCharacter() == 1 ? "kesya_frame.bmp" : "sorine_frame.bmp";
    frame_ = CResourceCache::GetTexture(CModulePath().Join(frameName), KEY_GREEN, true, false);
    if (frame_ == nullptr) {
        return false;
    }
    icons_ =
        CResourceCache::GetTexture(CModulePath().Join("frame_icon.bmp"), KEY_GREEN, true, false);
    if (icons_ == nullptr) {
        return false;
    }
    digits_ =
        CResourceCache::GetTexture(CModulePath().Join("frame_score.bmp"), KEY_GREEN, true, false);
    if (digits_ == nullptr) {
        return false;
    }
    // Reached only when the three sheets loaded, so a failed Load leaves the boss state as it was.
    BossState = BOSS_NONE;
    return true;
}

// Grey shadow first, then the white digit over it.
void CHud::DrawNumber(const char* text, int x, int step, int shadowDx, int shadowDy, int y) {
    for (const char* c = text; *c != '\0'; ++c, x += step) {
        if (*c < '0' || *c > '9') {
            // The loop header still advances x, so a skipped character leaves a blank of one step.
            continue;
        }
        const RECT cell = ScoreDigit(*c - '0');
        digits_->Draw(x + shadowDx, y + shadowDy, &cell, GREY);
        digits_->Draw(x, y, &cell, WHITE);
    }
}

void CHud::Draw() {
    if (frame_ == nullptr || icons_ == nullptr || digits_ == nullptr) {
        return;
    }
    frame_->Draw(0, 0, &FRAME_CELL, WHITE);
    // The background covers the whole screen, so it goes out before icons or digits are flushed.
    frame_->Flush();

    // The strip holds one 70-pixel picture per count: Lives = 2 selects 140 to 210.
    const RECT lives = {70 * Lives, 0, 70 * Lives + 70, 80};
    icons_->Draw(569, 256, &lives, WHITE);
    const RECT gauge = {0, 80, SaturatingInt(HudGaugeRatio * 115.0f), 90};
    icons_->Draw(658, 326, &gauge, WHITE);
    for (int i = 0; i < HudBombs; ++i) {
        icons_->Draw(646 + 28 * i, 273, &BOMB_ICON, WHITE);
    }

    char text[24];
    // The settings file may hold anything; nine digits and no sign is all the frame has room for.
    const std::int64_t high =
        std::clamp<std::int64_t>(CSystemSettings::GetHighScore(), 0, HIGH_SCORE_MAX);
    std::snprintf(text, sizeof(text), "%09d", static_cast<int>(high));
    DrawNumber(text, 650, 13, 0, 2, 160);
    std::snprintf(text, sizeof(text), "%09d",
                  static_cast<int>(std::min<std::uint32_t>(GetScore(), SCORE_CAP)));
    DrawNumber(text, 650, 13, 0, 2, 196);
    std::snprintf(text, sizeof(text), "%d", GetMaxChain());
    const int len = static_cast<int>(std::char_traits<char>::length(text));
    // Right-aligned: the last digit starts at 13 * 51 = 663 whatever the length. One digit starts
    // at 663, three start at 637.
    DrawNumber(text, 13 * (52 - len), 13, 2, 2, 354);
    digits_->Flush();

    // A defeated boss has the higher value 2, so its bars stay up until the state returns to
    // BOSS_NONE.
    if (BossState >= BOSS_ACTIVE) {
        icons_->Draw(102, 3, &BOSS_BAR_FRAME, WHITE);
        for (int i = 0; i < 3; ++i) {
            const RECT bar = {0, 128, SaturatingInt(BossGauge[i] * 120.0f), 135};
            icons_->Draw(BOSS_BAR_X[i], 4, &bar, WHITE);
        }
    }
    icons_->Flush();
}
