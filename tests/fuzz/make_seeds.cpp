// Writes the seed corpus of every harness from the build's own sample data (build/out and the
// stage sources of data/), plus the regression inputs of the faults mended in the readers:
//   fuzz_make_seeds SAMPLE_DATA_FOLDER SOURCE_FOLDER SEEDS_FOLDER
// Seeds are small on purpose: the smallest entries of each kind, never whole big archives.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_env.h"
#include "tests/support/ogg_surgery.h"
#include "tools/pack_writer.h"

namespace {

namespace fs = std::filesystem;
using sorine::tools::Bytes;

struct Entry {
    std::string name;
    Bytes data;
};

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return at + 4 <= b.size() ? static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                                            static_cast<std::uint32_t>(b[at + 3]) << 24)
                              : 0;
}

std::vector<Entry> PackEntries(const fs::path& path) {
    const Bytes image = ReadAll(path);
    std::vector<Entry> entries;
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < Le32(image, 0) && at + 264 <= image.size(); ++i) {
        const char* name = reinterpret_cast<const char*>(&image[at]);
        const std::uint32_t size = Le32(image, at + 260);
        if (at + 264 + size > image.size()) {
            break;
        }
        entries.push_back({std::string(name, strnlen(name, 259)),
                           Bytes(image.begin() + static_cast<long>(at + 264),
                                 image.begin() + static_cast<long>(at + 264 + size))});
        at += 264 + size;
    }
    return entries;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The `count` smallest entries passing `keep`, smallest first.
std::vector<Entry> Smallest(std::vector<Entry> entries, std::size_t count, bool (*keep)(const Entry&)) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return !keep(e); }),
                  entries.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.data.size() < b.data.size(); });
    entries.resize(std::min(count, entries.size()));
    return entries;
}

fs::path g_seeds;

void Write(const std::string& harness, const std::string& name, const Bytes& data) {
    const fs::path folder = g_seeds / harness;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                         static_cast<std::streamsize>(data.size()));
}

void Write(const std::string& harness, const std::string& name, const std::string& data) {
    Write(harness, name, Bytes(data.begin(), data.end()));
}

std::string Str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// The Ogg harness's input: the file, its loop-point text, and a byte choosing loose or packed.
std::string OggInput(const Bytes& ogg, const std::string& sli, bool packed) {
    return sorine::fuzz::Parts::Join({Str(ogg), sli, packed ? "\x01" : "\x00"});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_make_seeds SAMPLE_DATA SOURCE SEEDS\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path source = argv[2];
    g_seeds = argv[3];
    fs::remove_all(g_seeds);

    std::vector<Entry> pictures = PackEntries(out / "cg.pak");
    for (Entry& e : PackEntries(out / "cg2.pak")) {
        pictures.push_back(std::move(e));
    }
    const std::vector<Entry> sounds = PackEntries(out / "sound.pak");

    // Pack lookup: small packs of small entries, and an empty one.
    {
        const auto few = Smallest(pictures, 3, [](const Entry&) { return true; });
        sorine::tools::PackWriter pack;
        for (const Entry& e : few) {
            pack.Add(e.name, e.data);
        }
        Write("pack", "three_pictures.pak", pack.Build());
        sorine::tools::PackWriter sound_pack;
        for (const Entry& e : Smallest(sounds, 2, [](const Entry&) { return true; })) {
            sound_pack.Add(e.name, e.data);
        }
        Write("pack", "two_sounds.pak", sound_pack.Build());
        Write("pack", "empty.pak", Bytes(4, 0));
    }

    // Pictures: the smallest BMP of each bit depth, the smallest GDF plain and packed.
    for (const int bits : {8, 24, 32}) {
        static int wanted;
        wanted = bits;
        for (const Entry& e : Smallest(pictures, 2, [](const Entry& x) {
                 return x.data.size() > 30 && x.data[0] == 'B' && x.data[1] == 'M' && x.data[28] == wanted;
             })) {
            Write("bmp", e.name, e.data);
        }
    }
    const Bytes res_btn = ReadAll(out / "res_btn.bmp");
    if (!res_btn.empty() && res_btn.size() < 64 * 1024) {
        Write("bmp", "res_btn.bmp", res_btn);
    }
    for (const bool packed : {false, true}) {
        static bool want_packed;
        want_packed = packed;
        for (const Entry& e : Smallest(pictures, 3, [](const Entry& x) {
                 return x.data.size() > 24 && std::memcmp(x.data.data(), "GDF", 4) == 0 &&
                        ((Le32(x.data, 16) & 1) != 0) == want_packed;
             })) {
            Write("gdf", e.name, e.data);
            if (packed) {
                // LZSS from memory: the output size (cut to 16 bits) and the GDF's stream.
                const std::size_t header = Le32(e.data, 12) == 8 ? 24 + 1024 : 24;
                const std::uint32_t pixels = Le32(e.data, 4) * Le32(e.data, 8) * (Le32(e.data, 12) / 8);
                const std::uint32_t cut = std::min<std::uint32_t>(pixels, 0xFFFF);
                Bytes stream = {static_cast<std::uint8_t>(cut), static_cast<std::uint8_t>(cut >> 8)};
                stream.insert(stream.end(), e.data.begin() + static_cast<long>(header),
                              e.data.begin() + static_cast<long>(std::min(e.data.size(), header + 8192)));
                Write("lzss", e.name + ".lzss", stream);
            }
        }
    }
    // Sounds: the smallest effects loose and packed, a piece of music with its loop points, and
    // the reproducers of the decoder's faults.
    for (const Entry& e : Smallest(sounds, 3, [](const Entry& x) { return EndsWith(x.name, ".ogg"); })) {
        Write("ogg", e.name + ".loose", OggInput(e.data, "", false));
        Write("ogg", e.name + ".packed", OggInput(e.data, "", true));
    }
    Bytes music;
    std::string music_sli;
    for (const auto& file : fs::directory_iterator(out / "bgm")) {
        const std::string name = file.path().filename().string();
        if (EndsWith(name, ".ogg") && fs::exists(file.path().string() + ".sli") &&
            (music.empty() || fs::file_size(file.path()) < music.size())) {
            music = ReadAll(file.path());
            music_sli = Str(ReadAll(file.path().string() + ".sli"));
        }
    }
    if (!music.empty()) {
        Write("ogg", "music_with_loop.loose", OggInput(music, music_sli, false));
        const Bytes broken = sorine::test::OggWithOverfullCodebook(music);
        Write("ogg", "regress_hard_error_on_first_read", OggInput(broken, "", false));
        Write("ogg", "regress_length_wraps", OggInput(sorine::test::OggClaimingFrames(music, (std::int64_t{1} << 62) + 16), "", false));
        Write("ogg", "regress_claims_800m_frames", OggInput(sorine::test::OggClaimingFrames(music, 800000000), "", true));
        Write("ogg", "hole", OggInput(sorine::test::OggWithHole(music), music_sli, false));
    }

    // Stage scripts: one-entry packs of the two smallest entries; stage.bin from the sources.
    {
        const Bytes stage = ReadAll(out / "stage.pak");
        std::vector<Bytes> entries;
        std::size_t at = 4;
        for (std::uint32_t i = 0; i < Le32(stage, 0) && at + 36 <= stage.size(); ++i) {
            const std::size_t end = at + 36 + Le32(stage, at) + 4;
            if (end > stage.size()) {
                break;
            }
            entries.emplace_back(stage.begin() + static_cast<long>(at), stage.begin() + static_cast<long>(end));
            at = end;
        }
        std::sort(entries.begin(), entries.end(), [](const Bytes& a, const Bytes& b) { return a.size() < b.size(); });
        for (std::size_t i = 0; i < std::min<std::size_t>(2, entries.size()); ++i) {
            Bytes one = {1, 0, 0, 0};
            one.insert(one.end(), entries[i].begin(), entries[i].end());
            Write("stage_pak", "entry" + std::to_string(i) + ".pak", one);
        }
        for (const char* name : {"odra.txt", "pirelle.txt", "knights.txt"}) {
            Write("stage_bin", name, ReadAll(source / "data/stages" / name));
        }
    }

    // Scenario scripts, text packs, the control demo stream, settings and replays: the sample
    // files are small enough to be seeds as they are.
    {
        // senario.pak: one small pack per script (the harness runs the first script of a pack),
        // for the four smallest scripts and the first caption of the control demo.
        const Bytes pack = ReadAll(out / "senario.pak");
        std::vector<Entry> scripts;
        std::size_t at = 8;
        for (std::uint32_t i = 0; i < Le32(pack, 0) && at + 264 <= pack.size(); ++i) {
            const std::uint32_t size = Le32(pack, at);
            const char* name = reinterpret_cast<const char*>(&pack[at + 4]);
            if (at + 264 + size > pack.size()) {
                break;
            }
            scripts.push_back({std::string(name, strnlen(name, 259)),
                               Bytes(pack.begin() + static_cast<long>(at + 264),
                                     pack.begin() + static_cast<long>(at + 264 + size))});
            at += 264 + size;
        }
        std::vector<Entry> chosen = Smallest(scripts, 4, [](const Entry&) { return true; });
        for (const Entry& e : scripts) {
            if (e.name == "ctrldemo1_1.txt") {
                chosen.push_back(e);
            }
        }
        for (const Entry& e : chosen) {
            Bytes one;
            sorine::tools::PutU32(one, 1);
            sorine::tools::PutBytes(one, pack.data() + 4, 4);
            sorine::tools::PutU32(one, static_cast<std::uint32_t>(e.data.size()));
            sorine::tools::PutFixedString(one, e.name, 260);
            one.insert(one.end(), e.data.begin(), e.data.end());
            Write("senario", e.name + ".pak", one);
        }
    }
    for (const char* name : {"prologue.pak", "staff.pak", "ending.pak"}) {
        const std::string harness = std::string("text_") + std::string(name).substr(0, std::string(name).find('.'));
        Write(harness, name, ReadAll(out / name));
    }
    Write("ctrldemo", "ctrldemo.bin", ReadAll(out / "ctrldemo.bin"));
    // The tools: setup.dat without its big pictures, its config.txt and install.txt, and the
    // configuration tool's button picture.
    {
        const std::vector<Entry> setup = PackEntries(out / "setup.dat");
        sorine::tools::PackWriter texts;
        for (const Entry& e : setup) {
            if (e.name == "config.txt" || e.name == "install.txt") {
                texts.Add(e.name, e.data);
                Write(e.name == "config.txt" ? "config_txt" : "install_txt", e.name, e.data);
            }
        }
        Write("setup_dat", "texts_only.dat", texts.Build());
        Write("install_txt", "small.txt", std::string("mkdir sub\r\ncopy game.bin\r\ncopy sub\\readme.txt\r\nend\r\n"));
        Write("res_btn", "res_btn.bmp", ReadAll(out / "res_btn.bmp"));
        for (const Entry& e : Smallest(pictures, 2, [](const Entry& x) { return x.data.size() > 2 && x.data[0] == 'B'; })) {
            Write("res_btn", e.name, e.data);
        }
    }
    {
        // syscfg.dat as the game saves it by default, and one with every value at an edge.
        Bytes defaults;
        sorine::tools::PutU32(defaults, 2);
        defaults.push_back(1);
        defaults.push_back(1);
        for (const std::uint32_t v : {3u, 20u, 100u, 100u}) {
            sorine::tools::PutU32(defaults, v);
        }
        defaults.insert(defaults.end(), 9, 0);
        sorine::tools::PutU32(defaults, 100000);
        Write("syscfg", "defaults.dat", defaults);
        Bytes edges = defaults;
        std::memset(edges.data(), 0xFF, 4);
        std::memset(edges.data() + 10, 0x7F, 4);
        Write("syscfg", "edges.dat", edges);
        Write("syscfg", "short.dat", Bytes(defaults.begin(), defaults.begin() + 13));
    }
    {
        // gamecfg.dat: the configuration tool's defaults and a record with maps out of range.
        Bytes config = {0, 1};
        for (int pad = 0; pad < 2; ++pad) {
            for (std::uint8_t i = 0; i < 12; ++i) {
                config.push_back(i);
            }
        }
        config.insert(config.end(), {0, 0, 0, 1});
        Write("gamecfg", "defaults.dat", config);
        Bytes wild = config;
        for (std::size_t i = 2; i < 26; ++i) {
            wild[i] = static_cast<std::uint8_t>(200 + i);
        }
        Write("gamecfg", "wild_maps.dat", wild);
    }
    {
        // A replay of 1000 frames as the game saves it, and one whose header claims more frames
        // than the file holds.
        Bytes replay(412 + 216000, 0);
        std::memcpy(replay.data(), "2026/12/19 06:00:00", 19);
        std::memcpy(replay.data() + 64, "fuzz", 4);
        const std::uint32_t fields[] = {12345, 1000, 2, 0};
        for (std::size_t i = 0; i < 4; ++i) {
            std::memcpy(replay.data() + 128 + 4 * i, &fields[i], 4);
        }
        replay[144] = 1;
        const std::uint32_t buffer = 216000;
        std::memcpy(replay.data() + 148, &buffer, 4);
        for (std::size_t i = 0; i < 1000; ++i) {
            replay[412 + i] = static_cast<std::uint8_t>((i / 7) & 0x7F);
        }
        Write("replay", "thousand_frames.dat", replay);
        Bytes claims = replay;
        claims.resize(412 + 1200);
        const std::uint32_t many = 0xFFFFFFF0u;
        std::memcpy(claims.data() + 132, &many, 4);
        Write("replay", "claims_more_frames.dat", claims);
    }
    return 0;
}
