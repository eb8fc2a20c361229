/*
 * Runs the player character: entry, movement, shots, bombs, special mode, item pick-up and being
 * hit. Load must succeed before play, and EnterStage then lists the player in the registry,
 * through which shapes can reach HitTest. Update reads the input, moves, lets UpdateActions choose
 * between bomb, special mode and shot, and passes the clamped position on to the circle, bombs and
 * power-up effect. A hit goes to LoseLife, which either grants a spell of invincibility or puts
 * the player out of lives, after which Update stops once the input is read.
 */
#include "game/play/player.h"

#include "game/engine/input_device.h"
#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/engine/replay_log.h"
#include "game/engine/sound_effect.h"
#include "game/play/bullet_pool.h"
#include "game/play/hit_shape.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/play_resources.h"
#include "game/play/score.h"

namespace {

using namespace sorine::play;

// One row per character, in the same order as kSheetNames; the kVoice constants below index into a
// row.
constexpr std::array<std::array<const char*, 5>, 2> kVoiceNames = {{
    {"sorine_01.ogg", "sorine_02.ogg", "sorine_03.ogg", "sorine_04.ogg", "sorine_05.ogg"},
    {"kesi_01.ogg", "kesi_02.ogg", "kesi_03.ogg", "kesi_04.ogg", "kesi_05.ogg"},
}};
constexpr std::array<const char*, 2> kSheetNames = {"sorine.bmp", "kesi.bmp"};

constexpr int kVoiceEntered = 0;
constexpr int kVoiceSpecial = 2;
constexpr int kVoiceBomb = 3;
constexpr int kVoiceHit = 4;

constexpr int kPushDownFrames = 5;
constexpr float kStartX = 289.0f;
// Below the lowest y that ClampToField allows (570), so the player rises into the field from
// outside it.
constexpr float kStartY = 600.0f;
constexpr float kEntrySpeed = -5.0f;

} // namespace

CPlayer::CPlayer() {
    registryKind = KIND_PLAYER;
    hitReach = 8.0f; // the graze radius
}

CPlayer::~CPlayer() {
    if (shot_pool_ != nullptr) {
        shot_pool_->Release();
        delete shot_pool_;
    }
}

bool CPlayer::Load(int character, int input_device_index) {
    input_device_index_ = input_device_index;
    // An index outside 0 to 6 leaves no device; ReadInput then records an empty input.
    input_device_ = input_device_index >= 0 && input_device_index < 7
                        ? CInputSystem::GetDevice(input_device_index)
                        : nullptr;
    if (!LoadResources(character)) {
        return false;
    }
    Reset();
    // Gauge and power are cleared here and not in Reset, so a Reset alone keeps them.
    gauge_ = 0;
    power_level_ = 0;
    power_ = 0;
    character_ = character;
    return true;
}

bool CPlayer::LoadResources(int character) {
    if (character != 0 && character != 1) {
        return false;
    }
    hit_marker_ = LoadPicture("mato.bmp", true, false);
    if (hit_marker_ == nullptr || !magic_circle_.Load(0) || !bombs_.Load(character)) {
        return false;
    }
    sprite_ = LoadPicture(kSheetNames[static_cast<std::size_t>(character)], false, false);
    if (sprite_ == nullptr || !power_up_.Load() || !cut_in_.Load(character, 0)) {
        return false;
    }
    // A repeated load replaces the old pool, so pointers to its shots must not be kept across this
    // call.
    if (shot_pool_ != nullptr) {
        shot_pool_->Release();
        delete shot_pool_;
    }
    shot_pool_ = new CBulletPool();
    if (!shot_pool_->Create(kShotPoolSize, KIND_PLAYER_SHOT)) {
        return false;
    }
    for (int i = 0; i < kShotPoolSize; ++i) {
        shot_pool_->At(i)->SetTargetKind(KIND_ENEMY);
    }
    // The two effects may be missing; they are then simply not played.
    shot_sound_ = LoadEffectSound("shoot001.ogg");
    item_sound_ = LoadEffectSound("aitem001.ogg");
    const std::array<const char*, 5>& voices = kVoiceNames[static_cast<std::size_t>(character)];
    // Unlike the two effects above, a missing voice makes the whole load fail.
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        voices_[i] = LoadVoiceSound(voices[i]);
        if (voices_[i] == nullptr) {
            return false;
        }
    }
    return true;
}

void CPlayer::Reset() {
    animation_frame_ = 0;
    animation_counter_ = 0;
    shot_counter_ = 0;
    push_down_frames_ = 0;
    lean_ = 0;
    special_mode_ = 0;
    bomb_stock_ = 3;
    position = {kStartX, 0.0f, kStartY};
    state = kEnteringState;
    entry_speed_ = kEntrySpeed;
    invincible_frames_ = kInvincibleFrames;
    Lives = kMaxLives;
    animation_mode_ = 0;
}

// Starts a stage with what the player has earned: lives, bomb stock, gauge and power are left
// alone, whereas Reset refills lives and bombs.
void CPlayer::EnterStage() {
    CObjectRegistry::Add(KIND_PLAYER, this);
    magic_circle_.Hide();
    bombs_.Stop();
    power_up_.Stop();
    cut_in_.Stop();
    position = {kStartX, 0.0f, kStartY};
    animation_frame_ = 0;
    // A bomb that ran across the stage change left the counter high; the idle cycle would
    // index past its table.
    animation_counter_ = 0;
    shot_counter_ = 0;
    push_down_frames_ = 0;
    lean_ = 0;
    special_mode_ = 0;
    state = kEnteringState;
    entry_speed_ = kEntrySpeed;
    invincible_frames_ = kInvincibleFrames;
    animation_mode_ = 0;
    no_miss_ = 1;
}

float CPlayer::GetSpeed() const {
    const float speed = kMoveSpeeds[character_ == 0 ? 0 : 1];
    return (input_ & INPUT_BIT_SHOT) != 0 ? speed * 0.5f : speed;
}

void CPlayer::Update() {
    input_ = 0;
    ++animation_counter_;
    // In mode 2, the bomb animation, the counter runs on past 16; UpdateActions sets it back to 0
    // when the bomb ends.
    if (animation_mode_ != 2 && animation_counter_ >= 16) {
        animation_counter_ = 0;
    }
    if (state == kEnteringState) {
        // The speed climbs from -5 by 0.25 a frame and reaches 1 after 24 frames, having carried y
        // from 600 to 549. The early return skips ClampToField, which would otherwise snap the
        // player to 570 at once, and also skips input, so nothing is recorded during the entry.
        position.y += entry_speed_;
        entry_speed_ += 0.25f;
        if (entry_speed_ >= 1.0f) {
            state = kPlayingState;
            PlayVoice(kVoiceEntered);
        }
        return;
    }
    // With any other device index input_ stays 0 and nothing is recorded.
    if (input_device_index_ == 0 || input_device_index_ == 3) {
        ReadInput();
    }
    // Out of lives: the byte is recorded, but the player no longer moves, shoots or picks up.
    if (state == kOutOfLivesState) {
        return;
    }
    int direction;
    // After a hit the player is pushed in a fixed direction for five frames, whatever is held; the
    // lean still follows the input.
    if (push_down_frames_ > 0) {
        --push_down_frames_;
        direction = 1024;
    } else {
        direction = kMoveDirections[input_ & 15];
    }
    lean_ = kMoveLeans[input_ & 15];
    if (direction != kNoDirection) {
        const float speed = GetSpeed();
        position.x += speed * AngleCos(direction);
        position.y += speed * AngleSin(direction);
    }
    // Keeps only the four direction bits, so no bomb, special or shot can start while held. The
    // move above has already used the full input, so a held shot button still halves the speed.
    if (holdFlag != 0) {
        input_ &= 15;
        special_mode_ = 0;
        magic_circle_.Hide();
    }
    UpdateActions();
    ++animation_frame_;
    if (animation_frame_ >= 16) {
        animation_frame_ = 0;
    }
    if (invincible_frames_ > 0) {
        --invincible_frames_;
    }
    // Comes before the position is handed on, so that the circle, the bombs and item pick-up use a
    // point inside the field.
    ClampToField();
    if (shot_pool_ != nullptr) {
        shot_pool_->UpdateAll();
    }
    magic_circle_.SetPosition(position);
    magic_circle_.Update();
    // Ten points per kill; the cap here also trims what a graze in HitTest may have added beyond
    // the maximum.
    gauge_ += 10 * GetKillsThisFrame();
    if (gauge_ > kMaxGauge) {
        gauge_ = kMaxGauge;
    }
    bombs_.SetPosition(position);
    bombs_.Update();
    PickUpItems();
    power_up_.Follow(position);
    cut_in_.Update();
}

void CPlayer::ReadInput() {
    input_ = 0;
    if (input_device_ != nullptr) {
        if (input_device_->Held(BUTTON_LEFT)) {
            input_ |= INPUT_BIT_LEFT;
        }
        if (input_device_->Held(BUTTON_DOWN)) {
            input_ |= INPUT_BIT_DOWN;
        }
        if (input_device_->Held(BUTTON_RIGHT)) {
            input_ |= INPUT_BIT_RIGHT;
        }
        if (input_device_->Held(BUTTON_UP)) {
            input_ |= INPUT_BIT_UP;
        }
        if (input_device_->Held(BUTTON_SHOT)) {
            input_ |= INPUT_BIT_SHOT;
        }
        if (input_device_->Pressed(BUTTON_BOMB)) {
            input_ |= INPUT_BIT_BOMB;
        }
        if (input_device_->Pressed(BUTTON_SPECIAL)) {
            input_ |= INPUT_BIT_SPECIAL;
        }
    }
    // Runs even without a device, so each call records one byte and the log stays in step with the
    // frames.
    CReplayLog::Record(static_cast<BYTE>(input_));
}

void CPlayer::UpdateActions() {
    // A running bomb shuts out everything below: no shots, no special toggle, and the gauge does
    // not drain.
    if (bombs_.IsActive()) {
        animation_mode_ = 2;
        return;
    }
    if (animation_mode_ == 2) {
        animation_mode_ = 0;
        animation_counter_ = 0;
    }
    if ((input_ & INPUT_BIT_BOMB) != 0 && bomb_stock_ > 0) {
        --bomb_stock_;
        PlayVoice(kVoiceBomb);
        // The player's own character, not the settings' one: the control demo flies
        // character 0 whatever was chosen.
        bombs_.Launch(character_);
        cut_in_.Start();
        animation_mode_ = 2;
        animation_counter_ = 0;
        return;
    }
    // The same button switches the mode on and off. Clearing shot_counter_ makes a held shot fire
    // in this very frame.
    if ((input_ & INPUT_BIT_SPECIAL) != 0 && gauge_ >= 1) {
        special_mode_ = special_mode_ != 0 ? 0 : 1;
        if (special_mode_ != 0) {
            PlayVoice(kVoiceSpecial);
            magic_circle_.Show();
            shot_counter_ = 0;
        } else {
            magic_circle_.Hide();
        }
    }
    if ((input_ & INPUT_BIT_SHOT) != 0) {
        // Fires on counts 0, 4, 8 and so on while the button is held; from count 68 each volley
        // also restarts the animation frame.
        if (shot_counter_ % 4 == 0) {
            if (shot_sound_ != nullptr) {
                shot_sound_->Play(false);
            }
            FireShots();
            if (shot_counter_ > 64) {
                animation_frame_ = 0;
            }
        }
        animation_mode_ = 1;
        ++shot_counter_;
    } else {
        animation_mode_ = 0;
        shot_counter_ = 0;
    }
    // Costs one point a frame, including the frame of switching on: with a gauge of 1 the mode
    // starts and ends in the same call.
    if (special_mode_ != 0) {
        --gauge_;
        if (gauge_ <= 0) {
            gauge_ = 0;
            special_mode_ = 0;
            magic_circle_.Hide();
        }
    }
}

void CPlayer::ClampToField() {
    if (position.x < 40.0f) {
        position.x = 40.0f;
    }
    if (position.x > 539.0f) {
        position.x = 539.0f;
    }
    if (position.y < 30.0f) {
        position.y = 30.0f;
    }
    if (position.y > 570.0f) {
        position.y = 570.0f;
    }
}

void CPlayer::PickUpItems() {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = position;
    shape.circleRadii[0] = 12.0f;
    if (!CObjectRegistry::HitTest(KIND_ITEM, &shape, 0x2000)) {
        return;
    }
    // The registry's hit test has left the total gains in the shape; each stock is added and then
    // capped.
    AddScore(static_cast<unsigned>(shape.pickedScore));
    bomb_stock_ += shape.pickedBombs;
    if (bomb_stock_ > kMaxBombs) {
        bomb_stock_ = kMaxBombs;
    }
    Lives += shape.pickedLives;
    if (Lives > kMaxLives) {
        Lives = kMaxLives;
    }
    if (item_sound_ != nullptr) {
        item_sound_->Play(false);
    }
    power_ += shape.pickedPower;
    if (power_ > kMaxPower) {
        power_ = kMaxPower;
    }
    const int old_level = power_level_;
    // One level per ten power: going from 9 to 12 lifts the level from 0 to 1 and starts the
    // effect, while 12 to 15 changes nothing visible.
    power_level_ = power_ / 10;
    if (power_level_ != old_level) {
        power_up_.Start();
    }
}

// Returns true only when a life is lost; a graze feeds the gauge and still returns false. For each
// kind of part the small hit distance is tried before the wide graze one, so a hit never counts as
// a graze of that part. A shape with both polygon and circles can graze twice, for 20 points.
bool CPlayer::HitTest(HitShape* shape) {
    if (!IsActive() || invincible_frames_ != 0 || bombs_.IsActive()) {
        return false;
    }
    const auto graze = [this] {
        if (gauge_ < kMaxGauge) {
            gauge_ += 10;
        }
    };
    if ((shape->flags & SHAPE_POLYGON) != 0) {
        if (HitsPolygon(*shape, 2.0f)) {
            LoseLife();
            return true;
        }
        if (HitsPolygon(*shape, 8.0f)) {
            graze();
        }
    }
    if ((shape->flags & SHAPE_CIRCLES) != 0) {
        if (HitsCircles(*shape, 2.0f)) {
            LoseLife();
            return true;
        }
        if (HitsCircles(*shape, 8.0f)) {
            graze();
        }
    }
    if ((shape->flags & SHAPE_BOX) != 0) {
        // Boxes are tested in whole pixels: at x 100.5 the hit box spans 99 to 101 and the graze
        // box 96 to 104.
        const LONG hx = static_cast<LONG>(position.x - 1.0f);
        const LONG hy = static_cast<LONG>(position.y - 1.0f);
        const RECT hit_box = {hx, hy, hx + 2, hy + 2};
        if (RectsOverlap(hit_box, shape->box)) {
            LoseLife();
            return true;
        }
        const LONG gx = static_cast<LONG>(position.x - 4.0f);
        const LONG gy = static_cast<LONG>(position.y - 4.0f);
        const RECT graze_box = {gx, gy, gx + 8, gy + 8};
        if (RectsOverlap(graze_box, shape->box)) {
            graze();
        }
    }
    return false;
}

void CPlayer::LoseLife() {
    // Never below 0: the HUD indexes its lives picture by it.
    if (Lives > 0) {
        --Lives;
    }
    if (Lives > 0) {
        invincible_frames_ = kInvincibleFrames;
        push_down_frames_ = kPushDownFrames;
        PlayVoice(kVoiceHit);
    } else {
        // Update returns early in this state and would no longer advance the effects or the shots,
        // so they are ended here.
        state = kOutOfLivesState;
        magic_circle_.Hide();
        bombs_.Stop();
        power_up_.Stop();
        cut_in_.Stop();
        CObjectRegistry::VanishBullets(KIND_PLAYER_SHOT, false, false);
    }
    // Cleared by any hit, even one that leaves lives; EnterStage sets it again.
    no_miss_ = 0;
}

void CPlayer::DrawCutIn() {
    cut_in_.Draw();
}

void CPlayer::PlayVoice(int index) {
    CSoundEffect* voice = voices_[static_cast<std::size_t>(index)];
    if (voice != nullptr) {
        voice->Play(false);
    }
}
