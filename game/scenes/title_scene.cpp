/*
 * Runs the title screen: a fade-in, a main menu with level, stage and option menus, and a fade-out
 * that ends in the scene stored in next_scene_. Run does one phase step per call; the menu phases
 * draw first, read the buttons next and return the phase for the following call. Code that starts
 * the fade-out sets next_scene_ beforehand. main_cursor_ keeps its value in the sub-menus, which
 * share sub_cursor_ among themselves, so whoever opens one sets that cursor first.
 */
#include "game/scenes/title_scene.h"

#include <algorithm>
#include <array>

#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/replay_log.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/scenes/scene_phase.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFFFFu;
constexpr DWORD kGrey = 0xFF808080u;
constexpr int kMenuTop = 420;
constexpr int kRow = 16;
constexpr int kLevels = 7;
constexpr int kOptionRows = 5;
constexpr int kMaxVolume = 10;
constexpr int kMaxContinues = 9;
constexpr RECT kTitleSource{0, 0, 556, 413};

// Picture row of each drawn main-menu row: the five items, then a row that is always grey.
// Row 2 of the picture is never shown.
constexpr std::array<int, 6> kMainMenuPictureRows = {0, 1, 3, 4, 5, 6};

enum OptionRow { kMusicRow, kEffectRow, kVoiceRow, kHitMarkerRow, kContinuesRow };

// Handles one step past either end, which is as far as one call's buttons move a cursor: with 5
// rows, -1 gives 4 and 5 gives 0.
int Wrap(int value, int rows) {
    if (value < 0) {
        return rows - 1;
    }
    return value >= rows ? 0 : value;
}

RECT Row(int row, int width) {
    return RECT{0, kRow * row, width, kRow * row + kRow};
}

// With no device nothing counts as pressed, so the main menu simply idles on to the control demo.
bool Pressed(CInputDevice* input, int button) {
    return input != nullptr && input->Pressed(button);
}

} // namespace

void CTitleScene::Release() {
    // Only the music and sounds are handed back here; the texture pointers stay set until Load
    // replaces them.
    CResourceCache::ReleaseMusic(music_);
    CResourceCache::ReleaseSoundEffect(decision_);
    CResourceCache::ReleaseSoundEffect(cancel_);
    CResourceCache::ReleaseSoundEffect(cursor_);
    music_ = nullptr;
    decision_ = nullptr;
    cancel_ = nullptr;
    cursor_ = nullptr;
}

std::int32_t CTitleScene::Run() {
    switch (phase_) {
    case PHASE_FAILED:
        return SCENE_QUIT;
    case TITLE_PHASE_LEAVE:
        return next_scene_;
    case TITLE_PHASE_LOAD:
        phase_ = Load();
        break;
    case TITLE_PHASE_FADE_IN:
        phase_ = FadeIn();
        break;
    case TITLE_PHASE_MAIN_MENU:
        phase_ = MainMenu();
        break;
    case TITLE_PHASE_FADE_OUT:
        phase_ = FadeOut();
        break;
    case TITLE_PHASE_LEVEL_SELECT:
        phase_ = LevelSelect();
        break;
    case TITLE_PHASE_OPTIONS:
        phase_ = OptionMenu();
        break;
    case TITLE_PHASE_STAGE_SELECT:
        phase_ = StageSelect();
        break;
    default:
        break;
    }
    return SCENE_TITLE;
}

// Counts the set flags without looking at their order. StageSelect uses the result as its number
// of rows, so the rows fit stages reached one after another.
int CTitleScene::CountReachedStages() {
    int count = 0;
    for (int i = 0; i < CSystemSettings::kStages; ++i) {
        count += CSystemSettings::IsStageReached(i) ? 1 : 0;
    }
    return count;
}

std::int32_t CTitleScene::Load() {
    Release();
    const CModulePath folder;
    title_ = CResourceCache::GetTexture(folder.Join("title.bmp"), 0, false, false);
    main_menu_ = CResourceCache::GetTexture(folder.Join("title_main_menu.bmp"), 0, false, true);
    level_menu_ = CResourceCache::GetTexture(folder.Join("lvl_slct_menu.bmp"), 0, false, true);
    stage_menu_ = CResourceCache::GetTexture(folder.Join("stg_slct_menu.bmp"), 0, false, true);
    option_menu_ = CResourceCache::GetTexture(folder.Join("option_menu.bmp"), 0, false, true);
    decision_ = CResourceCache::LoadSoundEffect(folder.Join("decision.ogg"));
    cancel_ = CResourceCache::LoadSoundEffect(folder.Join("cancel.ogg"));
    cursor_ = CResourceCache::LoadSoundEffect(folder.Join("cursor.ogg"));
    // Missing music is not a failure: music_ is fetched after this test and its result is not
    // checked.
    if (title_ == nullptr || main_menu_ == nullptr || level_menu_ == nullptr ||
        stage_menu_ == nullptr || option_menu_ == nullptr || decision_ == nullptr ||
        cancel_ == nullptr || cursor_ == nullptr) {
        return PHASE_FAILED;
    }
    main_cursor_ = 0;
    brightness_ = 0;
    glow_ = 0;
    idle_ = 0;
    input_ = CInputSystem::GetDevice(0);
    music_ = CResourceCache::PlayMusic(folder.Join("bgm\\title.ogg"));
    return TITLE_PHASE_FADE_IN;
}

std::int32_t CTitleScene::FadeIn() {
    // From 0 this takes 32 calls: 31 reach 248 and the last is capped at 255.
    brightness_ = std::min(brightness_ + 8, 255);
    DrawTitle(brightness_);
    if (input_ != nullptr && input_->AnyPressed()) {
        brightness_ = 255;
    }
    if (brightness_ < 255) {
        return TITLE_PHASE_FADE_IN;
    }
    brightness_ = 0;
    return TITLE_PHASE_MAIN_MENU;
}

std::int32_t CTitleScene::FadeOut() {
    // The fade starts from whatever brightness_ holds: 255 takes 32 calls to reach 0, while 0
    // leaves after one.
    brightness_ = std::max(brightness_ - 8, 0);
    DrawTitle(brightness_);
    if (input_ != nullptr && input_->AnyPressed()) {
        brightness_ = 0;
    }
    return brightness_ > 0 ? TITLE_PHASE_FADE_OUT : TITLE_PHASE_LEAVE;
}

void CTitleScene::DrawTitle(int brightness) {
    const auto b = static_cast<DWORD>(brightness);
    title_->blendMode = BLEND_ALPHA;
    // The same value in red, green and blue darkens the picture evenly; 128 gives 0xFF808080.
    title_->Draw(122, 25, &kTitleSource, 0xFF000000u | b << 16 | b << 8 | b);
    title_->Flush();
}

void CTitleScene::DrawBackground() {
    // glow_ runs from 0 to 127 and p rises and falls with it: 64 gives 128, 65 gives 126 and 127
    // gives 2.
    glow_ = glow_ + 1 >= 128 ? 0 : glow_ + 1;
    const int p = glow_ <= 64 ? 2 * glow_ : 2 * (128 - glow_);
    title_->blendMode = BLEND_ALPHA;
    title_->Draw(122, 25, &kTitleSource, kWhite);
    title_->Flush();
    // At the peak of 128 the scale is 1.01, so the added copy swells by one percent as it
    // brightens.
    const float scale = 1.0f + static_cast<float>(p) * 0.000078125f;
    title_->blendMode = BLEND_ADD;
    // The centre is the middle of the picture drawn at (122, 25): 122 + 556 / 2 is 400, and 25 +
    // 413 / 2 is 231.
    title_->DrawScaledCentered(400, 231, &kTitleSource, scale, scale,
                               static_cast<DWORD>(p) << 24 | 0xFFFFFFu);
    title_->Flush();
    title_->blendMode = BLEND_ALPHA;
}

void CTitleScene::PlaySound(CSoundEffect* sound) {
    if (sound != nullptr) {
        sound->Play(false);
    }
}

std::int32_t CTitleScene::MainMenu() {
    DrawBackground();
    for (int i = 0; i < static_cast<int>(kMainMenuPictureRows.size()); ++i) {
        const RECT source = Row(kMainMenuPictureRows[static_cast<std::size_t>(i)], 128);
        main_menu_->Draw(366, kMenuTop + kRow * i, &source, i == main_cursor_ ? kWhite : kGrey);
    }
    main_menu_->Flush();

    // Counts the calls without up, down or shot. The sub-menus leave it alone, and the press that
    // opened them has reset it.
    ++idle_;
    const bool up = Pressed(input_, BUTTON_UP);
    const bool down = Pressed(input_, BUTTON_DOWN);
    if (up) {
        idle_ = 0;
        --main_cursor_;
    }
    if (down) {
        idle_ = 0;
        ++main_cursor_;
    }
    if (up || down) {
        PlaySound(cursor_);
    }
    // On timeout the shot and bomb buttons are no longer looked at in this call.
    if (idle_ >= kIdleFrames) {
        next_scene_ = SCENE_CONTROL_DEMO;
        return TITLE_PHASE_FADE_OUT;
    }
    main_cursor_ = Wrap(main_cursor_, kQuit + 1);
    if (Pressed(input_, BUTTON_SHOT)) {
        idle_ = 0;
        PlaySound(decision_);
        switch (main_cursor_) {
        case kStart:
        case kStageSelectStart:
            // Both start rows share the level menu; main_cursor_ later tells LevelSelect which was
            // chosen. The clamp keeps a stored level outside 0 to 6 from placing the cursor off
            // the menu.
            sub_cursor_ = std::clamp(CSystemSettings::GetLevel(), 0, kLevels - 1);
            return TITLE_PHASE_LEVEL_SELECT;
        case kControlDemo:
            next_scene_ = SCENE_CONTROL_DEMO;
            return TITLE_PHASE_FADE_OUT;
        case kOptions:
            // The option menu edits these copies, so cancelling drops the changes. Volumes are
            // edited in tens: 75 shows as 7, and confirming would store 70.
            hit_marker_ = CSystemSettings::GetHitMarker();
            continues_ = CSystemSettings::GetContinues();
            music_volume_ = CResourceCache::GetMusicVolume() / 10;
            effect_volume_ = CResourceCache::GetEffectVolume() / 10;
            voice_volume_ = CResourceCache::GetVoiceVolume() / 10;
            sub_cursor_ = 0;
            return TITLE_PHASE_OPTIONS;
        default:
            next_scene_ = SCENE_QUIT;
            return TITLE_PHASE_FADE_OUT;
        }
    }
    if (Pressed(input_, BUTTON_BOMB)) {
        PlaySound(cancel_);
        next_scene_ = SCENE_QUIT;
        return TITLE_PHASE_FADE_OUT;
    }
    return TITLE_PHASE_MAIN_MENU;
}

void CTitleScene::MoveSubCursor(int rows) {
    const bool up = Pressed(input_, BUTTON_UP);
    const bool down = Pressed(input_, BUTTON_DOWN);
    if (up) {
        --sub_cursor_;
    }
    if (down) {
        ++sub_cursor_;
    }
    if (up || down) {
        PlaySound(cursor_);
    }
    sub_cursor_ = Wrap(sub_cursor_, rows);
}

// Only prepares the run; the caller still has to return the fade-out phase and set brightness_ to
// 255 for a full fade.
void CTitleScene::StartRun(bool practice, std::int32_t start_stage) {
    CReplayLog::Reset(0);
    CSystemSettings::SetPracticeMode(practice);
    CSystemSettings::SetStartStage(start_stage);
    next_scene_ = SCENE_CHARACTER_SELECT;
}

std::int32_t CTitleScene::LevelSelect() {
    DrawBackground();
    for (int i = 0; i < kLevels; ++i) {
        const RECT source = Row(i, 128);
        level_menu_->Draw(364, kMenuTop + kRow * i, &source, i == sub_cursor_ ? kWhite : kGrey);
    }
    level_menu_->Flush();
    MoveSubCursor(kLevels);
    // Cancel is tested before shot, so it wins when both are pressed, unlike in the main menu. The
    // stored level stays as it was.
    if (Pressed(input_, BUTTON_BOMB)) {
        PlaySound(cancel_);
        return TITLE_PHASE_MAIN_MENU;
    }
    if (Pressed(input_, BUTTON_SHOT)) {
        PlaySound(decision_);
        CSystemSettings::SetLevel(sub_cursor_);
        brightness_ = 255;
        sub_cursor_ = 0;
        // Fewer than two reached stages would leave just the normal start in the stage menu, so it
        // is passed over.
        if (main_cursor_ == kStageSelectStart && CountReachedStages() >= 2) {
            return TITLE_PHASE_STAGE_SELECT;
        }
        StartRun(false, 0);
        return TITLE_PHASE_FADE_OUT;
    }
    return TITLE_PHASE_LEVEL_SELECT;
}

std::int32_t CTitleScene::StageSelect() {
    DrawBackground();
    // With three reached stages the rows are the normal start and practice from stages 0 and 1.
    const int rows = CountReachedStages();
    for (int i = 0; i < rows; ++i) {
        const RECT source = Row(i, 256);
        stage_menu_->Draw(312, kMenuTop + kRow * i, &source, i == sub_cursor_ ? kWhite : kGrey);
    }
    stage_menu_->Flush();
    MoveSubCursor(rows);
    if (Pressed(input_, BUTTON_BOMB)) {
        PlaySound(cancel_);
        return TITLE_PHASE_MAIN_MENU;
    }
    if (Pressed(input_, BUTTON_SHOT)) {
        PlaySound(decision_);
        // Row 0 is a normal start; row k practises from stage k - 1.
        StartRun(sub_cursor_ != 0, sub_cursor_ == 0 ? 0 : sub_cursor_ - 1);
        brightness_ = 255;
        return TITLE_PHASE_FADE_OUT;
    }
    return TITLE_PHASE_STAGE_SELECT;
}

void CTitleScene::DrawOptions() {
    for (int i = 0; i < kOptionRows; ++i) {
        const int y = kMenuTop + kRow * i;
        // The picture's first 80 pixel rows hold the five labels; the volume cell, digits, on, off
        // and footer follow below, so another label row would run into the cell.
        const RECT label{0, kRow * i, 90, kRow * i + kRow};
        option_menu_->Draw(272, y, &label, i == sub_cursor_ ? kWhite : kGrey);
        // The three volume rows have to stay first in OptionRow for this test to hold.
        if (i <= kVoiceRow) {
            const int volume = i == kMusicRow    ? music_volume_
                               : i == kEffectRow ? effect_volume_
                                                 : voice_volume_;
            const RECT cell{0, 80, 16, 96};
            // Ten grey cells go down first and the white ones are drawn over them: volume 7 leaves
            // three grey.
            for (int k = 0; k < kMaxVolume; ++k) {
                option_menu_->Draw(372 + 16 * k, y, &cell, kGrey);
            }
            for (int k = 0; k < volume; ++k) {
                option_menu_->Draw(372 + 16 * k, y, &cell, kWhite);
            }
        } else if (i == kHitMarkerRow) {
            const RECT on{0, 112, 32, 128};
            const RECT off{0, 128, 48, 144};
            option_menu_->Draw(372, y, &on, hit_marker_ != 0 ? kWhite : kGrey);
            option_menu_->Draw(420, y, &off, hit_marker_ == 0 ? kWhite : kGrey);
        } else {
            for (int d = 0; d <= kMaxContinues; ++d) {
                const RECT digit{16 * d, 96, 16 * d + 16, 112};
                option_menu_->Draw(372 + 16 * d, y, &digit, d == continues_ ? kWhite : kGrey);
            }
        }
    }
    const RECT footer{0, 144, 256, 176};
    option_menu_->Draw(272, 516, &footer, kWhite);
    option_menu_->Flush();
}

std::int32_t CTitleScene::OptionMenu() {
    DrawBackground();
    DrawOptions();
    bool moved = false;
    if (Pressed(input_, BUTTON_UP)) {
        --sub_cursor_;
        moved = true;
    }
    if (Pressed(input_, BUTTON_DOWN)) {
        ++sub_cursor_;
        moved = true;
    }
    // Wrapping comes before left and right, because ChangeOption treats a row it does not name as
    // the continues setting.
    sub_cursor_ = Wrap(sub_cursor_, kOptionRows);
    if (Pressed(input_, BUTTON_LEFT)) {
        ChangeOption(-1);
        moved = true;
    }
    if (Pressed(input_, BUTTON_RIGHT)) {
        ChangeOption(1);
        moved = true;
    }
    if (moved) {
        PlaySound(cursor_);
    }
    // Shot is tested first, so pressing both buttons applies the changes.
    if (Pressed(input_, BUTTON_SHOT)) {
        PlaySound(decision_);
        ApplyOptions();
        return TITLE_PHASE_MAIN_MENU;
    }
    if (Pressed(input_, BUTTON_BOMB)) {
        PlaySound(cancel_);
        return TITLE_PHASE_MAIN_MENU;
    }
    return TITLE_PHASE_OPTIONS;
}

void CTitleScene::ChangeOption(int delta) {
    switch (sub_cursor_) {
    case kMusicRow:
        music_volume_ = std::clamp(music_volume_ + delta, 0, kMaxVolume);
        break;
    case kEffectRow:
        effect_volume_ = std::clamp(effect_volume_ + delta, 0, kMaxVolume);
        break;
    case kVoiceRow:
        voice_volume_ = std::clamp(voice_volume_ + delta, 0, kMaxVolume);
        break;
    case kHitMarkerRow:
        // Left is "on", the first of the two cells.
        hit_marker_ = delta < 0 ? 1 : 0;
        break;
    default:
        continues_ = std::clamp(continues_ + delta, 0, kMaxContinues);
        break;
    }
}

// Turns the steps of ten back into the scale they were read in, 7 into 70. Save comes last so that
// the values are set before it runs.
void CTitleScene::ApplyOptions() {
    CResourceCache::SetMusicVolume(music_volume_ * 10);
    CResourceCache::SetEffectVolume(effect_volume_ * 10);
    CResourceCache::SetVoiceVolume(voice_volume_ * 10);
    CSystemSettings::SetHitMarker(hit_marker_);
    CSystemSettings::SetContinues(continues_);
    CSystemSettings::Save();
}
