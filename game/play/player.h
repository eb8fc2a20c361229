// The heroine on the play field: reads and records one input byte a frame, moves, shoots,
// bombs, switches the special mode, grazes bullets to fill its gauge, picks up items and loses
// lives when hit. The game scene owns it; enemies find it through the registry.
#pragma once

#include <array>
#include <cstdint>

#include "game/play/bomb.h"
#include "game/play/cut_in.h"
#include "game/play/game_object.h"
#include "game/play/player_magic_circle.h"
#include "game/play/player_tables.h"
#include "game/play/power_up_effect.h"

class CBulletPool;
class CInputDevice;
class CSoundEffect;
class CSprite;
struct HitShape;

using sorine::play::INPUT_BIT_BOMB;
using sorine::play::INPUT_BIT_DOWN;
using sorine::play::INPUT_BIT_LEFT;
using sorine::play::INPUT_BIT_RIGHT;
using sorine::play::INPUT_BIT_SHOT;
using sorine::play::INPUT_BIT_SPECIAL;
using sorine::play::INPUT_BIT_UP;

class CPlayer : public CGameObject {
public:
    static constexpr int kOutOfLivesState = 0;
    static constexpr int kEnteringState = 2;
    static constexpr int kPlayingState = 3;
    static constexpr int kShotPoolSize = 512;
    static constexpr int kMaxGauge = 600;
    static constexpr int kMaxPower = 60;
    static constexpr int kMaxBombs = 5;
    static constexpr int kMaxLives = 3;
    static constexpr int kInvincibleFrames = 120;

    CPlayer();
    ~CPlayer() override;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Character 0 or 1; device 0 in play, 3 in the control demo. False at the first missing
    // picture or voice or a failed pool; on success the player is reset with an empty gauge.
    bool Load(int character, int input_device_index);
    bool LoadResources(int character);
    // New game or continue.
    void Reset();
    // Start of every stage: lives, bombs, power and gauge carry over.
    void EnterStage();

    void Update() override;
    void Draw() override;
    // Hit by an enemy bullet, laser or body: within 2 pixels a life is lost, within 8 a graze.
    bool HitTest(HitShape* shape) override;
    void LoseLife();
    void DrawCutIn();

    int GetBombs() const { return bomb_stock_; }
    float GetGaugeRatio() const { return static_cast<float>(gauge_) * 0.0016666667f; }
    void FillGauge() { gauge_ = kMaxGauge; }

    int GetCharacter() const { return character_; }
    int GetInput() const { return input_; }
    int GetGauge() const { return gauge_; }
    int GetPower() const { return power_; }
    int GetPowerLevel() const { return power_level_; }
    int GetLean() const { return lean_; }
    int GetAnimationMode() const { return animation_mode_; }
    int GetAnimationCounter() const { return animation_counter_; }
    int GetAnimationFrame() const { return animation_frame_; }
    int GetShotCounter() const { return shot_counter_; }
    int GetInvincibleFrames() const { return invincible_frames_; }
    int GetPushDownFrames() const { return push_down_frames_; }
    bool IsSpecialMode() const { return special_mode_ != 0; }
    bool IsNoMiss() const { return no_miss_ != 0; }
    float GetEntrySpeed() const { return entry_speed_; }
    CBulletPool* GetShotPool() const { return shot_pool_; }
    CSoundEffect* GetVoice(int index) const { return voices_[static_cast<std::size_t>(index)]; }
    const CBombSet& GetBombSet() const { return bombs_; }
    const CPlayerMagicCircle& GetMagicCircle() const { return magic_circle_; }
    const CPowerUpEffect& GetPowerUpEffect() const { return power_up_; }
    const CCutIn& GetCutIn() const { return cut_in_; }
    // The sheet cell of the current animation mode and frame.
    RECT GetFrameRect() const;
    // Movement speed for this frame's input.
    float GetSpeed() const;

private:
    void ReadInput();
    void UpdateActions();
    void ClampToField();
    void PickUpItems();
    void FireShots();
    void FireShotsCharacter0();
    void FireShotsCharacter1();
    void FireMainShots(int character);
    RECT FrameRectIdle() const;
    RECT FrameRectShoot() const;
    RECT FrameRectBomb() const;
    void PlayVoice(int index);

    CSprite* sprite_ = nullptr;
    CSprite* hit_marker_ = nullptr;
    int input_device_index_ = 0;
    CInputDevice* input_device_ = nullptr;
    std::uint16_t input_ = 0;
    CBulletPool* shot_pool_ = nullptr;
    CPlayerMagicCircle magic_circle_;
    CBombSet bombs_;
    int character_ = 0;
    int animation_frame_ = 0;
    int shot_counter_ = 0;
    int invincible_frames_ = 0;
    int push_down_frames_ = 0;
    int lean_ = 0;
    std::uint8_t special_mode_ = 0;
    float entry_speed_ = 0.0f;
    CSoundEffect* shot_sound_ = nullptr;
    CSoundEffect* item_sound_ = nullptr;
    std::array<CSoundEffect*, 5> voices_{};
    int animation_mode_ = 0;
    CPowerUpEffect power_up_;
    CCutIn cut_in_;
    int animation_counter_ = 0;
    std::uint8_t no_miss_ = 0;
    int power_level_ = 0;
    int power_ = 0;
    int bomb_stock_ = 0;
    int gauge_ = 0;
};
