/*
 * Plays the ending as a chain of phases, one per Run call, with fade_ as the shared counter of
 * every fade. After the picture has appeared and darkened, NextPage gathers a page of text, which
 * fades in, holds and fades out before NextPage is asked again. When the text has no further page,
 * the picture lightens and fades away. Reset only sets the phase back; Load then renews the text,
 * pictures and counters.
 */
#include "game/scenes/ending.h"

#include <new>

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/engine/text_sprite.h"
#include "game/scenes/scene_phase.h"
#include "game/scenes/text_pack.h"

namespace {

constexpr int kFontHeight = 24;
constexpr int kLetterSpacing = 0;
constexpr int kFadeFrames = 90;
constexpr int kDarkened = 128;

// Spreads 90 counts over the alpha range, rounding down: 45 gives 127 and 89 gives 252.
int FadeAlpha(int counter) {
    return static_cast<int>(static_cast<float>(counter) * 2.8333333f);
}
// Climbs towards kDarkened: 89 gives 126, so the steady 128 of the next phases follows without a
// visible jump.
int FilterAlpha(int counter) {
    return static_cast<int>(static_cast<float>(counter) * 1.4222223f);
}

} // namespace

CEnding::CEnding() = default;

CEnding::~CEnding() = default;

void CEnding::FreeText() {
    // Swapping with a temporary gives the memory back, which clear() need not do.
    std::string().swap(text_);
}

// Holding an input makes fades and holds run 16 times as fast: a fade then takes 6 calls (0, 16,
// ... 80) instead of 90.
int CEnding::Step() const {
    return input_ != nullptr && input_->AnyHeld() ? 16 : 1;
}

std::int32_t CEnding::Run() {
    switch (phase_) {
    case PHASE_FAILED:
        return -1;
    case kPhaseDone:
        return 0;
    case kPhaseLoad:
        phase_ = Load();
        return phase_ == PHASE_FAILED ? -1 : 1;
    case kPhasePictureIn:
        DrawFrame(FadeAlpha(fade_), 0);
        fade_ += Step();
        if (fade_ >= kFadeFrames) {
            fade_ = 0;
            phase_ = kPhaseDarken;
        }
        break;
    case kPhaseDarken:
        DrawFrame(255, FilterAlpha(fade_));
        fade_ += Step();
        if (fade_ >= kFadeFrames) {
            fade_ = 0;
            phase_ = kPhaseNextPage;
        }
        break;
    case kPhaseNextPage:
        phase_ = NextPage();
        break;
    case kPhaseTextIn:
        DrawFrame(255, kDarkened);
        DrawText(FadeAlpha(fade_));
        fade_ += Step();
        if (fade_ >= kFadeFrames) {
            // Text out starts drawing from this value, so it must be exactly 90. An overshoot of
            // 96 would give an alpha near 272, which does not fit the top byte of the colour.
            fade_ = kFadeFrames;
            phase_ = kPhaseHold;
        }
        break;
    case kPhaseHold:
        DrawFrame(255, kDarkened);
        DrawText(255);
        hold_ -= Step();
        // At normal speed a hold of 60 lasts 61 calls, since zero still counts as holding.
        if (hold_ < 0) {
            phase_ = kPhaseTextOut;
        }
        break;
    case kPhaseTextOut:
        DrawFrame(255, kDarkened);
        DrawText(FadeAlpha(fade_));
        fade_ -= Step();
        if (fade_ <= 0) {
            fade_ = 0;
            phase_ = kPhaseNextPage;
        }
        break;
    case kPhaseLighten:
        DrawFrame(255, static_cast<int>(static_cast<float>(kDarkened) -
                                        static_cast<float>(fade_) * 1.4222223f));
        fade_ += Step();
        if (fade_ >= kFadeFrames) {
            fade_ = 0;
            phase_ = kPhasePictureOut;
        }
        break;
    case kPhasePictureOut:
        DrawFrame(static_cast<int>(255.0f - static_cast<float>(fade_) * 2.8333333f), 0);
        fade_ += Step();
        if (fade_ >= kFadeFrames) {
            fade_ = kFadeFrames;
            phase_ = kPhaseDone;
        }
        break;
    default:
        break;
    }
    return 1;
}

std::int32_t CEnding::Load() {
    FreeText();
    page_text_.clear();
    try {
        text_sprite_ = std::make_unique<CTextSprite>();
    } catch (const std::bad_alloc&) {
        return PHASE_FAILED;
    }
    if (!text_sprite_->Create(1024, 512, kFontHeight, 700, kLetterSpacing, 0)) {
        return PHASE_FAILED;
    }
    const CModulePath folder;
    const std::int32_t character = CSystemSettings::GetCharacter();
    if (!TextPack::ReadText(folder.Join("ending.pak"), character, text_)) {
        return PHASE_FAILED;
    }
    input_ = CInputSystem::GetDevice(0);
    picture_ = CResourceCache::GetTexture(
        folder.Join(character == 1 ? "kesiedcg.bmp" : "sorineedcg.bmp"), 0, false, false);
    filter_ = CResourceCache::GetTexture(folder.Join("filter.bmp"), 0, false, true);
    if (picture_ == nullptr || filter_ == nullptr) {
        return PHASE_FAILED;
    }
    text_position_ = 0;
    fade_ = 0;
    return kPhasePictureIn;
}

// Only the darkened picture is drawn in this call; a new page first shows in the next one.
// text_position_ carries the reading place from page to page.
std::int32_t CEnding::NextPage() {
    text_sprite_->Clear();
    DrawFrame(255, kDarkened);
    page_text_.clear();
    int n = 0;
    std::string line;
    for (;;) {
        const std::uint32_t token = TextPack::NextToken(text_, text_position_, line);
        if (token == TEXT_LINE) {
            // Lines past the limit are still read, so the next page starts at the right place.
            if (n < kMaxPageLines) {
                if (n > 0) {
                    page_text_ += "\\N";
                }
                page_text_ += line;
                ++n;
            }
        } else if (token == TEXT_PAGE) {
            text_sprite_->Print(page_text_);
            // The hold grows with the page: 3 lines give 120, 21 lines give 660 and an empty page
            // 30.
            hold_ = (n * 3 + 3) * 10;
            fade_ = 0;
            return kPhaseTextIn;
        } else {
            fade_ = 0;
            return kPhaseLighten;
        }
    }
}

// The picture is flushed first so that the filter darkens it. Neither alpha is clamped here:
// callers must keep both within 0 to 255. The filter's 256 x 5 = 1280 pixels more than cover the
// screen.
void CEnding::DrawFrame(int picture_alpha, int filter_alpha) {
    const RECT picture{0, 0, 800, 600};
    picture_->Draw(0, 0, &picture, static_cast<DWORD>(picture_alpha) << 24 | 0xFFFFFFu);
    picture_->Flush();
    const RECT filter{0, 0, 256, 256};
    filter_->DrawScaledCentered(400, 300, &filter, 5.0f, 5.0f,
                                static_cast<DWORD>(filter_alpha) << 24);
    filter_->Flush();
}

// Centres the text after adding one font height to each extent. An ExtentX of 376 makes a width of
// 400 and an x of 200.
void CEnding::DrawText(int alpha) {
    const int x = (800 - (text_sprite_->ExtentX() + kFontHeight + kLetterSpacing)) / 2;
    const int y = (600 - (text_sprite_->ExtentY() + kFontHeight)) / 2;
    text_sprite_->Draw(x, y, static_cast<DWORD>(alpha) << 24 | 0xFFFFFFu);
}
