/*
 * Runs the scene as a phase machine: each call of Run carries out one phase, and the handler's
 * return value becomes the phase of the next call. The normal path is load, fade in, select, name
 * entry, fade out and leave, with a cancelled name going back to select. While this goes on Run
 * returns the scene's own id; the leave phase returns next_scene_ and a failed load returns
 * SCENE_QUIT. Both fades count in frame_, which FadeIn sets back to zero for FadeOut.
 */
#include "game/scenes/replay_slot_scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/replay_log.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/text_sprite.h"
#include "game/scenes/scene_phase.h"

namespace {

constexpr int kFadeFrames = 90;
// About 255 / 90, so the alpha covers its whole range in kFadeFrames; frame 45 gives 127.
constexpr float kFadeStep = 2.8333333f;
constexpr int kRepeatFrames = 8;
constexpr int kNameLength = 6;
constexpr int kLineX = 122;
constexpr int kLineTop = 20;
constexpr int kLineStep = 28;

// LineText returns a reference, so its empty answer has to be an object that outlives the call.
const std::string kNoText;

int FadeAlpha(float value) { return std::clamp(static_cast<int>(value), 0, 255); }

// A text field of a header read from disk, never trusted to hold its NUL.
std::string FieldText(const char* field, std::size_t size) {
    const void* end = std::memchr(field, '\0', size);
    return std::string(field, end != nullptr ? static_cast<const char*>(end) : field + size);
}

}  // namespace

CReplaySlotScene::CReplaySlotScene() : CScene(SCENE_REPLAY_SLOTS) {}

// Defined here because the header just declares CTextSprite, and destroying the unique_ptr lines
// needs the complete type.
CReplaySlotScene::~CReplaySlotScene() = default;

void CReplaySlotScene::Release() {
    for (auto& line : lines_) {
        line.reset();
    }
}

// File names count from 0 but the list counts from 1: slot 0 is replay0.dat and is shown as [01].
std::string CReplaySlotScene::SlotPath(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "replay%d.dat", slot);
    return CModulePath().Join(name);
}

std::string CReplaySlotScene::SlotLine(int slot, const ReplayHeader* header) {
    char line[256];
    if (header == nullptr) {
        std::snprintf(line, sizeof line, "[%02d] %s", slot + 1,
                      "------ ----/--/-- --:--:-- Level:---------");
        return line;
    }
    // A level outside the table (a foreign or damaged file) shows the dashed level.
    const bool known = header->level >= 0 && header->level < static_cast<std::int32_t>(LEVEL_NAMES.size());
    const char* level = known ? LEVEL_NAMES[static_cast<std::size_t>(header->level)] : "---------";
    const std::string name = FieldText(header->name, sizeof header->name);
    const std::string date = FieldText(header->date, sizeof header->date);
    // The name is padded on the left to six characters, the width of the dashes in an empty slot's
    // line, which keeps the columns aligned. A longer name is not cut by %6s.
    std::snprintf(line, sizeof line, "[%02d] %6s %s Level:%s", slot + 1, name.c_str(), date.c_str(), level);
    return line;
}

const std::string& CReplaySlotScene::LineText(int slot) const {
    if (slot < 0 || slot >= kSlots || lines_[static_cast<std::size_t>(slot)] == nullptr) {
        return kNoText;
    }
    return lines_[static_cast<std::size_t>(slot)]->Text();
}

std::int32_t CReplaySlotScene::Run() {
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
        phase_ = SelectSlot();
        break;
    case kPhaseNameEntry:
        phase_ = SaveWithName();
        break;
    case kPhaseFadeOut:
        phase_ = FadeOut();
        break;
    default:
        break;
    }
    return SCENE_REPLAY_SLOTS;
}

std::int32_t CReplaySlotScene::Load() {
    try {
        for (auto& line : lines_) {
            line = std::make_unique<CTextSprite>();
            if (!line->Create(800, 32, 24, 700, 0, 0)) {
                // Lines created before the failure stay in lines_ until Release or the destructor
                // frees them.
                return PHASE_FAILED;
            }
        }
    } catch (const std::bad_alloc&) {
        return PHASE_FAILED;
    }
    const CModulePath folder;
    background_ = CResourceCache::GetTexture(folder.Join("sorine_clear.bmp"), 0, false, false);
    const bool entry = name_entry_.Load(kNameLength);
    filter_ = CResourceCache::GetTexture(folder.Join("filter.bmp"), 0, false, true);
    if (background_ == nullptr || !entry || filter_ == nullptr) {
        return PHASE_FAILED;
    }
    name_entry_.SetColour(0xFFFFC0C0u);
    cursor_ = 0;
    repeat_ = 0;
    frame_ = 0;
    alpha_ = 0;
    next_scene_ = SCENE_LOGO;
    input_ = CInputSystem::GetDevice(0);
    for (int slot = 0; slot < kSlots; ++slot) {
        ReplayHeader header;
        const bool readable = CReplayLog::ReadHeader(SlotPath(slot), header);
        // A header that cannot be read is passed as null and gives the dashed line, so a bad file
        // does not stop the load.
        lines_[static_cast<std::size_t>(slot)]->Print(SlotLine(slot, readable ? &header : nullptr));
    }
    return kPhaseFadeIn;
}

void CReplaySlotScene::Draw() {
    const DWORD alpha = static_cast<DWORD>(alpha_) << 24;
    const RECT whole{0, 0, 800, 600};
    if (background_ != nullptr) {
        background_->Draw(0, 0, &whole, alpha | 0xA0A0A0u);
        background_->Flush();
    }
    // Released lines (a scene kept current after its release) draw nothing.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (CTextSprite* line = lines_[static_cast<std::size_t>(slot)].get()) {
            const DWORD colour = alpha | (slot == cursor_ ? 0xC0C8FFu : 0x808080u);
            line->Draw(kLineX, kLineTop + kLineStep * slot, colour);
        }
    }
}

bool CReplaySlotScene::KeyPressed() { return input_ != nullptr && input_->AnyPressed(); }

// A key press moves frame_ to the end, so this call draws the last step and leaves the phase.
// Unskipped, the last drawn frame is 89 with alpha 252, which is why alpha_ is set to 255
// afterwards.
std::int32_t CReplaySlotScene::FadeIn() {
    if (KeyPressed()) {
        frame_ = kFadeFrames;
    }
    alpha_ = FadeAlpha(static_cast<float>(frame_) * kFadeStep);
    Draw();
    ++frame_;
    if (frame_ < kFadeFrames) {
        return kPhaseFadeIn;
    }
    frame_ = 0;
    alpha_ = 255;
    return kPhaseSelect;
}

std::int32_t CReplaySlotScene::SelectSlot() {
    Draw();
    if (input_ == nullptr) {
        return kPhaseSelect;
    }
    if (input_->Pressed(BUTTON_SHOT)) {
        name_entry_.Reset();
        return kPhaseNameEntry;
    }
    if (input_->Pressed(BUTTON_BOMB)) {
        next_scene_ = SCENE_LOGO;
        return kPhaseFadeOut;
    }
    const bool up = input_->Held(BUTTON_UP);
    const bool down = input_->Held(BUTTON_DOWN);
    // Counts 1 to 7, then 0, while a direction is held, and the cursor moves at 1: on the first
    // frame, the ninth, the seventeenth. Letting go resets the count, so a new press moves at
    // once.
    repeat_ = up || down ? (repeat_ + 1) % kRepeatFrames : 0;
    if (repeat_ == 1) {
        // The cursor wraps at both ends. With both directions held the two moves cancel out: 0
        // goes to 19 and back to 0.
        if (up) {
            cursor_ = cursor_ == 0 ? kSlots - 1 : cursor_ - 1;
        }
        if (down) {
            cursor_ = cursor_ == kSlots - 1 ? 0 : cursor_ + 1;
        }
    }
    return kPhaseSelect;
}

std::int32_t CReplaySlotScene::SaveWithName() {
    Draw();
    const RECT whole{0, 0, 256, 256};
    if (filter_ != nullptr) {
        // The 256-pixel square scaled by 5 is 1280 wide and covers the 800 by 600 screen. It comes
        // after the list and before the name entry, so it darkens just the list.
        filter_->DrawScaledCentered(400, 300, &whole, 5.0f, 5.0f, 0x40000000u);
        filter_->Flush();
    }
    const int result = name_entry_.Input();
    name_entry_.Draw();
    if (result == CNameEntry::kCancelled) {
        return kPhaseSelect;
    }
    if (result == CNameEntry::kDone) {
        // A full log or a folder that cannot be written saves nothing; the way out is the same.
        CReplayLog::Save(SlotPath(cursor_), name_entry_.GetName());
        next_scene_ = SCENE_LOGO;
        return kPhaseFadeOut;
    }
    return kPhaseNameEntry;
}

// Relies on frame_ being zero on entry. A key press sets it to 90, so one more frame is drawn with
// alpha near 0 and the scene leaves on the next Run.
std::int32_t CReplaySlotScene::FadeOut() {
    if (KeyPressed()) {
        frame_ = kFadeFrames;
    }
    alpha_ = FadeAlpha(255.0f - static_cast<float>(frame_) * kFadeStep);
    Draw();
    ++frame_;
    return frame_ < kFadeFrames ? kPhaseFadeOut : kPhaseLeave;
}
