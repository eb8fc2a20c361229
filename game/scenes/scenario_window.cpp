/*
 * Plays scripts of one-letter commands taken from a pack file. Load reads the pack and the
 * pictures, Select chooses a script and a position, and Step runs commands until one has to wait
 * for a key, a portrait or a fade, after which parsing goes on from position_. Step returns 2
 * while the script runs, 1 when it is paused and 0 when it has ended. Draw is needed as well as
 * Step, because portraits move only while being drawn and the portrait wait watches for them to
 * stop.
 */
#include "game/scenes/scenario_window.h"

#include <cstring>

#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "platform/win32.h"

namespace {

constexpr std::size_t kPackHeader = 8;
constexpr std::size_t kEntryName = 260;
constexpr std::size_t kPictureName = 128;

// Reads the lowest byte first and works at any address: 01 02 00 00 gives 513.
std::uint32_t U32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A fixed field may lack its NUL in a damaged file; the text then ends one byte before the
// field does, as a terminated field would.
std::string FixedName(const std::uint8_t* p, std::size_t width) {
    const void* nul = std::memchr(p, 0, width);
    const std::size_t n = nul != nullptr
                              ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p)
                              : width - 1;
    return std::string(reinterpret_cast<const char*>(p), n);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // A size that needs the high word is refused, since one ReadFile call takes a 32-bit length.
    // An empty file succeeds without a read, and a short read counts as failure.
    bool ok = size != INVALID_FILE_SIZE && high == 0;
    if (ok) {
        out.assign(size, 0);
        DWORD read = 0;
        ok = size == 0 || (ReadFile(file, out.data(), size, &read, nullptr) != 0 && read == size);
    }
    CloseHandle(file);
    return ok;
}

} // namespace

CScenarioWindow::CScenarioWindow() = default;
CScenarioWindow::~CScenarioWindow() = default;

bool CScenarioWindow::Load(const std::string& pack_path) {
    if (!ReadPack(pack_path) || scripts_.empty()) {
        return false;
    }
    // Points into an entry owned by a unique_ptr, so it stays valid when scripts_ grows and moves
    // its pointers.
    current_ = scripts_.front().get();
    position_ = 0;
    filter_alpha_ = 0;
    input_ = CInputSystem::GetDevice(0);
    return LoadTextures();
}

bool CScenarioWindow::LoadTextures() {
    if (!text_.Create(346, 54, 18, 600, 0, 0)) {
        return false;
    }
    const CModulePath folder;
    window_picture_ = CResourceCache::GetTexture(folder.Join("\\textwindow.bmp"), 0, false, false);
    filter_picture_ = CResourceCache::GetTexture(folder.Join("\\filter.bmp"), 0, false, true);
    return window_picture_ != nullptr && filter_picture_ != nullptr;
}

bool CScenarioWindow::ReadPack(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        return false;
    }
    return ParsePack(bytes.data(), bytes.size());
}

// The first four header bytes hold the entry count; the other four are not used. Each entry is a
// 4-byte length, a 260-byte name and then the script, so a pack with one script of 10 bytes takes
// 8 + 264 + 10 = 282 bytes.
bool CScenarioWindow::ParsePack(const std::uint8_t* data, std::size_t size) {
    if (size < kPackHeader) {
        return false;
    }
    const std::uint32_t count = U32At(data);
    std::size_t at = kPackHeader;
    std::vector<std::unique_ptr<CScenarioEntry>> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Since at never passes size, this subtraction cannot wrap, while adding to at could. A
        // count too large for the file fails here once the bytes run out.
        if (size - at < 4 + kEntryName) {
            return false;
        }
        const std::uint32_t length = U32At(data + at);
        auto entry = std::make_unique<CScenarioEntry>();
        entry->name = FixedName(data + at + 4, kEntryName);
        at += 4 + kEntryName;
        // A size beyond the file is refused rather than read past the end.
        if (length > size - at) {
            return false;
        }
        entry->bytes.assign(data + at, data + at + length);
        at += length;
        entries.push_back(std::move(entry));
    }
    // Entries move over only after the whole pack has parsed, so a damaged pack leaves scripts_ as
    // it was. They are appended to what is already there.
    for (auto& entry : entries) {
        scripts_.push_back(std::move(entry));
    }
    return true;
}

// The first entry with the name wins. An unknown name keeps the current script and position but
// still resets the state, so parsing goes on from there. The position is a byte offset and should
// fall on the start of a command.
void CScenarioWindow::Select(const std::string& name, std::uint32_t position) {
    for (const auto& entry : scripts_) {
        if (entry->name == name) {
            current_ = entry.get();
            position_ = position;
            break;
        }
    }
    skip_ = 0;
    speaker_ = 0;
    filter_alpha_ = 0;
    state_ = SCENARIO_PARSE;
}

void CScenarioWindow::Resume() {
    text_.Clear();
    state_ = SCENARIO_PARSE;
}

void CScenarioWindow::HideAllPortraits() {
    for (auto& portrait : portraits_) {
        portrait.SetMode(PORTRAIT_NONE);
    }
}

void CScenarioWindow::End(int state) {
    HideAllPortraits();
    state_ = state;
}

// Runs the command at position_, which Parse has checked to lie inside the script. True means go
// on with the next command in the same frame; false means the state has changed and parsing stops
// for now.
bool CScenarioWindow::Execute() {
    const std::vector<std::uint8_t>& script = current_->bytes;
    const std::uint8_t* p = script.data() + position_;
    const std::uint64_t left = script.size() - position_;
    const auto slot_at = [p]() { return U32At(p + 1); };
    // A command cut off by the end of the script ends it as 'Q' would.
    const auto fits = [this, left](std::uint64_t length) {
        if (length <= left) {
            return true;
        }
        End(SCENARIO_ENDED);
        return false;
    };
    // Slots beyond the window's 32 are stepped over with their command.
    switch (p[0]) {
    case 'G':
    case 'F': {
        if (!fits(5 + kPictureName)) {
            return false;
        }
        const std::uint32_t slot = slot_at();
        if (slot < kSlots) {
            // 'G' fills a portrait and 'F' a name plate. The result of Load is not needed, because
            // a slot without a picture is passed over when drawing and waiting.
            auto& target = p[0] == 'G' ? portraits_[slot] : plates_[slot];
            target.Load(FixedName(p + 5, kPictureName));
        }
        position_ += 5 + kPictureName;
        return true;
    }
    case 'M': {
        if (!fits(17)) {
            return false;
        }
        const std::uint32_t slot = slot_at();
        position_ += 17;
        if (slot < kSlots) {
            // Show ignores a slot that is already visible, so the plates are hidden first; this
            // also leaves one plate on screen at a time. Of the 17 bytes just the letter and the
            // slot are read.
            for (auto& plate : plates_) {
                plate.SetMode(PORTRAIT_NONE);
            }
            plates_[slot].Show(49.0f, 480.0f, RECT{0, 0, 0, 0}, PORTRAIT_NONE);
        }
        return true;
    }
    case 'D':
    case 'E': {
        if (!fits(9)) {
            return false;
        }
        const std::uint32_t slot = slot_at();
        std::uint32_t mode = U32At(p + 5);
        position_ += 9;
        if (slot >= kSlots) {
            return true;
        }
        // No transition ends for an unknown mode, so the wait would never end.
        if (mode > PORTRAIT_SLIDE_OUT_RIGHT) {
            mode = PORTRAIT_NONE;
        }
        CScenarioPortrait& portrait = portraits_[slot];
        // Show does nothing for a visible portrait, but the colour is still set, so 'D' also
        // brings a greyed portrait back to full brightness. 'E' starts a transition on a visible
        // one and darkens it to half.
        if (p[0] == 'D') {
            portrait.Show(0.0f, 0.0f, RECT{0, 0, 0, 0}, static_cast<int>(mode));
            portrait.SetColour(255, 255, 255);
        } else {
            portrait.SetMode(static_cast<int>(mode));
            portrait.SetColour(128, 128, 128);
        }
        // Clears an earlier key press, so it cannot cut the new transition short.
        skip_ = 0;
        speaker_ = static_cast<int>(slot);
        state_ = SCENARIO_WAIT_PORTRAITS;
        return false;
    }
    case 'T': {
        if (!fits(5)) {
            return false;
        }
        // Held in 64 bits so that 5 + n + 1 cannot wrap for a huge length in a damaged script. A
        // text of 10 bytes takes 16: letter, length, text and one closing byte.
        const std::uint64_t n = U32At(p + 1);
        if (!fits(5 + n + 1)) {
            return false;
        }
        position_ += static_cast<std::uint32_t>(5 + n + 1);
        if (n > kMaxText) {
            return true; // longer than any page the window holds: skipped
        }
        const char* text = reinterpret_cast<const char*>(p + 5);
        text_.Print(std::string(text, strnlen(text, static_cast<std::size_t>(n))));
        state_ = SCENARIO_WAIT_KEY;
        return false;
    }
    case 'W':
        position_ += 1;
        filter_alpha_ = 0;
        state_ = SCENARIO_FADE;
        return false;
    case 'C':
        End(SCENARIO_PAUSED);
        return false;
    case 'Q':
        End(SCENARIO_ENDED);
        return false;
    default:
        position_ += 1; // not a command: stepped over
        return true;
    }
}

void CScenarioWindow::Parse() {
    if (current_ == nullptr) {
        return;
    }
    // Commands that need no wait, such as loading pictures, all run within one frame.
    while (position_ < current_->bytes.size() && Execute()) {
    }
}

int CScenarioWindow::Step() {
    switch (state_) {
    case SCENARIO_PARSE:
        Parse();
        return 2;
    case SCENARIO_WAIT_KEY:
        // Shot needs a new press for each page, while holding bomb runs through the pages.
        if (input_ != nullptr && (input_->Pressed(BUTTON_SHOT) || input_->Held(BUTTON_BOMB))) {
            text_.Clear();
            state_ = SCENARIO_PARSE;
        }
        return 2;
    case SCENARIO_WAIT_PORTRAITS: {
        if (input_ != nullptr && input_->AnyPressed()) {
            skip_ = 1;
        }
        bool moving = false;
        for (const auto& portrait : portraits_) {
            // A slot without a picture is not stepped by UpdateAndDraw, so its mode would never
            // return to PORTRAIT_NONE and the wait would not end.
            moving = moving || (portrait.HasPicture() && portrait.mode != PORTRAIT_NONE);
        }
        if (!moving) {
            state_ = SCENARIO_PARSE;
        }
        return 2;
    }
    case SCENARIO_PAUSED:
        return 1;
    case SCENARIO_FADE:
        filter_alpha_ += 8;
        // Reached after 32 steps of 8. Draw shifts the alpha up without a mask, so 256 would lose
        // its only bit and show as 0.
        if (filter_alpha_ >= 256) {
            filter_alpha_ = 255;
            state_ = SCENARIO_PARSE;
        }
        return 2;
    case SCENARIO_ENDED:
        return 0;
    default:
        return 2;
    }
}

void CScenarioWindow::Draw() {
    const bool skip = skip_ != 0;
    // The speaker is left out here and drawn after the loop, in front of the other portraits. The
    // filter then covers the portraits but not the window, text or plates.
    for (int i = 0; i < kSlots; ++i) {
        if (i != speaker_) {
            portraits_[static_cast<std::size_t>(i)].UpdateAndDraw(skip);
        }
    }
    portraits_[static_cast<std::size_t>(speaker_)].UpdateAndDraw(skip);
    if (filter_picture_ != nullptr) {
        // These scales turn a 256-pixel square into 539 by 600.
        filter_picture_->DrawScaledCentered(289, 300, nullptr, 2.1054688f, 2.34375f,
                                            static_cast<DWORD>(filter_alpha_) << 24 | 0xFFFFFFu);
        filter_picture_->Flush();
    }
    if (window_picture_ != nullptr) {
        const RECT source{0, 0, 492, 90};
        window_picture_->Draw(43, 475, &source, 0xFFFFFFFFu);
        window_picture_->Flush();
    }
    text_.Draw(161, 506, 0xFFFFFFFFu);
    for (auto& plate : plates_) {
        plate.UpdateAndDraw(true);
    }
    // A key press noted by Step speeds up one Draw and is then used up.
    skip_ = 0;
}

// Release also sets each mode to PORTRAIT_NONE, so a portrait wait in progress finds nothing
// moving and ends.
void CScenarioWindow::ReleasePortraits() {
    for (auto& portrait : portraits_) {
        portrait.Release();
    }
    for (auto& plate : plates_) {
        plate.Release();
    }
}
