// The control demo: heroine 0 flies on an empty field, steered through input device 3 by the
// recorded stream of ctrldemo.bin, while captions explain the controls and small scenes are
// staged between them (items, one enemy, three enemies with a full gauge). Any key of device
// 0 ends it; it leaves to the logo.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/engine/scene.h"
#include "game/play/effect_list.h"
#include "game/play/hud.h"
#include "game/play/score.h"

class CChainPopup;
class CEnemyRoster;
class CInputDevice;
class CItem;
class CPlayer;
class CScenarioWindow;
class CSprite;

class CControlDemoScene : public CScene {
public:
    static constexpr std::int32_t kPhaseLoad = 0;
    static constexpr std::int32_t kPhasePlay = 1;
    static constexpr std::int32_t kPhaseCaption = 6;
    static constexpr std::int32_t kPhaseClosingFade = 8;
    static constexpr std::int32_t kPhaseLeave = 9;

    static constexpr int kCaptions = 6;
    static constexpr int kItems = 10;
    // Frames a caption text waits for a key before it goes on by itself.
    static constexpr int kCaptionWaitFrames = 120;
    static constexpr std::array<const char*, kCaptions> kCaptionScripts = {
        "ctrldemo1_1.txt", "ctrldemo1_2.txt", "ctrldemo1_3.txt",
        "ctrldemo1_4.txt", "ctrldemo1_5.txt", "ctrldemo1_6.txt"};

    CControlDemoScene();
    ~CControlDemoScene() override;

    void Release() override;
    std::int32_t Run() override;

    // Read-outs for tests.
    CPlayer* Player() const { return player_.get(); }
    CEnemyRoster* Roster() const { return roster_.get(); }
    CScenarioWindow* Scenario() const { return scenario_.get(); }
    const CItem* Item(int index) const;
    int FadeCounter() const { return fade_counter_; }
    std::size_t Position() const { return position_; }
    std::size_t DemoSize() const { return demo_data_.size(); }
    int CaptionIndex() const { return caption_index_; }
    int CaptionWait() const { return caption_wait_; }

private:
    std::int32_t Load();
    std::int32_t PlayFrame();
    std::int32_t Caption();
    std::int32_t ClosingFade();

    bool LoadPictures();
    bool ReadDemoData();
    void Update();
    void Draw(bool with_captions);
    // Hands the stream's byte to device 3's buttons for the next update.
    void SetButtons(std::uint8_t input);
    // The scene that follows the caption just ended; false when the demo ends there.
    bool StageAfterCaption(int caption);
    void SpawnDemoEnemies();

    CSprite* bullet_sprite_ = nullptr;
    CSprite* item_sprite_ = nullptr;
    CSprite* filter_sprite_ = nullptr;
    CSprite* continue_sprite_ = nullptr;
    CSprite* game_over_sprite_ = nullptr;
    std::unique_ptr<CEnemyRoster> roster_;
    std::unique_ptr<CPlayer> player_;
    CEffectList::Textures effect_textures_{};
    std::unique_ptr<CScenarioWindow> scenario_;
    std::unique_ptr<CChainPopup> chain_popup_;
    CHud hud_;
    int fade_counter_ = 0;
    std::vector<std::uint8_t> demo_data_;
    std::size_t position_ = 0;
    int caption_index_ = 0;
    std::unique_ptr<CItem[]> items_;
    int caption_wait_ = 0;
    CInputDevice* input_ = nullptr;
    CInputDevice* demo_input_ = nullptr;
    // The counters the demo found, given back when it is released.
    std::optional<ScoreCounters> saved_counters_;
};
