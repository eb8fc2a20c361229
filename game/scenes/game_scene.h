// The game scene: a whole run from the start stage to the staff roll. It owns the stage
// objects, the shared game pictures, the triggers, the dialogue window, the result screen and
// the pause overlay, and plays them through one phase machine, one phase handler a frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/engine/scene.h"
#include "game/play/chain_popup.h"
#include "game/play/effect_list.h"
#include "game/play/hud.h"
#include "game/play/particle_pool.h"
#include "game/scenes/ending.h"
#include "game/scenes/pause_overlay.h"
#include "game/scenes/result_screen.h"
#include "game/scenes/scene_phase.h"
#include "game/scenes/stage_triggers.h"

class CBackgroundEmblem;
class CCloudLayer;
class CEnemyRoster;
class CInputDevice;
class CPlayer;
class CScenarioWindow;
class CScrollLayer;
class CSprite;
class CStageScript;
class CStreamingSound;

constexpr std::int32_t GAME_PHASE_LOAD = 0;
constexpr std::int32_t GAME_PHASE_PLAY = 1;
constexpr std::int32_t GAME_PHASE_PAUSE = 2;
constexpr std::int32_t GAME_PHASE_MISS_FADE = 3;
constexpr std::int32_t GAME_PHASE_RESUME_FADE = 4;
constexpr std::int32_t GAME_PHASE_CONTINUE = 5;
constexpr std::int32_t GAME_PHASE_DIALOGUE = 6;
constexpr std::int32_t GAME_PHASE_GAME_OVER = 7;
constexpr std::int32_t GAME_PHASE_STAGE_END = 8;
constexpr std::int32_t GAME_PHASE_START_STAGE = 9;
constexpr std::int32_t GAME_PHASE_EMBLEM_IN = 10;
constexpr std::int32_t GAME_PHASE_EMBLEM_OUT = 11;
constexpr std::int32_t GAME_PHASE_RESULT = 12;
constexpr std::int32_t GAME_PHASE_SWAP_WALLS = 13;
constexpr std::int32_t GAME_PHASE_LOADING_IN = 14;
constexpr std::int32_t GAME_PHASE_LOADING = 15;
constexpr std::int32_t GAME_PHASE_LOADING_OUT = 16;
constexpr std::int32_t GAME_PHASE_ENDING = 17;
constexpr std::int32_t GAME_PHASE_LEAVE = 18;
static_assert(PHASE_FAILED < GAME_PHASE_LOAD || PHASE_FAILED > GAME_PHASE_LEAVE,
              "the failed phase must not be one the machine runs");

constexpr std::array<const char*, 11> STAGE_KEYS = {"odra",    "pirelle",  "morkel",     "talvenn",
                                                    "knights", "aldwenby", "tomeofveil", "sefa",
                                                    "stage5",  "stage5",   "stage5"};
constexpr std::array<const char*, 10> WALL_PICTURES = {
    "",           "kabe01.bmp", "kabe02.bmp", "kabe03.bmp", "kabe04.bmp",
    "kabe05.bmp", "kabe06.bmp", "kabe07.bmp", "kabe02.bmp", "kabe03.bmp"};

class CGameScene : public CScene, private sorine::TriggerTarget {
public:
    CGameScene();
    ~CGameScene() override;

    void Release() override;
    std::int32_t Run() override;

    // The phases whose input changes the run: their frames take one byte of the replay log.
    static bool TakesInput(std::int32_t phase);

    // Read-outs for tests and tools.
    CPlayer* Player() const { return player_.get(); }
    CScenarioWindow* Scenario() const { return scenario_.get(); }
    CScrollLayer* Scroll() const { return scroll_layer_.get(); }
    const CResultScreen& Result() const { return result_; }
    const sorine::StageTriggers& Triggers() const { return triggers_; }
    const CPauseOverlay& Overlay() const { return pause_overlay_; }
    CStreamingSound* Music() const { return music_; }
    const CEnding& Ending() const { return ending_; }
    std::int32_t StageIndex() const { return stage_index_; }
    std::int32_t ContinuesLeft() const { return continues_left_; }
    std::int32_t ContinueCountdown() const { return continue_countdown_; }
    std::int32_t FadeAlpha() const { return fade_alpha_; }
    std::int32_t PauseCursor() const { return pause_cursor_; }
    std::int32_t NextScene() const { return next_scene_; }
    std::uint32_t BossFrames() const { return boss_frames_; }
    bool NoContinueUsed() const { return no_continue_used_ != 0; }
    bool ContinuedThisStage() const { return continued_this_stage_ != 0; }
    bool DialoguePending() const { return dialogue_pending_ != 0; }
    bool IsPlayback() const { return playback_; }
    // The big digit the continue prompt shows for a countdown value.
    static int ContinueDigit(std::int32_t countdown) { return countdown / 60; }
    // Clear mode of the result screen.
    static int ClearMode(bool no_miss, bool continued_this_stage);

private:
    std::int32_t RunPhase(std::int32_t phase);

    // Handlers, each answering the next phase.
    std::int32_t Load();
    std::int32_t PlayFrame();
    std::int32_t PauseMenu();
    std::int32_t MissFade();
    std::int32_t ResumeFade();
    std::int32_t ContinuePrompt();
    std::int32_t Dialogue();
    std::int32_t GameOver();
    std::int32_t StageEnd();
    std::int32_t StartStage();
    std::int32_t EmblemIn();
    std::int32_t EmblemOut();
    std::int32_t ShowResult();
    std::int32_t SwapWalls();
    std::int32_t LoadingIn();
    std::int32_t Loading();
    std::int32_t LoadingOut();
    std::int32_t RunEnding();

    bool LoadCommon();
    bool LoadBackground(const CStageScript& script);
    void UpdatePlay();
    void DrawPlay();
    bool BuildTriggers(const CStageScript& script);
    void FireTrigger(StageTrigger& trigger);

    // sorine::TriggerTarget
    void ScaleScroll(float amount) override;
    void StepScroll(float dx, float dy) override;
    void OpenDialogue(const std::string& name) override;
    void ChangeMusic(const std::string& path) override;

    void ReleaseMusic();
    void DrawFieldFilter(DWORD colour);
    void DrawStagePicture(int alpha);
    void DrawLoadingLabel();
    // Playback: hands the next logged byte to the player's pad before it reads; false once the
    // log is exhausted.
    bool FeedReplayByte();
    // The continue choice of this frame, recorded or played back.
    bool ContinueChosen();
    std::int32_t EndPlayback();
    // The high score follows the run's score once it passes it; practice runs and playback
    // leave it alone.
    void FollowHighScore();

    CStreamingSound* music_ = nullptr;
    std::unique_ptr<CScrollLayer> scroll_layer_;
    CSprite* bullet_sprite_ = nullptr;
    CSprite* laser_sprite_ = nullptr;
    CSprite* item_sprite_ = nullptr;
    CSprite* filter_sprite_ = nullptr;
    CSprite* continue_sprite_ = nullptr;
    CSprite* game_over_sprite_ = nullptr;
    CSprite* hand_sprite_ = nullptr;
    CSprite* loading_label_ = nullptr;
    CSprite* stage_picture_ = nullptr;
    CSprite* pause_menu_sprite_ = nullptr;
    std::unique_ptr<CEnemyRoster> roster_;
    std::unique_ptr<CPlayer> player_;
    CEffectList::Textures effect_textures_{};
    std::unique_ptr<CCloudLayer> cloud_layer_;
    CResultScreen result_;
    sorine::StageTriggers triggers_;
    std::unique_ptr<CScenarioWindow> scenario_;
    CChainPopup chain_popup_;
    std::unique_ptr<CBackgroundEmblem> emblem_;
    CHud hud_;
    CPauseOverlay pause_overlay_;
    std::int32_t frame_counter_ = 0;
    std::int32_t fade_alpha_ = 0;
    std::int32_t continue_countdown_ = 0;
    std::int32_t continues_left_ = 0;
    std::uint8_t dialogue_pending_ = 0;
    std::uint8_t stage_clear_ = 0;
    std::int32_t stage_index_ = 0;
    CParticlePool particle_pool_;
    std::uint8_t no_continue_used_ = 1;
    std::uint8_t continued_this_stage_ = 0;
    std::uint32_t boss_frames_ = 0;
    std::int32_t next_scene_ = SCENE_LOGO;
    CEnding ending_;
    std::int32_t pause_cursor_ = 0;
    CInputDevice* input_ = nullptr;
    bool playback_ = false;
    bool replay_ended_ = false;
    bool high_score_raised_ = false;
};
