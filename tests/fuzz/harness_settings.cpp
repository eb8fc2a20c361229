// syscfg.dat: the settings loaded at start-up, every accessor read, then saved again; the
// saved file must load to the same values (nothing stored is lost or changed by a round trip).
#include <cstdio>
#include <cstdlib>

#include "game/engine/resource_cache.h"
#include "game/engine/system_settings.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Plain copy of the settings, so the values from the first load survive the later Reset and second
// load; a new field must also be filled in Take and compared in Same.
struct Snapshot {
    int level, continues, music, effects, voices, score;
    bool hit, cut_in;
    bool stages[9];
};

Snapshot Take() {
    Snapshot s{};
    s.level = CSystemSettings::GetLevel();
    s.continues = CSystemSettings::GetContinues();
    s.music = CResourceCache::GetMusicVolume();
    s.effects = CResourceCache::GetEffectVolume();
    s.voices = CResourceCache::GetVoiceVolume();
    s.score = CSystemSettings::GetHighScore();
    // Reduced to true or false, so stored values 1 and 255 would count as equal in Same.
    s.hit = CSystemSettings::GetHitMarker() != 0;
    s.cut_in = CSystemSettings::GetCutIn() != 0;
    for (int i = 0; i < 9; ++i) {
        s.stages[i] = CSystemSettings::IsStageReached(i);
    }
    return s;
}

// Compares member by member, since memcmp would also read the padding after the eleven bools.
bool Same(const Snapshot& a, const Snapshot& b) {
    bool same = a.level == b.level && a.continues == b.continues && a.music == b.music &&
                a.effects == b.effects && a.voices == b.voices && a.score == b.score && a.hit == b.hit &&
                a.cut_in == b.cut_in;
    for (int i = 0; i < 9; ++i) {
        same = same && a.stages[i] == b.stages[i];
    }
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The settings are static and outlive one run, so each input starts from Reset.
    CSystemSettings::Reset();
    sorine::fuzz::WriteFile("syscfg.dat", data, size);
    CSystemSettings::Load();
    const Snapshot loaded = Take();
    // Limits are inclusive: level 6 passes and 7 aborts, volume 100 passes and 101 aborts. The
    // score has no limit here.
    if (loaded.level < 0 || loaded.level > 6 || loaded.continues < 0 || loaded.continues > 9 || loaded.music < 0 ||
        loaded.music > 100 || loaded.effects < 0 || loaded.effects > 100 || loaded.voices < 0 ||
        loaded.voices > 100) {
        std::fprintf(stderr, "fuzz: a loaded setting is out of its range\n");
        std::abort();
    }
    CSystemSettings::Save();
    // Clears the values in memory, so that a match has to come from the saved file.
    CSystemSettings::Reset();
    CSystemSettings::Load();
    if (!Same(loaded, Take())) {
        std::fprintf(stderr, "fuzz: saving and loading again changed the settings\n");
        std::abort();
    }
    return 0;
}
