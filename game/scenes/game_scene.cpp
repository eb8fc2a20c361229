/*
 * Drives a run from loading to its end, one phase per Run call, with each handler naming the phase
 * to follow. A defeated boss leads through the emblem's fade-out into dialogue, and the dialogue
 * either brings the emblem back for more play or marks the stage clear. A cleared stage goes
 * through result, fade and a loading picture into the next one, or into the ending after the
 * seventh. Run also switches the replay log for the phase about to run and keeps the high score up
 * to date.
 */
#include "game/scenes/game_scene.h"

#include <algorithm>

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/random.h"
#include "game/engine/replay_log.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/background_emblem.h"
#include "game/play/cloud_layer.h"
#include "game/play/enemy_roster.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/play/score.h"
#include "game/play/scroll_layer.h"
#include "game/scenes/scenario_window.h"
#include "platform/win32.h"

namespace {

constexpr std::int32_t kLoadingFrames = 90;
constexpr float kLoadingAlphaStep = 2.8333333f;

} // namespace

CGameScene::CGameScene() : CScene(SCENE_GAME) {}

CGameScene::~CGameScene() {
    Release();
}

bool CGameScene::TakesInput(std::int32_t phase) {
    // The emblem fades move the player and the continue prompt takes the choice: both change
    // the run as play frames do, so a replay must see their input too.
    return phase == GAME_PHASE_PLAY || phase == GAME_PHASE_EMBLEM_IN ||
           phase == GAME_PHASE_EMBLEM_OUT || phase == GAME_PHASE_CONTINUE;
}

// 0 is a stage with no miss and no continue, 1 one with a miss, 2 one with a continue. A continue
// outranks the no-miss flag: true and true give 2.
int CGameScene::ClearMode(bool no_miss, bool continued_this_stage) {
    if (no_miss && !continued_this_stage) {
        return 0;
    }
    return continued_this_stage ? 2 : 1;
}

// Logging is set before the phase runs, from the phase about to run, and stays off in playback. A
// handler's PHASE_FAILED or GAME_PHASE_LEAVE is answered one call later, as SCENE_QUIT or
// next_scene_.
std::int32_t CGameScene::Run() {
    CReplayLog::SetEnabled(TakesInput(phase_) && !playback_);
    if (phase_ == PHASE_FAILED) {
        return SCENE_QUIT;
    }
    if (phase_ == GAME_PHASE_LEAVE) {
        return next_scene_;
    }
    if (phase_ >= GAME_PHASE_LOAD && phase_ < GAME_PHASE_LEAVE) {
        phase_ = RunPhase(phase_);
        // Points also come outside the play frames (the stage bonus, a continue).
        FollowHighScore();
    }
    return SCENE_GAME;
}

// Neither playback nor practice may raise the high score, and equalling it does not count. The
// flag makes Release save the settings.
void CGameScene::FollowHighScore() {
    if (playback_ || CSystemSettings::IsPracticeMode()) {
        return;
    }
    // The score is capped at nine digits, well inside the setting's range.
    const auto score = static_cast<std::int32_t>(GetScore());
    if (score > CSystemSettings::GetHighScore()) {
        CSystemSettings::SetHighScore(score);
        high_score_raised_ = true;
    }
}

std::int32_t CGameScene::RunPhase(std::int32_t phase) {
    switch (phase) {
    case GAME_PHASE_LOAD:
        return Load();
    case GAME_PHASE_PLAY:
        return PlayFrame();
    case GAME_PHASE_PAUSE:
        return PauseMenu();
    case GAME_PHASE_MISS_FADE:
        return MissFade();
    case GAME_PHASE_RESUME_FADE:
        return ResumeFade();
    case GAME_PHASE_CONTINUE:
        return ContinuePrompt();
    case GAME_PHASE_DIALOGUE:
        return Dialogue();
    case GAME_PHASE_GAME_OVER:
        return GameOver();
    case GAME_PHASE_STAGE_END:
        return StageEnd();
    case GAME_PHASE_START_STAGE:
        return StartStage();
    case GAME_PHASE_EMBLEM_IN:
        return EmblemIn();
    case GAME_PHASE_EMBLEM_OUT:
        return EmblemOut();
    case GAME_PHASE_RESULT:
        return ShowResult();
    case GAME_PHASE_SWAP_WALLS:
        return SwapWalls();
    case GAME_PHASE_LOADING_IN:
        return LoadingIn();
    case GAME_PHASE_LOADING:
        return Loading();
    case GAME_PHASE_LOADING_OUT:
        return LoadingOut();
    case GAME_PHASE_ENDING:
        return RunEnding();
    default:
        // A phase without a handler returns itself, so the scene stays where it is.
        return phase;
    }
}

void CGameScene::ReleaseMusic() {
    // By pointer: the cache may already have freed the stream at a scene switch, and a pointer
    // it no longer holds changes nothing.
    CResourceCache::ReleaseMusic(music_);
    music_ = nullptr;
}

void CGameScene::Release() {
    // Runs after the cache has freed everything at a scene switch: nothing the cache owned is
    // dereferenced here, only handed back by pointer.
    ReleaseMusic();
    CEffectList::Clear();
    if (emblem_ != nullptr) {
        // The emblem, the layers and the roster are told to let go before their objects are
        // destroyed. The null checks let the destructor run Release a second time.
        emblem_->Release();
        emblem_.reset();
    }
    scenario_.reset();
    if (cloud_layer_ != nullptr) {
        cloud_layer_->Release();
        cloud_layer_.reset();
    }
    if (scroll_layer_ != nullptr) {
        scroll_layer_->Release();
        scroll_layer_.reset();
    }
    player_.reset();
    if (roster_ != nullptr) {
        roster_->ReleaseAll();
        roster_.reset();
    }
    particle_pool_.Release();
    CObjectRegistry::ClearAll();
    stage_picture_ = nullptr;
    // A new high score is kept as soon as the run is over, not only at the program's end.
    if (high_score_raised_) {
        high_score_raised_ = false;
        CSystemSettings::Save();
    }
}

std::int32_t CGameScene::Load() {
    // The scene object outlives its runs: an ended playback must not end the next run.
    playback_ = CReplayLog::GetMode() != 0;
    replay_ended_ = false;
    continues_left_ = CSystemSettings::GetContinues();
    // In playback this is the recorded start stage, as the replay's loading has already put it
    // into the settings.
    stage_index_ = CSystemSettings::GetStartStage();
    CReplayLog::Rewind();
    std::uint32_t seed = 0;
    if (playback_) {
        // The log was loaded from a replay file: its seed and the settings' start stage that
        // the load set reproduce the recorded run.
        seed = CReplayLog::GetSeed();
    } else {
        seed = timeGetTime();
        CReplayLog::SetStartStage(stage_index_);
        CReplayLog::SetSeed(seed);
    }
    // The generator is seeded before the player and the stage are loaded, so a replay draws the
    // same numbers from the start.
    RandomGenerator.Seed(seed);
    input_ = CInputSystem::GetDevice(0);

    scenario_ = std::make_unique<CScenarioWindow>();
    if (!scenario_->Load(CModulePath().Join("\\senario.pak"))) {
        return PHASE_FAILED;
    }
    player_ = std::make_unique<CPlayer>();
    // In playback the player listens to device 3, while input_ stays on device 0. The viewer can
    // thus still pause or skip without steering the player.
    const int pad = playback_ ? 3 : 0;
    if (playback_) {
        CInputDevice* device = CInputSystem::GetDevice(pad);
        if (device != nullptr) {
            device->SetMode(INPUT_MODE_CODE_PAD_A);
        }
    }
    if (!player_->Load(CSystemSettings::GetCharacter(), pad)) {
        return PHASE_FAILED;
    }
    ResetGameScore();
    no_continue_used_ = 1;
    if (!LoadCommon()) {
        return PHASE_FAILED;
    }
    next_scene_ = SCENE_LOGO;
    return GAME_PHASE_START_STAGE;
}

// The checks after drawing are in order of priority, and the first that holds decides the next
// phase. A cleared stage therefore wins over a defeated boss, and both win over running out of
// lives or pausing in the same frame.
std::int32_t CGameScene::PlayFrame() {
    UpdatePlay();
    DrawPlay();
    if (replay_ended_) {
        return EndPlayback();
    }
    if (stage_clear_ != 0) {
        ReleaseMusic();
        frame_counter_ = 0;
        result_.Start(ClearMode(player_->IsNoMiss(), continued_this_stage_ != 0), boss_frames_);
        return GAME_PHASE_RESULT;
    }
    if (BossState == BOSS_DEFEATED) {
        // Actors stay held through the emblem's fade and the dialogue, until EmblemIn releases
        // them.
        CObjectRegistry::HoldActors();
        fade_alpha_ = 0;
        if (emblem_ != nullptr) {
            emblem_->FadeOut();
        }
        return GAME_PHASE_EMBLEM_OUT;
    }
    // Only play frames with an active boss are counted, so pauses, dialogue and emblem fades add
    // nothing to the time given to the result.
    if (BossState == BOSS_ACTIVE) {
        ++boss_frames_;
    }
    if (dialogue_pending_ != 0) {
        return GAME_PHASE_DIALOGUE;
    }
    if (player_->state == CPlayer::kOutOfLivesState) {
        fade_alpha_ = 0;
        continue_countdown_ = 599;
        return GAME_PHASE_MISS_FADE;
    }
    if (input_ != nullptr && input_->Pressed(BUTTON_PAUSE)) {
        pause_cursor_ = 0;
        return GAME_PHASE_PAUSE;
    }
    return GAME_PHASE_PLAY;
}

// No play update runs here, so the stage stands still behind the text. A step of 0 goes back to
// play by way of the emblem, 1 ends the stage, and any other value keeps the dialogue open.
std::int32_t CGameScene::Dialogue() {
    const int step = scenario_->Step();
    DrawPlay();
    if (step == 0) {
        CObjectRegistry::HoldActors();
        dialogue_pending_ = 0;
        if (emblem_ != nullptr) {
            emblem_->FadeIn();
        }
        return GAME_PHASE_EMBLEM_IN;
    }
    if (step == 1) {
        // The flag is acted on in PlayFrame, so one more play frame passes before the result
        // starts.
        stage_clear_ = 1;
        dialogue_pending_ = 0;
        return GAME_PHASE_PLAY;
    }
    return GAME_PHASE_DIALOGUE;
}

namespace {

// Fading means being in neither resting state. A missing emblem counts as finished, so both emblem
// phases then last a single frame.
bool EmblemFading(const CBackgroundEmblem* emblem) {
    return emblem != nullptr && emblem->state != EMBLEM_HIDDEN && emblem->state != EMBLEM_SHOWN;
}

} // namespace

std::int32_t CGameScene::EmblemIn() {
    UpdatePlay();
    DrawPlay();
    if (replay_ended_) {
        return EndPlayback();
    }
    if (EmblemFading(emblem_.get())) {
        return GAME_PHASE_EMBLEM_IN;
    }
    // Undoes the hold set before the fade. Leaving it out would send play on with the actors still
    // held.
    CObjectRegistry::ReleaseActors();
    return GAME_PHASE_PLAY;
}

std::int32_t CGameScene::EmblemOut() {
    UpdatePlay();
    DrawPlay();
    if (replay_ended_) {
        return EndPlayback();
    }
    if (EmblemFading(emblem_.get())) {
        return GAME_PHASE_EMBLEM_OUT;
    }
    return GAME_PHASE_DIALOGUE;
}

std::int32_t CGameScene::ShowResult() {
    DrawPlay();
    result_.Update();
    result_.Draw();
    if (result_.IsBusy()) {
        return GAME_PHASE_RESULT;
    }
    fade_alpha_ = 0;
    return GAME_PHASE_STAGE_END;
}

// Darkens the result in steps of 4, from 0 to 252 over 64 calls, and on the last of them moves on
// to the next stage.
std::int32_t CGameScene::StageEnd() {
    result_.Draw();
    if (filter_sprite_ != nullptr) {
        filter_sprite_->DrawScaledCentered(400, 300, nullptr, 3.125f, 2.34375f,
                                           static_cast<DWORD>(std::min(fade_alpha_, 255)) << 24);
        filter_sprite_->Flush();
    }
    fade_alpha_ += 4;
    if (fade_alpha_ < 256) {
        return GAME_PHASE_STAGE_END;
    }
    result_.Close();
    // The index counts from 0. Finishing index 6 makes it 7 and opens the ending; finishing index
    // 7 makes it 8 and goes straight to the staff roll.
    ++stage_index_;
    CSystemSettings::SetStageReached(stage_index_);
    if (stage_index_ < 7) {
        return GAME_PHASE_SWAP_WALLS;
    }
    if (stage_index_ == 7) {
        ending_.Reset();
        ReleaseMusic();
        music_ = CResourceCache::PlayMusic(CModulePath().Join("\\bgm\\stage_4.ogg"));
        return GAME_PHASE_ENDING;
    }
    next_scene_ = SCENE_STAFF_ROLL;
    return GAME_PHASE_LEAVE;
}

// Frees the portraits and the old stage picture before loading the next one. The pointer is
// cleared at once, so an index past the table leaves no stale picture behind.
std::int32_t CGameScene::SwapWalls() {
    frame_counter_ = 0;
    scenario_->ReleasePortraits();
    if (CSystemSettings::GetCharacter() == 1) {
        CResourceCache::ReleaseTextureByName(CModulePath().Join("\\bom01.bmp"));
    }
    CResourceCache::ReleaseTexture(stage_picture_);
    stage_picture_ = nullptr;
    const std::size_t wall = static_cast<std::size_t>(stage_index_);
    if (wall >= WALL_PICTURES.size()) {
        return PHASE_FAILED;
    }
    stage_picture_ = CResourceCache::GetTexture(
        CModulePath().Join(std::string("\\") + WALL_PICTURES[wall]), 0, false, false);
    return stage_picture_ != nullptr ? GAME_PHASE_LOADING_IN : PHASE_FAILED;
}

void CGameScene::DrawStagePicture(int alpha) {
    if (stage_picture_ == nullptr) {
        return;
    }
    const RECT whole{0, 0, 800, 600};
    // The clamp keeps an alpha above 255 or below 0 from wrapping round in the top byte.
    stage_picture_->DrawScaledCentered(400, 300, &whole, 1.0f, 1.0f,
                                       static_cast<DWORD>(std::clamp(alpha, 0, 255)) << 24 |
                                           0xFFFFFFu);
    stage_picture_->Flush();
}

void CGameScene::DrawLoadingLabel() {
    if (loading_label_ == nullptr) {
        return;
    }
    const RECT label{0, 0, 256, 64};
    // Four black copies, one pixel off diagonally, outline the white label drawn last at 534, 526.
    constexpr std::array<std::array<int, 2>, 4> kOutline = {
        {{533, 525}, {535, 525}, {533, 527}, {535, 527}}};
    for (const auto& at : kOutline) {
        loading_label_->Draw(at[0], at[1], &label, 0xFF000000u);
    }
    loading_label_->Draw(534, 526, &label, 0xFFFFFFFFu);
    loading_label_->Flush();
}

std::int32_t CGameScene::LoadingIn() {
    ++frame_counter_;
    if (input_ != nullptr && input_->AnyPressed()) {
        // A press jumps to the last frame, so this same call draws the picture at full strength
        // and moves on.
        frame_counter_ = kLoadingFrames;
    }
    DrawStagePicture(static_cast<int>(static_cast<float>(frame_counter_) * kLoadingAlphaStep));
    if (frame_counter_ < kLoadingFrames) {
        return GAME_PHASE_LOADING_IN;
    }
    // The label is drawn one call ahead, so it is already up while Loading runs StartStage within
    // a single call.
    DrawLoadingLabel();
    frame_counter_ = 0;
    return GAME_PHASE_LOADING;
}

std::int32_t CGameScene::Loading() {
    // Only failure matters here. Any other phase StartStage returns is dropped, because the
    // picture must fade out before play begins.
    const std::int32_t started = StartStage();
    if (started == PHASE_FAILED) {
        return PHASE_FAILED;
    }
    frame_counter_ = 0;
    DrawStagePicture(255);
    DrawLoadingLabel();
    return GAME_PHASE_LOADING_OUT;
}

std::int32_t CGameScene::LoadingOut() {
    ++frame_counter_;
    if (input_ != nullptr && input_->AnyPressed()) {
        frame_counter_ = kLoadingFrames;
    }
    // The mirror of LoadingIn: after 45 frames the alpha is 255 - 127.5, drawn as 127. Play is
    // neither updated nor drawn until the fade is over.
    DrawStagePicture(
        static_cast<int>(255.0f - static_cast<float>(frame_counter_) * kLoadingAlphaStep));
    if (frame_counter_ < kLoadingFrames) {
        return GAME_PHASE_LOADING_OUT;
    }
    frame_counter_ = 0;
    return GAME_PHASE_PLAY;
}

std::int32_t CGameScene::RunEnding() {
    const std::int32_t result = ending_.Run();
    if (result == 1) {
        return GAME_PHASE_ENDING;
    }
    if (result != 0) {
        return PHASE_FAILED;
    }
    // A run without a continue goes on to one more stage: stage_index_ is already 7, so SwapWalls
    // loads that picture next. After a continue the run ends with the staff roll.
    if (no_continue_used_ != 0) {
        return GAME_PHASE_SWAP_WALLS;
    }
    ReleaseMusic();
    next_scene_ = SCENE_STAFF_ROLL;
    return GAME_PHASE_LEAVE;
}
