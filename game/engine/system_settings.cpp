/*
 * Keeps the settings in one global record and moves them to and from syscfg.dat field by field.
 * The three volumes are not in the record but go straight between the file and the resource cache,
 * while the start stage, character and practice flag stay in memory. The file identifies a field
 * only by its position, so Load and Save have to go through the fields in the same order and
 * widths. Load limits the level and the continues to their ranges; the setters and Save pass
 * values on unchecked.
 */
#include "game/engine/system_settings.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/engine/atomic_file.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "platform/win32.h"

namespace {

// Sum of the saved fields: 4 + 1 + 1 + 4 + 12 (three volumes) + 9 + 4 = 35. Put does not check
// bounds, so a new field has to raise this too.
constexpr std::size_t kFileSize = 35;

// Saved member by member rather than as one block, because the compiler may pad after the two flag
// bytes and the file has no padding.
struct Settings {
    std::int32_t level = LEVEL_NORMAL;
    std::uint8_t hit_marker = 1;
    std::uint8_t cut_in = 1;
    std::int32_t continues = 3;
    std::array<std::uint8_t, CSystemSettings::kStages> stage_reached{};
    std::int32_t high_score = 100000;
    std::int32_t start_stage = 0;
    std::int32_t character = 0;
    bool practice = false;
};
Settings g_settings;

std::string SettingsPath() { return CModulePath().Join("syscfg.dat"); }

// One field at a time, as the file was always read: a field the file does not hold in full
// keeps its previous value.
class FieldReader {
public:
    explicit FieldReader(HANDLE h) : h_(h) {}
    template <typename T>
    bool Read(T& value) {
        // The local buffer keeps a short read from half overwriting the value. In an 8-byte file
        // the continues get 2 of their 4 bytes and fail; those bytes are then used up, so the
        // later fields fail as well.
        unsigned char bytes[sizeof(T)];
        DWORD got = 0;
        if (!ReadFile(h_, bytes, sizeof bytes, &got, nullptr) || got != sizeof bytes) {
            return false;
        }
        std::memcpy(&value, bytes, sizeof bytes);  // little-endian, as the file
        return true;
    }

private:
    HANDLE h_;
};

template <typename T>
void Put(std::array<unsigned char, kFileSize>& out, std::size_t& at, T value) {
    std::memcpy(out.data() + at, &value, sizeof value);
    at += sizeof value;
}

}  // namespace

void CSystemSettings::Load() {
    HANDLE h = CreateFileA(SettingsPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return;
    }
    FieldReader file(h);
    // Shared by several fields, so it is used only after a successful read; otherwise one field's
    // number would be applied to the next.
    std::int32_t v = 0;
    if (file.Read(v)) {
        // A stored 9 becomes 6 and a stored -1 becomes 0.
        g_settings.level = std::clamp(v, LEVEL_VERY_EASY, LEVEL_NIGHTMARE);
    }
    file.Read(g_settings.hit_marker);
    file.Read(g_settings.cut_in);
    if (file.Read(v)) {
        g_settings.continues = std::clamp(v, 0, 9);
    }
    if (file.Read(v)) {
        CResourceCache::SetMusicVolume(v);
    }
    if (file.Read(v)) {
        CResourceCache::SetEffectVolume(v);
    }
    if (file.Read(v)) {
        CResourceCache::SetVoiceVolume(v);
    }
    for (std::uint8_t& reached : g_settings.stage_reached) {
        file.Read(reached);
    }
    file.Read(g_settings.high_score);
    CloseHandle(h);
    // The byte was read only to keep the following fields in position; once the file has opened,
    // the flag ends up as 1 whatever was stored.
    g_settings.cut_in = 1;
}

void CSystemSettings::Save() {
    std::array<unsigned char, kFileSize> bytes{};
    std::size_t at = 0;
    Put(bytes, at, g_settings.level);
    Put(bytes, at, g_settings.hit_marker);
    Put(bytes, at, g_settings.cut_in);
    Put(bytes, at, g_settings.continues);
    // The explicit type fixes the width at four bytes whatever the getter returns.
    Put<std::int32_t>(bytes, at, CResourceCache::GetMusicVolume());
    Put<std::int32_t>(bytes, at, CResourceCache::GetEffectVolume());
    Put<std::int32_t>(bytes, at, CResourceCache::GetVoiceVolume());
    for (std::uint8_t reached : g_settings.stage_reached) {
        Put(bytes, at, reached);
    }
    Put(bytes, at, g_settings.high_score);
    sorine::WriteFileReplacing(SettingsPath(), bytes.data(), at);
}

void CSystemSettings::Reset() {
    // This also clears the reached stages and the choices of the current run; the volumes lie
    // outside the record and need their own calls.
    g_settings = Settings{};
    CResourceCache::SetMusicVolume(20);
    CResourceCache::SetEffectVolume(100);
    CResourceCache::SetVoiceVolume(100);
}

std::int32_t CSystemSettings::GetLevel() { return g_settings.level; }
void CSystemSettings::SetLevel(std::int32_t level) { g_settings.level = level; }
std::uint8_t CSystemSettings::GetHitMarker() { return g_settings.hit_marker; }
void CSystemSettings::SetHitMarker(std::uint8_t on) { g_settings.hit_marker = on; }
std::uint8_t CSystemSettings::GetCutIn() { return g_settings.cut_in; }
void CSystemSettings::SetCutIn(std::uint8_t on) { g_settings.cut_in = on; }
std::int32_t CSystemSettings::GetContinues() { return g_settings.continues; }
void CSystemSettings::SetContinues(std::int32_t continues) { g_settings.continues = continues; }

bool CSystemSettings::IsStageReached(int i) {
    // The range is tested before the cast, which would turn -1 into a huge index.
    return i >= 0 && i < kStages && g_settings.stage_reached[static_cast<std::size_t>(i)] != 0;
}

void CSystemSettings::SetStageReached(int i) {
    if (i >= 0 && i < kStages) {
        g_settings.stage_reached[static_cast<std::size_t>(i)] = 1;
    }
}

std::int32_t CSystemSettings::GetHighScore() { return g_settings.high_score; }
void CSystemSettings::SetHighScore(std::int32_t score) { g_settings.high_score = score; }
std::int32_t CSystemSettings::GetStartStage() { return g_settings.start_stage; }
void CSystemSettings::SetStartStage(std::int32_t stage) { g_settings.start_stage = stage; }
std::int32_t CSystemSettings::GetCharacter() { return g_settings.character; }
void CSystemSettings::SetCharacter(std::int32_t character) { g_settings.character = character; }
bool CSystemSettings::IsPracticeMode() { return g_settings.practice; }
void CSystemSettings::SetPracticeMode(bool on) { g_settings.practice = on; }
