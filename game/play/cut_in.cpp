/*
 * Steps a cut-in through three timed stages (the band fades in, the picture slides over it, the
 * picture fades out) and then marks it dead. Load fetches both pictures and leaves the object
 * idle, and Start begins the first stage. Update and Draw share the state and a frame counter that
 * restarts with each stage. Only Update advances the stages, so without it a started cut-in stays
 * on its first frame.
 */
#include "game/play/cut_in.h"

#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/play_resources.h"

namespace {

// Indices 0, 7, 9 and 10 share one picture. The array takes its size from kCharacterCount, so a
// name left out would still compile and leave a null pointer at the end.
constexpr std::array<const char*, CCutIn::kCharacterCount> kCutInPictures = {
    "sorine_cutin01.bmp",   "kesi_cutin01.bmp",   "odra_cutin01.bmp",     "pirelle_cutin01.bmp",
    "talvenna_cutin01.bmp", "morkel_cutin01.bmp", "aldwenby_cutin01.bmp", "sorine_cutin01.bmp",
    "sefa_cutin01.bmp",     "sorine_cutin01.bmp", "sorine_cutin01.bmp",
};

constexpr int kFadeInFrames = 30;
// Equals the length of CutInSlideTable, whose entries reach 0 at counter 44; with fewer frames the
// picture would jump to its resting place when the fade begins.
constexpr int kSlideFrames = 45;
constexpr int kFadeOutFrames = 60;
constexpr int kLeft = 20;
constexpr int kTop = 170;
constexpr RECT kCutInCell = {0, 0, 540, 260};

DWORD WithAlpha(int alpha) {
    return (static_cast<DWORD>(alpha) << 24) | 0xFFFFFFu;
}

} // namespace

CCutIn::CCutIn() = default;

CCutIn::~CCutIn() {
    // The background band is shared by every cut-in; only the picture is this one's.
    CResourceCache::ReleaseTexture(picture_);
}

bool CCutIn::Load(int index, int from_left) {
    if (index < 0 || index >= kCharacterCount) {
        return false;
    }
    from_left_ = from_left;
    state = OBJ_DEAD;
    background_ =
        sorine::play::LoadPicture(index == 0 ? "sorine_cutinbk.bmp" : "cutinbk2.bmp", false, false);
    if (background_ == nullptr) {
        return false;
    }
    picture_ =
        sorine::play::LoadPicture(kCutInPictures[static_cast<std::size_t>(index)], false, false);
    return picture_ != nullptr;
}

bool CCutIn::Start() {
    if (!CSystemSettings::GetCutIn()) {
        return false;
    }
    state = kFadeInState;
    frame_counter_ = 0;
    return true;
}

void CCutIn::Stop() {
    state = OBJ_DEAD;
}

void CCutIn::Update() {
    if (!IsActive()) {
        return;
    }
    ++frame_counter_;
    if (state == kFadeInState && frame_counter_ >= kFadeInFrames) {
        state = kSlideState;
        frame_counter_ = 0;
    } else if (state == kSlideState && frame_counter_ >= kSlideFrames) {
        state = kFadeOutState;
        frame_counter_ = 0;
    } else if (state == kFadeOutState && frame_counter_ >= kFadeOutFrames) {
        state = OBJ_DEAD;
        frame_counter_ = 0;
    }
}

int CCutIn::PictureX() const {
    int step = frame_counter_;
    if (step < 0) {
        step = 0;
    } else if (step >= static_cast<int>(CutInSlideTable.size())) {
        step = static_cast<int>(CutInSlideTable.size()) - 1;
    }
    // At step 0 the distance is 539, so x is 20 - 539 = -519 from the left or 539 + 20 = 559 from
    // the right; at step 44 both give 20.
    const float distance = CutInSlideTable[static_cast<std::size_t>(step)];
    return from_left_ != 0 ? static_cast<int>(static_cast<float>(kLeft) - distance)
                           : static_cast<int>(distance + static_cast<float>(kLeft));
}

void CCutIn::Draw() {
    if (!IsActive() || background_ == nullptr || picture_ == nullptr) {
        return;
    }
    if (state == kFadeInState) {
        // Counter 29 gives alpha 231; at 30 Update has already switched to the slide, which draws
        // the band opaque.
        const int alpha = static_cast<int>(static_cast<float>(frame_counter_) * 7.96875f);
        background_->Draw(kLeft, kTop, &kCutInCell, WithAlpha(alpha));
    } else if (state == kSlideState) {
        background_->Draw(kLeft, kTop, &kCutInCell, 0xFFFFFFFFu);
        picture_->Draw(PictureX(), kTop, &kCutInCell, 0xFFFFFFFFu);
    } else if (state == kFadeOutState) {
        // Falls from 255 at counter 0 to 4 at counter 59.
        const int alpha =
            static_cast<int>(static_cast<float>(kFadeOutFrames - frame_counter_) * 4.25f);
        picture_->Draw(kLeft, kTop, &kCutInCell, WithAlpha(alpha));
    }
    background_->Flush();
    picture_->Flush();
}
