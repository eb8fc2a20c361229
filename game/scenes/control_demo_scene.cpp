/*
 * Each Run call carries out one phase, and its handler returns the phase for the next call. While
 * playing, the recorded stream supplies one byte per frame: a nonzero byte sets the buttons of
 * device 3, which the player was loaded with, and a zero byte opens the next caption script. The
 * stage is drawn but not updated while a caption shows, and some captions leave items or enemies
 * behind for the play frames that follow. The closing fade is reached by a key, by the end of the
 * stream or after the last caption. Load borrows the global score counters and Release gives them
 * back.
 */
#include "game/scenes/control_demo_scene.h"

#include <algorithm>
#include <string>

#include "game/cast/small_enemy_kinds.h"
#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/play/chain_popup.h"
#include "game/play/enemy_roster.h"
#include "game/play/item.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/play/score.h"
#include "game/scenes/scenario_window.h"
#include "game/scenes/scene_phase.h"
#include "platform/win32.h"

namespace {

constexpr int kBatchQuads = 8192;
constexpr int kPlayerCharacter = 0;
constexpr int kDemoDevice = 3;

constexpr Vector3 kStart{289.0f, 0.0f, -32.0f};
constexpr Vector3 kTarget{289.0f, 0.0f, 160.0f};
constexpr Vector3 kExit{289.0f, 0.0f, -32.0f};
constexpr Vector3 kItemPoint{289.0f, 0.0f, 400.0f};

// Bits of the stream's input byte and the buttons of device 3 they hold.
struct ButtonBit {
    std::uint8_t bit;
    int button;
};
// A byte may hold several buttons: 20 is 16 + 4, shot and left together. Bit 128 has no button
// here, so a byte of 128 is a frame with nothing held, whereas 0 is a caption mark.
constexpr std::array<ButtonBit, 7> kButtonBits = {{{4, BUTTON_LEFT},
                                                   {1, BUTTON_RIGHT},
                                                   {2, BUTTON_DOWN},
                                                   {8, BUTTON_UP},
                                                   {16, BUTTON_SHOT},
                                                   {32, BUTTON_BOMB},
                                                   {64, BUTTON_SPECIAL}}};

// The three enemies of the full-gauge scene: x offset from the points and entry delay.
struct Wave {
    float dx;
    int delay;
};
// With the points at x 289 this gives an enemy at 289 at once, one at 169 after a delay of 30 and
// one at 409 after 60.
constexpr std::array<Wave, 3> kThreeEnemies = {{{0.0f, 0}, {-120.0f, 30}, {120.0f, 60}}};

CSprite* Picture(const char* name, bool colour_key, bool alpha_from_red) {
    return CResourceCache::GetTexture(CModulePath().Join(std::string("\\") + name), 0xFF00FF00u,
                                      colour_key, alpha_from_red);
}

Vector3 ShiftedX(const Vector3& point, float dx) {
    Vector3 shifted = point;
    shifted.x += dx;
    return shifted;
}

// The pointer form of dynamic_cast answers null both for a null holder and for a holder of another
// kind, so callers need only the one null check.
template <class Kind> Kind* DemoKind(const CEnemyRoster& roster, int spawn_type) {
    auto* held = dynamic_cast<sorine::RosterKindOf<Kind>*>(roster.KindOf(spawn_type));
    return held != nullptr ? &held->Get() : nullptr;
}

} // namespace

CControlDemoScene::CControlDemoScene() : CScene(SCENE_CONTROL_DEMO) {}

// Release may already have run by now. A second pass finds the pointers and the saved counters
// empty and changes nothing there.
CControlDemoScene::~CControlDemoScene() {
    Release();
}

const CItem* CControlDemoScene::Item(int index) const {
    if (items_ == nullptr || index < 0 || index >= kItems) {
        return nullptr;
    }
    return &items_[static_cast<std::size_t>(index)];
}

// A phase returned by a handler is acted on in the next call, so a failed load still answers
// SCENE_CONTROL_DEMO once before SCENE_QUIT.
std::int32_t CControlDemoScene::Run() {
    switch (phase_) {
    case PHASE_FAILED:
        return SCENE_QUIT;
    case kPhaseLeave:
        return SCENE_LOGO;
    case kPhaseLoad:
        phase_ = Load();
        break;
    case kPhasePlay:
        phase_ = PlayFrame();
        break;
    case kPhaseCaption:
        phase_ = Caption();
        break;
    case kPhaseClosingFade:
        phase_ = ClosingFade();
        break;
    default:
        break;
    }
    return SCENE_CONTROL_DEMO;
}

void CControlDemoScene::Release() {
    // The pictures belong to the resource cache, which may have freed them already at the
    // scene switch: they are only forgotten here.
    CEffectList::Clear();
    items_.reset();
    demo_data_.clear();
    demo_data_.shrink_to_fit();
    chain_popup_.reset();
    scenario_.reset();
    player_.reset();
    if (roster_ != nullptr) {
        roster_->ReleaseAll();
        roster_.reset();
    }
    // The player, the items and the enemies registered themselves; none of them is left.
    CObjectRegistry::ClearAll();
    // Emptying the optional after the restore keeps a later Release from writing these old
    // counters over newer ones.
    if (saved_counters_) {
        RestoreScoreCounters(*saved_counters_);
        saved_counters_.reset();
    }
    bullet_sprite_ = nullptr;
    item_sprite_ = nullptr;
    filter_sprite_ = nullptr;
    continue_sprite_ = nullptr;
    game_over_sprite_ = nullptr;
}

// Each picture is asked for only if the one before it was found, so a non-null last pointer proves
// all five. That is why the return line may use the bullet and item sprites without testing them.
bool CControlDemoScene::LoadPictures() {
    bullet_sprite_ = Picture("bullet.bmp", false, false);
    item_sprite_ = bullet_sprite_ != nullptr ? Picture("item.bmp", true, false) : nullptr;
    filter_sprite_ = item_sprite_ != nullptr ? Picture("filter.bmp", false, true) : nullptr;
    continue_sprite_ = filter_sprite_ != nullptr ? Picture("continue.bmp", false, true) : nullptr;
    game_over_sprite_ =
        continue_sprite_ != nullptr ? Picture("gameover.bmp", false, true) : nullptr;
    return game_over_sprite_ != nullptr && bullet_sprite_->AllocateBatch(kBatchQuads) &&
           item_sprite_->AllocateBatch(kBatchQuads);
}

// Reads the whole stream into demo_data_, or leaves it empty and answers false. An empty file, a
// size that needs more than 32 bits and a short read all count as failures.
bool CControlDemoScene::ReadDemoData() {
    demo_data_.clear();
    HANDLE file = CreateFileA(CModulePath().Join("\\ctrldemo.bin").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    bool ok = size != INVALID_FILE_SIZE && size != 0 && high == 0;
    if (ok) {
        demo_data_.assign(size, 0);
        DWORD read = 0;
        ok = ReadFile(file, demo_data_.data(), size, &read, nullptr) != 0 && read == size;
    }
    CloseHandle(file);
    if (!ok) {
        demo_data_.clear();
    }
    return ok;
}

// Does all the loading in one call. A failure returns at once and leaves what was already made to
// Release.
std::int32_t CControlDemoScene::Load() {
    CObjectRegistry::ClearAll();
    // The demo counts from zero, whatever the last game scored, and leaves the game's
    // counters as it found them (Release).
    if (!saved_counters_) {
        saved_counters_ = SaveScoreCounters();
    }
    ResetGameScore();
    ResetStageScore();
    CChainPopup::Hide();
    if (!LoadPictures()) {
        return PHASE_FAILED;
    }
    roster_ = std::make_unique<CEnemyRoster>();
    if (!roster_->Init() || !CEffectList::LoadTextures(effect_textures_)) {
        return PHASE_FAILED;
    }
    player_ = std::make_unique<CPlayer>();
    if (!player_->Load(kPlayerCharacter, kDemoDevice)) {
        return PHASE_FAILED;
    }
    player_->EnterStage();
    if (!hud_.Load()) {
        return PHASE_FAILED;
    }
    scenario_ = std::make_unique<CScenarioWindow>();
    if (!scenario_->Load(CModulePath().Join("\\senario.pak"))) {
        return PHASE_FAILED;
    }
    chain_popup_ = std::make_unique<CChainPopup>();
    if (!chain_popup_->Load() || !ReadDemoData()) {
        return PHASE_FAILED;
    }
    items_ = std::make_unique<CItem[]>(kItems);
    for (int i = 0; i < kItems; ++i) {
        if (!items_[static_cast<std::size_t>(i)].Load()) {
            return PHASE_FAILED;
        }
    }
    // These are the two kinds that StageAfterCaption spawns after captions 4 and 5.
    if (!roster_->EnsureKindLoaded(SPAWN_ENEMY01C) || !roster_->EnsureKindLoaded(SPAWN_ENEMY01D)) {
        return PHASE_FAILED;
    }
    input_ = CInputSystem::GetDevice(0);
    demo_input_ = CInputSystem::GetDevice(kDemoDevice);
    fade_counter_ = 0;
    position_ = 0;
    caption_index_ = 0;
    caption_wait_ = 0;
    return kPhasePlay;
}

// Removals are applied last, once the enemies, bullets, items, effects and player have had their
// update for this frame.
void CControlDemoScene::Update() {
    roster_->UpdateAll();
    CObjectRegistry::UpdateBulletsAndItems();
    CEffectList::UpdateAll();
    CChainPopup::Tick();
    player_->Update();
    TickChain();
    CObjectRegistry::ApplyRemovals();
}

void CControlDemoScene::Draw(bool with_captions) {
    // The field is left black: the demo has no background.
    roster_->DrawAll();
    CEffectList::DrawAll(effect_textures_);
    player_->Draw();
    // The flushes set the layers: what the bullet sprite holds so far goes out before the items,
    // and at the end the item batch goes out before the bullet batch.
    bullet_sprite_->Flush();
    CObjectRegistry::DrawBulletsAndItems();
    item_sprite_->Flush();
    bullet_sprite_->Flush();
    chain_popup_->Draw();
    if (with_captions) {
        scenario_->Draw();
    }
    // The HUD takes no arguments, so the gauge and bomb values are refreshed in these globals just
    // before it draws.
    HudGaugeRatio = player_->GetGaugeRatio();
    HudBombs = player_->GetBombs();
    hud_.Draw();
}

// Writes all seven buttons for every byte, so a button missing from the byte is let go and nothing
// stays held from the byte before.
void CControlDemoScene::SetButtons(std::uint8_t input) {
    if (demo_input_ == nullptr) {
        return;
    }
    for (const ButtonBit& b : kButtonBits) {
        demo_input_->SetPadButton(b.button, (input & b.bit) != 0 ? 1 : 0);
    }
}

// The update runs with the buttons set by the previous call, so a byte read here acts one frame
// later. For the bytes 16, 16, 0 the shot button is held for two updates, then released as the
// caption opens.
std::int32_t CControlDemoScene::PlayFrame() {
    const bool key = input_ != nullptr && input_->AnyPressed();
    Update();
    Draw(false);
    // A stream cut short, or one with a caption mark beyond the six scripts, ends the demo
    // rather than reading past its end or opening a caption that does not exist.
    if (key || position_ >= demo_data_.size()) {
        fade_counter_ = 0;
        return kPhaseClosingFade;
    }
    const std::uint8_t input = demo_data_[position_];
    SetButtons(input);
    if (input != 0) {
        ++position_;
        return kPhasePlay;
    }
    if (caption_index_ >= kCaptions) {
        fade_counter_ = 0;
        return kPhaseClosingFade;
    }
    scenario_->Select(kCaptionScripts[static_cast<std::size_t>(caption_index_)], 0);
    // From here on the index is the 1-based number of the caption on screen, which is what
    // StageAfterCaption expects. Stepping past the mark lets play resume at the byte after it.
    ++caption_index_;
    ++position_;
    caption_wait_ = 0;
    return kPhaseCaption;
}

// A step of 2 keeps the caption open, 1 returns to play with nothing staged, and any other value
// lets StageAfterCaption choose. A key overrides all of these.
std::int32_t CControlDemoScene::Caption() {
    const bool key = input_ != nullptr && input_->AnyPressed();
    const int step = scenario_->Step();
    Draw(true);
    if (key) {
        fade_counter_ = 0;
        return kPhaseClosingFade;
    }
    // Only consecutive waiting frames count. The counter goes back to zero otherwise, so each wait
    // within a script gets its full 120 frames.
    if (scenario_->GetState() == SCENARIO_WAIT_KEY) {
        if (++caption_wait_ >= kCaptionWaitFrames) {
            scenario_->Resume();
            caption_wait_ = 0;
        }
    } else {
        caption_wait_ = 0;
    }
    if (step == 2) {
        return kPhaseCaption;
    }
    // The order matters: on a step of 1 the short circuit skips StageAfterCaption, which would
    // spawn things.
    if (step == 1 || StageAfterCaption(caption_index_)) {
        return kPhasePlay;
    }
    fade_counter_ = 0;
    return kPhaseClosingFade;
}

// Captions 1 and 2 stage nothing and play goes on. Caption 6 equals kCaptions and ends the demo.
bool CControlDemoScene::StageAfterCaption(int caption) {
    switch (caption) {
    case 3:
        for (int i = 0; i < kItems; ++i) {
            items_[static_cast<std::size_t>(i)].Spawn(kItemPoint, Vector3{}, ITEM_POWER);
        }
        return true;
    case 4:
        // Without the kind no enemy appears, but the demo still goes on.
        if (CEnemy01CKind* kind = DemoKind<CEnemy01CKind>(*roster_, SPAWN_ENEMY01C)) {
            kind->Spawn(kStart, kTarget, kExit, 0);
        }
        return true;
    case 5:
        player_->FillGauge();
        SpawnDemoEnemies();
        return true;
    case kCaptions:
        return false;
    default:
        return true;
    }
}

void CControlDemoScene::SpawnDemoEnemies() {
    CEnemy01DKind* kind = DemoKind<CEnemy01DKind>(*roster_, SPAWN_ENEMY01D);
    if (kind == nullptr) {
        return;
    }
    // Start, target and exit are shifted alike, so each enemy keeps to its own column.
    for (const Wave& wave : kThreeEnemies) {
        kind->Spawn(ShiftedX(kStart, wave.dx), ShiftedX(kTarget, wave.dx),
                    ShiftedX(kExit, wave.dx), wave.delay);
    }
}

std::int32_t CControlDemoScene::ClosingFade() {
    Update();
    Draw(false);
    // The filter is drawn as its 256 x 256 cell, which the scales stretch over the screen.
    const RECT cell{0, 0, 256, 256};
    // 256 x 3.125 is 800 and 256 x 2.34375 is 600. The alpha drawn climbs 0, 4, ... 252, so the
    // fade takes 64 calls, with the stage still moving beneath it.
    filter_sprite_->DrawScaledCentered(400, 300, &cell, 3.125f, 2.34375f,
                                       static_cast<DWORD>(std::min(fade_counter_, 255)) << 24);
    filter_sprite_->Flush();
    fade_counter_ += 4;
    return fade_counter_ < 256 ? kPhaseClosingFade : kPhaseLeave;
}
