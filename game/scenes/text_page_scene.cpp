/*
 * Plays a text pack entry as a sequence of pages, one phase step per Run. Load creates the sprites
 * and reads the text, NextPage lays out the lines up to the next page break, and FadeIn, Hold and
 * FadeOut show them before control returns to NextPage, until the text ends and the scene leaves.
 * fade_ and hold_ carry the progress between calls, and Step moves them by 16 instead of 1 while a
 * button is held.
 */
#include "game/scenes/text_page_scene.h"

#include <cstring>
#include <new>

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/text_sprite.h"
#include "game/scenes/scene_phase.h"
#include "game/scenes/text_pack.h"

namespace {

constexpr int kSpriteWidth = 1024;
constexpr int kSpriteHeight = 64;
constexpr int kFontHeight = 24;
constexpr int kFontWeight = 700;
constexpr int kFadeFrames = 90;

const std::string kNoText;

} // namespace

CTextPageScene::CTextPageScene(std::int32_t id, std::int32_t leave_to, const char* pack_name,
                               int max_lines)
    : CScene(id), leave_to_(leave_to), pack_name_(pack_name), max_lines_(max_lines) {}

CTextPageScene::~CTextPageScene() = default;

void CTextPageScene::Release() {
    std::string().swap(text_);
    lines_.clear();
    lines_.shrink_to_fit();
    page_lines_ = 0;
}

const std::string& CTextPageScene::LineText(int i) const {
    // A negative index becomes a huge unsigned one, so it too yields the empty text.
    const auto index = static_cast<std::size_t>(i);
    return index < lines_.size() && lines_[index].sprite != nullptr ? lines_[index].sprite->Text()
                                                                    : kNoText;
}

std::int32_t CTextPageScene::Run() {
    // The skip test uses the phase this call began in, so a page is not skipped in the call that
    // lays it out.
    const std::int32_t showing = phase_;
    switch (phase_) {
    case PHASE_FAILED:
        return SCENE_QUIT;
    case kPhaseLeave:
        return leave_to_;
    case kPhaseLoad:
        phase_ = Load();
        break;
    case kPhaseNextPage:
        phase_ = NextPage();
        break;
    case kPhaseFadeIn:
        phase_ = FadeIn();
        break;
    case kPhaseHold:
        phase_ = Hold();
        break;
    case kPhaseFadeOut:
        phase_ = FadeOut();
        break;
    default:
        break;
    }
    // Phases 2 to 4 end at once on a held button once the scene allows it.
    if (showing >= kPhaseFadeIn && showing <= kPhaseFadeOut && ButtonHeld() && MaySkip()) {
        // This path leaves without calling OnTextEnd.
        phase_ = kPhaseLeave;
    }
    return id_;
}

std::int32_t CTextPageScene::Load() {
    Release();
    try {
        lines_.resize(static_cast<std::size_t>(max_lines_));
        for (Line& line : lines_) {
            line.sprite = std::make_unique<CTextSprite>();
            if (!line.sprite->Create(kSpriteWidth, kSpriteHeight, kFontHeight, kFontWeight, 0, 0)) {
                return PHASE_FAILED;
            }
        }
    } catch (const std::bad_alloc&) {
        return PHASE_FAILED;
    }
    if (!TextPack::ReadText(CModulePath().Join(pack_name_), EntryId(), text_)) {
        return PHASE_FAILED;
    }
    input_ = CInputSystem::GetDevice(0);
    text_position_ = 0;
    return kPhaseNextPage;
}

std::int32_t CTextPageScene::NextPage() {
    // DrawLines draws every sprite, so one left over from a longer page has to be emptied.
    for (Line& line : lines_) {
        line.sprite->Clear();
    }
    int n = 0;
    std::string text;
    for (;;) {
        const std::uint32_t token = TextPack::NextToken(text_, text_position_, text);
        if (token == TEXT_LINE) {
            // Lines beyond the sprites are dropped, never written past them.
            if (n < max_lines_) {
                Line& line = lines_[static_cast<std::size_t>(n)];
                line.sprite->Print(text);
                const int length = static_cast<int>(std::strlen(text.c_str()));
                // Two bytes count as one 24-pixel column: 20 bytes make 240 pixels, so x is 280.
                line.x = (800 - (length / 2) * kFontHeight) / 2;
                ++n;
            }
        } else if (token == TEXT_PAGE) {
            fade_ = 0;
            for (int i = 0; i < n; ++i) {
                // Three lines start at 300 - 36 = 264, then follow at 288 and 312.
                lines_[static_cast<std::size_t>(i)].y =
                    300 - (n * kFontHeight) / 2 + kFontHeight * i;
            }
            page_lines_ = n;
            // Two lines give 90; as Hold runs until the counter is below zero, that is 91 calls,
            // or 6 with a button held.
            hold_ = (n * 3 + 3) * 10;
            return kPhaseFadeIn;
        } else {
            // Lines with no page break after them are never shown, as only a break starts a fade.
            fade_ = 0;
            page_lines_ = 0;
            OnTextEnd();
            return kPhaseLeave;
        }
    }
}

std::int32_t CTextPageScene::FadeIn() {
    DrawLines(static_cast<int>(static_cast<float>(fade_) * 2.8333333f));
    fade_ += Step();
    if (fade_ < kFadeFrames) {
        return kPhaseFadeIn;
    }
    // Steps of 16 overshoot to 96, and FadeOut would compute an alpha above 255 from that, which
    // no longer fits the colour's top byte.
    fade_ = kFadeFrames;
    return kPhaseHold;
}

std::int32_t CTextPageScene::Hold() {
    DrawLines(255);
    hold_ -= Step();
    return hold_ < 0 ? kPhaseFadeOut : kPhaseHold;
}

std::int32_t CTextPageScene::FadeOut() {
    DrawLines(static_cast<int>(static_cast<float>(fade_) * 2.8333333f));
    fade_ -= Step();
    if (fade_ > 0) {
        return kPhaseFadeOut;
    }
    fade_ = 0;
    return kPhaseNextPage;
}

void CTextPageScene::DrawLines(int alpha) {
    const DWORD colour = static_cast<DWORD>(alpha) << 24 | 0xFFFFFFu;
    for (Line& line : lines_) {
        line.sprite->Draw(line.x, line.y, colour);
    }
}

bool CTextPageScene::ButtonHeld() const {
    return input_ != nullptr && input_->AnyHeld();
}
