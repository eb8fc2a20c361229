// The game scene's contact with the play field: the pictures of a run, the set-up of a stage
// from its script, and the fixed orders of one play frame's update and drawing.
#include <vector>

#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/background_emblem.h"
#include "game/play/cloud_layer.h"
#include "game/play/enemy_roster.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/play/score.h"
#include "game/play/scroll_layer.h"
#include "game/play/stage_script.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scenario_window.h"

namespace {

constexpr int kBatchQuads = 8192;
constexpr int kParticles = 512;

// The cache keeps ownership of the sprite; callers hold a plain pointer and test it for null.
CSprite* Picture(const char* name, bool colour_key, bool alpha_from_red) {
    return CResourceCache::GetTexture(CModulePath().Join(std::string("\\") + name), 0xFF00FF00u,
                                      colour_key, alpha_from_red);
}

} // namespace

// Each picture is requested only if the one before it loaded, so a failure passes down the chain
// as null and the single test of the last pointer covers them all. scenario_ must already exist.
bool CGameScene::LoadCommon() {
    bullet_sprite_ = Picture("bullet.bmp", false, false);
    laser_sprite_ = bullet_sprite_ != nullptr ? Picture("laser.bmp", false, true) : nullptr;
    item_sprite_ = laser_sprite_ != nullptr ? Picture("item.bmp", true, false) : nullptr;
    filter_sprite_ = item_sprite_ != nullptr ? Picture("filter.bmp", false, true) : nullptr;
    continue_sprite_ = filter_sprite_ != nullptr ? Picture("continue.bmp", false, true) : nullptr;
    game_over_sprite_ =
        continue_sprite_ != nullptr ? Picture("gameover.bmp", false, true) : nullptr;
    hand_sprite_ =
        game_over_sprite_ != nullptr ? Picture("pirella_hand.bmp", false, false) : nullptr;
    loading_label_ = hand_sprite_ != nullptr ? Picture("nowloading.bmp", false, true) : nullptr;
    pause_menu_sprite_ =
        loading_label_ != nullptr ? Picture("pause_menu.bmp", false, true) : nullptr;
    if (pause_menu_sprite_ == nullptr) {
        return false;
    }
    // Bullets and items get large batches because many of their quads are queued before one flush.
    if (!bullet_sprite_->AllocateBatch(kBatchQuads) || !item_sprite_->AllocateBatch(kBatchQuads)) {
        return false;
    }
    laser_sprite_->blendMode = BLEND_ADD;
    stage_picture_ = nullptr;
    return scenario_->LoadTextures() && chain_popup_.Load() && hud_.Load() &&
           pause_overlay_.Load() && CEffectList::LoadTextures(effect_textures_) &&
           particle_pool_.Create(kParticles) && result_.Load();
}

// Replaces the objects of the previous stage with those the script describes. The script has to
// stay loaded until the enemies, background and triggers have been built from it; every exit after
// that point releases it, the failing ones through the lambda.
std::int32_t CGameScene::StartStage() {
    CObjectRegistry::ClearAll();
    CStageScript script;
    ResetStageScore();
    const std::size_t key = static_cast<std::size_t>(stage_index_);
    const auto fail = [&script]() {
        script.Release();
        return PHASE_FAILED;
    };
    // The cast turns a negative index into a huge one, so one comparison rejects both ends: -1 and
    // 11 fail, while 8, 9 and 10 all load "stage5".
    if (key >= STAGE_KEYS.size() || !script.Load(STAGE_KEYS[key])) {
        return fail();
    }
    if (roster_ != nullptr) {
        roster_->ReleaseAll();
    }
    roster_ = std::make_unique<CEnemyRoster>();
    if (!roster_->Init() || !roster_->SpawnStageEnemies(&script)) {
        return fail();
    }
    CEffectList::Clear();
    if (!LoadBackground(script) || !BuildTriggers(script)) {
        return fail();
    }
    player_->EnterStage();
    fade_alpha_ = 0;
    dialogue_pending_ = 0;
    stage_clear_ = 0;
    // Triggers are fired against BossState, so a value left from the last stage must not reach the
    // first frame of this one.
    BossState = BOSS_NONE;
    CChainPopup::Hide();
    boss_frames_ = 0;
    // Cleared for each stage, whereas no_continue_used_ is left alone here and so keeps a continue
    // from an earlier stage on record.
    continued_this_stage_ = 0;
    player_->Release();
    script.Release();
    return GAME_PHASE_PLAY;
}

// Creates all three objects even when the script has no event for them, because UpdatePlay and
// DrawPlay call them without a null test. The first event that fails to load ends the set-up.
bool CGameScene::LoadBackground(const CStageScript& script) {
    std::vector<StageEvent*> events;
    script.Select(STAGE_CAT_CLOUDS, events);
    // Both selections share one list, and the loop tells them apart by category.
    script.Select(STAGE_CAT_LAYER, events);
    if (scroll_layer_ != nullptr) {
        scroll_layer_->Release();
    }
    if (cloud_layer_ != nullptr) {
        cloud_layer_->Release();
    }
    if (emblem_ != nullptr) {
        emblem_->Release();
    }
    scroll_layer_ = std::make_unique<CScrollLayer>();
    cloud_layer_ = std::make_unique<CCloudLayer>();
    emblem_ = std::make_unique<CBackgroundEmblem>();
    for (const StageEvent* event : events) {
        const auto& v = event->value;
        bool loaded = true;
        if (event->category == STAGE_CAT_CLOUDS) {
            loaded = cloud_layer_->Load(SaturatingInt(v[0]), SaturatingInt(v[1]),
                                        SaturatingInt(v[2]), v[3], v[4], SaturatingInt(v[5]));
        } else if (v[0] == 0.0f) {
            Vector3 step;
            step.x = v[3];
            step.y = v[4];
            loaded = scroll_layer_->Load(event->text[1], step, SaturatingInt(v[2]),
                                         SaturatingInt(v[5]), SaturatingInt(v[6]), v[7]);
        } else {
            loaded = emblem_->Load(event->text[1]);
        }
        if (!loaded) {
            return false;
        }
    }
    return true;
}

// Advances the field by one frame. Logged input has to reach the pad before the player updates,
// and removals are applied only after bullets, items and the player have had their turn.
void CGameScene::UpdatePlay() {
    emblem_->Update();
    scroll_layer_->Update();
    cloud_layer_->Update();
    roster_->UpdateAll();
    CObjectRegistry::UpdateBulletsAndItems();
    CEffectList::UpdateAll();
    CChainPopup::Tick();
    // The player reads no input while it enters (the log then takes no byte either).
    if (playback_ && player_->state != CPlayer::kEnteringState && !FeedReplayByte()) {
        // Only a flag is set, so the frame still runs to its end.
        replay_ended_ = true;
    }
    player_->Update();
    TickChain();
    CObjectRegistry::ApplyRemovals();
    // The whole list is offered every frame; Fire decides from the trigger and BossState whether
    // anything happens.
    for (StageTrigger* trigger : triggers_.List()) {
        FireTrigger(*trigger);
    }
    CParticlePool::UpdateAll();
    // Before the drawing, so the HUD shows a passed high score in the same frame.
    FollowHighScore();
}

// Draws back to front and changes no play state, so the pause, fade and prompt phases can call it
// for a still picture.
void CGameScene::DrawPlay() {
    scroll_layer_->Draw();
    cloud_layer_->Draw();
    emblem_->Draw();
    roster_->DrawAll();
    CEffectList::DrawAll(effect_textures_);
    player_->Draw();
    hand_sprite_->Flush();
    laser_sprite_->Flush();
    // The bullet sheet is flushed twice: quads queued so far go beneath the items, those from
    // DrawBulletsAndItems go above them.
    bullet_sprite_->Flush();
    CObjectRegistry::DrawBulletsAndItems();
    item_sprite_->Flush();
    bullet_sprite_->Flush();
    particle_pool_.DrawAll();
    chain_popup_.Draw();
    player_->DrawCutIn();
    CObjectRegistry::DrawEnemyCutIns();
    // Several phases share this drawing, so the window is tied to the phase and not to
    // dialogue_pending_.
    if (phase_ == GAME_PHASE_DIALOGUE) {
        scenario_->Draw();
    }
    // The HUD takes these from globals, so they must be set before it draws.
    HudGaugeRatio = player_->GetGaugeRatio();
    HudBombs = player_->GetBombs();
    hud_.Draw();
}

bool CGameScene::BuildTriggers(const CStageScript& script) {
    return triggers_.Build(script, CSystemSettings::GetCharacter());
}

// Passes the scene as the target, so a trigger acts through the four overrides below.
void CGameScene::FireTrigger(StageTrigger& trigger) {
    sorine::StageTriggers::Fire(trigger, BossState, *this);
}

// The amount is added, not assigned: two triggers of 0.5 raise the scale by 1.0.
void CGameScene::ScaleScroll(float amount) {
    scroll_layer_->scale += amount;
}

void CGameScene::StepScroll(float dx, float dy) {
    scroll_layer_->step.x += dx;
    scroll_layer_->step.y += dy;
}

// Selects the text at once but only raises a flag, so the phase does not change in the middle of
// UpdatePlay.
void CGameScene::OpenDialogue(const std::string& name) {
    scenario_->Select(name, 0);
    dialogue_pending_ = 1;
}

// The old stream is released before the pointer is overwritten, and the music restarts even if the
// path is the same.
void CGameScene::ChangeMusic(const std::string& path) {
    ReleaseMusic();
    music_ = CResourceCache::PlayMusic(CModulePath().Join(path));
}
