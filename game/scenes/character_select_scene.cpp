/*
 * Runs the heroine choice as a phase machine: each call of Run carries out one phase method, and
 * its result is the phase for the next call. After loading, the scene fades in, alternates between
 * selecting and sliding, and fades out towards next_scene_. Each of those phases calls Draw once,
 * which also advances the background, so scrolling never pauses. The two slide_ counters start at
 * 60, rest at 0, and set the place and scale of the standing pictures.
 */
#include "game/scenes/character_select_scene.h"

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/scenes/scene_phase.h"

// Entry 0 is the resting end and entry 60 the start of a slide. The last entry must be exactly 0,
// so that the leaving picture starts from the centre without a jump.
const std::array<float, 61> SLIDE_CURVE = {
    175.0f,   174.0f,   172.835f, 171.505f, 170.01f,  168.35f,  166.525f, 164.535f, 162.38f,
    160.06f,  157.575f, 154.925f, 152.11f,  149.13f,  145.985f, 142.675f, 139.2f,   135.56f,
    131.755f, 127.785f, 123.65f,  119.35f,  114.885f, 110.255f, 105.46f,  100.5f,   95.375f,
    90.085f,  84.63f,   79.01f,   73.225f,  67.66f,   62.315f,  57.19f,   52.285f,  47.6f,
    43.135f,  38.89f,   34.865f,  31.06f,   27.475f,  24.11f,   20.965f,  18.04f,   15.335f,
    12.85f,   10.585f,  8.54f,    6.715f,   5.11f,    3.725f,   2.56f,    1.615f,   0.89f,
    0.385f,   0.1f,     0.035f,   0.19f,    0.565f,   1.16f,    0.0f};

namespace {

constexpr DWORD kWhite = 0xFFFFFFFFu;
constexpr int kTileWidth = 266;
constexpr int kTileHeight = 178;
constexpr int kSlideFrames = 60;
constexpr int kFadeFrames = 60;
constexpr float kSlideScale = 4.2857141f;
constexpr DWORD kColourKey = 0xFF00FF00u;

// Only a counter at its full 60 reaches the larger scale.
float StandingScale(int counter) {
    // The division must stay in integers: 59 / 60 gives 0 and scale 1.0, while 60 / 60 gives 1 and
    // scale 1.5.
    return 1.0f + 0.5f * static_cast<float>(counter / kSlideFrames);
}

// The counter indexes the table unchecked and must stay within 0..60.
float Curve(int counter) {
    return SLIDE_CURVE[static_cast<std::size_t>(counter)] * kSlideScale;
}

} // namespace

// The call that finishes the fade-out still reports this scene; the next call returns next_scene_.
// A failed load reports SCENE_QUIT in the same delayed way.
std::int32_t CCharacterSelectScene::Run() {
    switch (phase_) {
    case PHASE_FAILED:
        return SCENE_QUIT;
    case kPhaseLeave:
        return next_scene_;
    case kPhaseLoad:
        phase_ = Load();
        break;
    case kPhaseFadeIn:
        phase_ = FadeIn();
        break;
    case kPhaseSelect:
        phase_ = Select();
        break;
    case kPhaseSlide:
        phase_ = Slide();
        break;
    case kPhaseFadeOut:
        phase_ = FadeOut();
        break;
    default:
        break;
    }
    return SCENE_CHARACTER_SELECT;
}

std::int32_t CCharacterSelectScene::Load() {
    const CModulePath folder;
    const auto keyed = [&folder](const char* name) {
        return CResourceCache::GetTexture(folder.Join(name), kColourKey, true, false);
    };
    background_ = keyed("char_slctbk.bmp");
    title_plate_ = keyed("char_slct_plate3.bmp");
    name_plates_ = {keyed("char_slct_plate1.bmp"), keyed("char_slct_plate2.bmp")};
    standing_ = {keyed("sorinestanding.bmp"), keyed("kesistanding02.bmp")};
    left_arrow_ = keyed("lefticon.bmp");
    right_arrow_ = keyed("righticon.bmp");
    filter_ = CResourceCache::GetTexture(folder.Join("filter.bmp"), 0, false, true);
    // Draw uses these pictures without null checks, so a single missing one fails the scene.
    for (CSprite* picture : {background_, title_plate_, name_plates_[0], name_plates_[1],
                             standing_[0], standing_[1], left_arrow_, right_arrow_, filter_}) {
        if (picture == nullptr) {
            return PHASE_FAILED;
        }
    }
    filter_alpha_ = 255;
    frames_ = 0;
    tile_x_ = 0;
    tile_y_ = 0;
    // Counters at 0 mean no slide: the chosen picture stands at the centre and the other waits
    // outside at the larger scale.
    slide_ = {0, 0};
    // Anything but 1 is the first heroine, so a stray value never indexes past the pictures.
    character_ = CSystemSettings::GetCharacter() == 1 ? 1 : 0;
    input_ = CInputSystem::GetDevice(0);
    return kPhaseFadeIn;
}

// Without an input device nothing counts as pressed, so the scene fades in and then stays in the
// select phase.
bool CCharacterSelectScene::AnyPressed() {
    return input_ != nullptr && input_->AnyPressed();
}

bool CCharacterSelectScene::Pressed(int button) {
    return input_ != nullptr && input_->Pressed(button);
}

std::int32_t CCharacterSelectScene::FadeIn() {
    if (AnyPressed()) {
        frames_ = kFadeFrames;
    }
    // 60 frames of 4.25 make up 255. Frame 0 draws alpha 255, frame 30 draws 127 and frame 59
    // draws 4; a key press jumps to frame 60, which draws 0 and ends the fade in the same call.
    filter_alpha_ = static_cast<int>(255.0f - static_cast<float>(frames_) * 4.25f);
    Draw();
    ++frames_;
    if (frames_ < kFadeFrames) {
        return kPhaseFadeIn;
    }
    filter_alpha_ = 0;
    return kPhaseSelect;
}

std::int32_t CCharacterSelectScene::Select() {
    Draw();
    if (Pressed(BUTTON_SHOT)) {
        CSystemSettings::SetCharacter(character_);
        // FadeIn leaves the counter at 60 or more. Without this reset the fade-out would end on
        // its first call.
        frames_ = 0;
        next_scene_ = CSystemSettings::IsPracticeMode() ? SCENE_GAME : SCENE_PROLOGUE;
        return kPhaseFadeOut;
    }
    if (Pressed(BUTTON_BOMB)) {
        frames_ = 0;
        next_scene_ = SCENE_TITLE;
        return kPhaseFadeOut;
    }
    if (Pressed(BUTTON_LEFT)) {
        // Both counters and the character change together. At 60 the new arrangement puts both
        // pictures exactly where they already stood, so the slide starts without a jump.
        slide_ = {kSlideFrames, kSlideFrames};
        character_ = character_ == 0 ? 1 : 0;
        return kPhaseSlide;
    }
    // With two heroines, right has the same effect as left. The side a picture slides to depends
    // on the heroine, not on the button.
    if (Pressed(BUTTON_RIGHT)) {
        slide_ = {kSlideFrames, kSlideFrames};
        character_ = character_ == 1 ? 0 : 1;
        return kPhaseSlide;
    }
    return kPhaseSelect;
}

std::int32_t CCharacterSelectScene::Slide() {
    AnyPressed(); // keys pressed during a slide are dropped
    Draw();
    const std::size_t arriving = static_cast<std::size_t>(character_);
    // The arriving counter takes 60 / 2 = 30 calls to reach 0, the leaving one 60 / 4 = 15.
    for (std::size_t i = 0; i < slide_.size(); ++i) {
        // The leaving picture runs twice as fast.
        slide_[i] -= i == arriving ? 2 : 4;
        // Holds the leaving counter at 0 while the other still runs; a negative value would index
        // outside SLIDE_CURVE.
        if (slide_[i] < 1) {
            slide_[i] = 0;
        }
    }
    // The arriving picture is the slower one, so its counter alone ends the slide.
    return slide_[arriving] == 0 ? kPhaseSelect : kPhaseSlide;
}

std::int32_t CCharacterSelectScene::FadeOut() {
    if (AnyPressed()) {
        frames_ = kFadeFrames;
    }
    // The reverse of FadeIn, from 0 up to 250 at frame 59. A key press draws 255 at once and
    // leaves.
    filter_alpha_ = static_cast<int>(static_cast<float>(frames_) * 4.25f);
    Draw();
    ++frames_;
    return frames_ < kFadeFrames ? kPhaseFadeOut : kPhaseLeave;
}

void CCharacterSelectScene::Draw() {
    tile_x_ -= 2;
    tile_y_ -= 2;
    // Shifting by a whole tile leaves the pattern unchanged. The offsets go no lower than -264 and
    // -176, so 5 by 6 tiles still reach x 1066 and y 892.
    if (tile_x_ <= -kTileWidth) {
        tile_x_ += kTileWidth;
    }
    if (tile_y_ <= -kTileHeight) {
        tile_y_ += kTileHeight;
    }
    // The source starts at pixel (2, 2), leaving out the picture's top and left edge.
    const RECT tile{2, 2, 2 + kTileWidth, 2 + kTileHeight};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 6; ++j) {
            background_->Draw(tile_x_ + kTileWidth * i, tile_y_ + kTileHeight * j, &tile, kWhite);
        }
    }
    background_->Flush();

    DrawStanding();

    const RECT arrow{0, 0, 100, 100};
    left_arrow_->DrawScaledCentered(60, 300, &arrow, 1.0f, 1.0f, kWhite);
    left_arrow_->Flush();
    right_arrow_->DrawScaledCentered(740, 300, &arrow, 1.0f, 1.0f, kWhite);
    right_arrow_->Flush();
    const RECT title{0, 0, 360, 63};
    title_plate_->DrawScaledCentered(400, 40, &title, 1.0f, 1.0f, kWhite);
    title_plate_->Flush();
    // The name appears only when the chosen heroine has come to rest, so it is hidden throughout a
    // slide.
    if (slide_[static_cast<std::size_t>(character_)] <= 0) {
        CSprite* plate = name_plates_[static_cast<std::size_t>(character_)];
        const RECT name{0, 0, 276, 58};
        plate->DrawScaledCentered(400, 520, &name, 1.0f, 1.0f, kWhite);
        plate->Flush();
    }

    // Drawn last so that the fade covers everything. At five times 256 it is 1280 pixels square,
    // from -351 to 929 across. Only the alpha varies; the colour bits stay 0.
    const RECT filter{0, 0, 256, 256};
    filter_->DrawScaledCentered(289, 300, &filter, 5.0f, 5.0f,
                                static_cast<DWORD>(filter_alpha_) << 24);
    filter_->Flush();
}

// Heroine 0 moves between x -350 and 400, heroine 1 between 1150 and 400. With Curve running from
// 0 at counter 60 to 750 at counter 0, an arriving heroine 0 goes from 0 - 350 = -350 to 750 - 350
// = 400.
void CCharacterSelectScene::DrawStanding() {
    const int c0 = slide_[0];
    const int c1 = slide_[1];
    int x0 = 0;
    int x1 = 0;
    float scale0 = 1.0f;
    float scale1 = 1.0f;
    if (character_ == 0) {
        x0 = static_cast<int>(Curve(c0) - 350.0f);
        scale0 = StandingScale(c0);
        x1 = static_cast<int>(Curve(c1) + 400.0f);
        // The leaving picture's counter is turned round, so it keeps scale 1.0 on its way out and
        // takes 1.5 only at counter 0. The arriving one has 1.5 only at counter 60, so both
        // changes happen at the outer position.
        scale1 = StandingScale(kSlideFrames - c1);
    } else {
        x0 = static_cast<int>(400.0f - Curve(c0));
        scale0 = StandingScale(kSlideFrames - c0);
        x1 = static_cast<int>(1150.0f - Curve(c1));
        scale1 = StandingScale(c1);
    }
    const RECT source0{0, 0, 444, 600};
    const RECT source1{0, 0, 540, 600};
    standing_[0]->DrawScaledCentered(x0, 300, &source0, scale0, scale0, kWhite);
    standing_[0]->Flush();
    standing_[1]->DrawScaledCentered(x1, 300, &source1, scale1, scale1, kWhite);
    standing_[1]->Flush();
}
