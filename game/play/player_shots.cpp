// The player's shots and its drawing.
#include <algorithm>

#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/bullet_pool.h"
#include "game/play/player.h"

namespace {

using namespace sorine::play;

// Counted in shot_counter_ steps, so a volley comes at 0, 16, 32 and so on while the special mode
// is on.
constexpr int kSpecialVolleyEvery = 16;
// Taken once per volley, not per shot: a full gauge of 600 pays for 18 volleys and leaves 24.
constexpr int kSpecialVolleyCost = 32;

// Indexed by half the invincibility counter, so each colour holds for two counts and the cycle
// repeats after eight. Entry 0 must stay opaque because it is also the normal look when the
// counter is 0.
constexpr std::array<DWORD, 4> kFlickerColours = {0xFFFFFFFFu, 0xC0FFFFFFu, 0xA0FFFFFFu,
                                                  0xC0FFFFFFu};

// Column 4 of row 1, for example, gives {200, 80, 250, 160}.
RECT SheetCell(int column, int row) {
    return {column * kCellWidth, row * kCellHeight, column * kCellWidth + kCellWidth,
            row * kCellHeight + kCellHeight};
}

// The animation counter picks one of four cells of a cycle; kept inside the table whatever
// the counter holds.
int CycleEntry(int counter) {
    return std::clamp(counter / 4, 0, 3);
}

} // namespace

void CPlayer::FireShots() {
    if (character_ == 0) {
        FireShotsCharacter0();
    } else {
        FireShotsCharacter1();
    }
}

void CPlayer::FireMainShots(int character) {
    // Keeps the row index inside the table whatever the level holds; level 6 selects the last row,
    // with seven shots.
    const int level = std::clamp(power_level_, 0, kPowerLevels - 1);
    const ShotRow& row = kShotRows[static_cast<std::size_t>(level)];
    const ShotStyle& style = kMainShots[static_cast<std::size_t>(character)];
    for (int i = 0; i < row.count; ++i) {
        CBullet* shot = shot_pool_->Take();
        if (shot == nullptr) {
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(i);
        const int muzzle = row.muzzle[k];
        // The initialiser takes z second and y third, as in the special volleys below. Muzzle 3072
        // has cosine 0 and sine -1, so that shot starts 30 pixels straight above the player.
        const Vector3 at = {position.x + kMuzzleDistance * AngleCos(muzzle), position.z,
                            position.y + kMuzzleDistance * AngleSin(muzzle)};
        // Character 0 reads absolute directions, character 1 narrow offsets around straight up. At
        // level 1 the first flies two parallel shots at 3072, the second a pair at 3040 and 3104.
        const int direction = character == 0 ? row.direction0[k] : 3072 + row.offset1[k];
        shot->SetGraphic(style.graphic);
        shot->Fire(at, direction, 0);
        shot->SetSpeed(kShotSpeed);
        shot->SetPower(style.power);
    }
}

void CPlayer::FireShotsCharacter0() {
    if (shot_pool_ == nullptr) {
        return;
    }
    FireMainShots(0);
    // The main shots above go out on every call; only the special volley waits for the mode and
    // the sixteenth count.
    if (special_mode_ == 0 || shot_counter_ % kSpecialVolleyEvery != 0) {
        return;
    }
    // The right shot is tried first, so if the pool yields just one bullet, that is the side that
    // fires. The gauge is charged either way.
    for (const float dx : {24.0f, -24.0f}) {
        CBullet* shot = shot_pool_->Take();
        if (shot == nullptr) {
            break;
        }
        const Vector3 at = {position.x + dx, position.z, position.y};
        shot->SetGraphic(41);
        shot->FireHoming(at, 3072, 0.25f, 8.0f, 128, 150, 0);
        shot->SetPower(0.1f);
        // Firing resets both flags, so they are set afterwards.
        shot->pierce = 1;
        shot->homeToSpawnPoint = 1;
    }
    gauge_ -= kSpecialVolleyCost;
}

void CPlayer::FireShotsCharacter1() {
    if (shot_pool_ == nullptr) {
        return;
    }
    FireMainShots(1);
    if (special_mode_ == 0 || shot_counter_ % kSpecialVolleyEvery != 0) {
        return;
    }
    // One draw for both shots of the volley, whether or not the pool has room.
    const float r = static_cast<float>(Random(8) + 20);
    // Sharing one distance keeps the pair symmetrical about the player.
    for (const float dx : {r, -r}) {
        CBullet* shot = shot_pool_->Take();
        if (shot == nullptr) {
            break;
        }
        const Vector3 at = {position.x + dx, position.z, position.y};
        shot->SetGraphic(44);
        shot->Fire(at, 3072, 0);
        shot->SetSpeed(0.5f);
        shot->SetSpeedRamp(-0.41666666f, 30);
        shot->SetPower(1.0f);
    }
    gauge_ -= kSpecialVolleyCost;
}

RECT CPlayer::FrameRectIdle() const {
    const auto& columns = character_ == 0 ? kIdleColumns0 : kIdleColumns1;
    const int lean = std::clamp(lean_, 0, 2);
    // With character 0, lean 1 and counter 9, the cycle entry is 2 and the column 5, so the cell
    // starts at x = 250.
    return SheetCell(columns[static_cast<std::size_t>(lean)]
                            [static_cast<std::size_t>(CycleEntry(animation_counter_))],
                     0);
}

RECT CPlayer::FrameRectShoot() const {
    return SheetCell(kCycleColumns[static_cast<std::size_t>(CycleEntry(animation_counter_))], 1);
}

// Character 0 loops its cycle every 16 counts, so counter 18 shows column 0 again. Character 1
// runs through five cells once and holds column 4 from count 16 on.
RECT CPlayer::FrameRectBomb() const {
    if (character_ == 0) {
        return SheetCell(
            kCycleColumns[static_cast<std::size_t>(CycleEntry(animation_counter_ % 16))], 2);
    }
    return SheetCell(std::clamp(animation_counter_ / 4, 0, 4), 2);
}

RECT CPlayer::GetFrameRect() const {
    switch (animation_mode_) {
    case 0:
        return FrameRectIdle();
    case 1:
        return FrameRectShoot();
    case 2:
        return FrameRectBomb();
    default:
        return {0, 0, 40, 68};
    }
}

// The call order is the layering: circle, player, hit marker, bombs, shots, then the power-up
// effect. An inactive player returns first, so none of these are drawn either.
void CPlayer::Draw() {
    if (!IsActive()) {
        return;
    }
    magic_circle_.Draw();
    const DWORD colour = kFlickerColours[static_cast<std::size_t>((invincible_frames_ / 2) % 4)];
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    if (sprite_ != nullptr) {
        const RECT cell = GetFrameRect();
        sprite_->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, colour);
        sprite_->Flush();
    }
    if (hit_marker_ != nullptr && CSystemSettings::GetHitMarker()) {
        constexpr RECT kMarkerCell = {0, 0, 8, 8};
        // Uses the same colour as the player, so the marker flickers along with it.
        hit_marker_->DrawScaledCentered(x, y, &kMarkerCell, 1.0f, 1.0f, colour);
        hit_marker_->Flush();
    }
    bombs_.Draw();
    if (shot_pool_ != nullptr) {
        shot_pool_->DrawAll();
    }
    power_up_.Draw();
}
