/*
 * Compiles the text sources of a data directory into archives and checks them against the
 * pictures, dialogues and music they name. CompileScripts assembles the dialogues first, because
 * the captions and the stages are checked against them, and leaves its results in the DataSet as
 * loose files. WriteSetupArchive comes after it: it lists and sizes those loose files and takes
 * the sizes of the three large packs from the output folder. Errors go to Fail, and the code after
 * such a call relies on it not returning.
 */
#include "tools/make_data/scripts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/control_demo.h"
#include "tools/cp932.h"
#include "tools/make_data/sounds.h"
#include "tools/senario_pak.h"
#include "tools/setup_data.h"
#include "tools/stage_pak.h"
#include "tools/text_pack.h"

namespace sorine::art {

namespace {

// The stage keys in the order of play, the extra stage last.
const char* const kStageKeys[] = {"odra", "pirelle", "morkel", "talvenn", "knights", "aldwenby", "tomeofveil", "sefa"};

// Spawn types the roster knows; 201 and 202 belong to the control demo alone.
const std::set<int> kSpawnTypes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 101, 102, 103, 104, 105, 106, 107, 109, 110, 999};
// Each of these is in kSpawnTypes too, because CheckStage tests that set first. Type 999 is a
// known spawn but does not count as a boss.
const std::set<int> kBossTypes = {101, 102, 103, 104, 105, 106, 107, 109, 110};

// The parsers get CP932 bytes, never the UTF-8 of the source, so names and texts go into the
// archives in that encoding.
std::string ReadSource(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Fail("cannot read " + path);
    }
    std::ostringstream s;
    s << f.rdbuf();
    std::string cp932;
    if (!tools::Utf8ToCp932(s.str(), cp932)) {
        Fail(path + ": a character has no CP932 form");
    }
    return cp932;
}

struct Scenarios {
    std::vector<tools::ScenarioScript> scripts;
    // The first script of a name wins. The pointer leads into `scripts`, so it holds only until
    // that vector changes.
    const tools::ScenarioScript* Find(const std::string& name) const {
        for (const auto& s : scripts) {
            if (s.name == name) {
                return &s;
            }
        }
        return nullptr;
    }
};

// The last command letter of a script (walking the commands, since texts hold any byte).
char LastCommand(const tools::Bytes& b) {
    std::size_t pos = 0;
    // Stays 0 for an empty script, which equals neither C nor Q, so the callers' ending checks
    // refuse it.
    char last = 0;
    while (pos < b.size()) {
        last = static_cast<char>(b[pos]);
        // Each step is the full length of a command, letter included. T carries a little-endian
        // text length in its next two bytes: a length of 3 gives 5 + 3 + 1 = 9 bytes. Bytes must
        // hold whole commands, and a wrong length here would make the walk read text as commands.
        switch (last) {
            case 'G': case 'F': pos += 133; break;
            case 'M': pos += 17; break;
            case 'D': case 'E': pos += 9; break;
            case 'T': pos += 5 + (b[pos + 1] | b[pos + 2] << 8) + 1; break;
            default: pos += 1; break;
        }
    }
    return last;
}

void CheckPictures(const DataSet& data, const tools::ScenarioScript& s) {
    std::size_t pos = 0;
    while (pos < s.bytes.size()) {
        const char c = static_cast<char>(s.bytes[pos]);
        if (c == 'G' || c == 'F') {
            // The name starts 5 bytes into the 133-byte command, which leaves 128 bytes for it; it
            // is read up to its zero byte, so it must end within them.
            const std::string name(reinterpret_cast<const char*>(&s.bytes[pos + 5]));
            if (!data.Has(name)) {
                Fail(s.name + " names the missing picture " + name);
            }
        }
        // These lengths must stay equal to those in LastCommand, as both walk the same format.
        switch (c) {
            case 'G': case 'F': pos += 133; break;
            case 'M': pos += 17; break;
            case 'D': case 'E': pos += 9; break;
            case 'T': pos += 5 + (s.bytes[pos + 1] | s.bytes[pos + 2] << 8) + 1; break;
            default: pos += 1; break;
        }
    }
}

// Every stage must be playable to its end: its pictures and music exist, its enemies are of
// known types, it has a boss, and each heroine has a closing dialogue (delay -3) ending in C.
void CheckStage(const DataSet& data, const Scenarios& sc, const std::string& key,
                const std::vector<tools::StageEventSource>& events) {
    bool boss = false, scroll = false, emblem = false;
    bool closing[2] = {false, false};
    auto where = [&](const tools::StageEventSource& e) { return key + " line " + std::to_string(e.line) + ": "; };
    // A missing or text field reads as 0. A spawn without a type is therefore refused, since 0 is
    // not in kSpawnTypes.
    auto num = [](const tools::StageEventSource& e, std::size_t i) {
        return i < e.fields.size() && !e.fields[i].is_text ? e.fields[i].value : 0.0f;
    };
    auto text = [](const tools::StageEventSource& e, std::size_t i) {
        return i < e.fields.size() && e.fields[i].is_text ? e.fields[i].text : std::string();
    };
    for (const auto& e : events) {
        if (e.category == 1) {
            const int type = static_cast<int>(num(e, 0));
            if (kSpawnTypes.count(type) == 0) {
                Fail(where(e) + "unknown spawn type " + std::to_string(type));
            }
            boss = boss || kBossTypes.count(type) != 0;
        } else if (e.category == 4) {
            // Field 0 chooses the layer, 0 for the scroll and anything else for the emblem; field
            // 1 must name an existing picture in both cases.
            const std::string picture = text(e, 1);
            if (!data.Has(picture)) {
                Fail(where(e) + "missing picture " + picture);
            }
            (num(e, 0) == 0.0f ? scroll : emblem) = true;
        } else if (e.category == 2) {
            const int kind = static_cast<int>(num(e, 0));
            if (kind == 2) {
                const std::string name = text(e, 3);
                const tools::ScenarioScript* s = sc.Find(name);
                if (s == nullptr) {
                    Fail(where(e) + "no dialogue " + name);
                }
                const int character = static_cast<int>(num(e, 1));
                // A dialogue that fails this test is still allowed; it just does not count as a
                // closing one. The range check on `character` also guards the index into
                // `closing`.
                if (num(e, 2) == -3.0f && LastCommand(s->bytes) == 'C' && (character == 0 || character == 1)) {
                    closing[character] = true;
                }
            } else if (kind == 3 && !IsMusicName(text(e, 2))) {
                Fail(where(e) + "no music " + text(e, 2));
            }
        }
    }
    if (!boss || !scroll || !emblem || !closing[0] || !closing[1]) {
        Fail(key + ": a stage needs a boss, a scroll layer, an emblem and a closing dialogue per heroine");
    }
}

tools::Bytes TextPack(const std::string& path, std::size_t max_lines) {
    std::vector<tools::TextPackEntry> entries;
    std::string error;
    if (!tools::ParseTextPack(ReadSource(path), max_lines, entries, error)) {
        Fail(path + ": " + error);
    }
    return tools::EncodeTextPack(entries);
}

}  // namespace

// `data` must already hold the merged pictures of all groups, or the checks below report them
// missing.
void CompileScripts(DataSet& data, const std::string& dir) {
    Scenarios sc;
    std::string error;
    // Both files feed one list, so captions and stage dialogues are found by the same lookup and
    // share one archive.
    for (const char* file : {"/dialogue/stages.txt", "/dialogue/ctrldemo.txt"}) {
        if (!tools::AssembleScenarios(ReadSource(dir + file), sc.scripts, error)) {
            Fail(dir + file + ": " + error);
        }
    }
    for (const auto& s : sc.scripts) {
        CheckPictures(data, s);
    }
    // Captions 1 and 2 must end in C, captions 3 to 6 in Q.
    for (int i = 1; i <= 6; ++i) {
        const tools::ScenarioScript* s = sc.Find("ctrldemo1_" + std::to_string(i) + ".txt");
        if (s == nullptr || LastCommand(s->bytes) != (i >= 3 ? 'Q' : 'C')) {
            Fail("caption ctrldemo1_" + std::to_string(i) + ".txt is missing or ends wrongly");
        }
    }
    data.AddLoose("senario.pak", tools::EncodeSenarioPak(sc.scripts));

    std::vector<tools::StageEntry> stages;
    for (const char* key : kStageKeys) {
        const std::string path = dir + "/stages/" + key + ".txt";
        // A fresh entry per key keeps one stage's events out of the next; the pack follows the
        // order of kStageKeys.
        tools::StageEntry entry;
        entry.name = key;
        if (!tools::ParseStageText(ReadSource(path), entry.events, error)) {
            Fail(path + ": " + error);
        }
        CheckStage(data, sc, key, entry.events);
        stages.push_back(entry);
    }
    data.AddLoose("stage.pak", tools::EncodeStagePak(stages));

    data.AddLoose("prologue.pak", TextPack(dir + "/text/prologue.txt", 4));
    data.AddLoose("ending.pak", TextPack(dir + "/text/ending.txt", 4));
    data.AddLoose("staff.pak", TextPack(dir + "/text/staff.txt", 12));

    tools::Bytes demo;
    if (!tools::CompileControlDemo(ReadSource(dir + "/ctrldemo.txt"), 6, demo, error)) {
        Fail(dir + "/ctrldemo.txt: " + error);
    }
    data.AddLoose("ctrldemo.bin", demo);
}

void WriteSetupArchive(DataSet& data, const std::string& dir, const std::string& out_dir) {
    // Programs first, then the archives and the music, as the install folder holds them.
    std::vector<std::string> files = {"corvane_sorine_stg", "sorine_cfg", "setup", "setup.dat",
                                      "cg.pak", "cg2.pak", "sound.pak"};
    // These three are sized on disk, so they must be written before this runs; one that cannot be
    // found adds nothing.
    unsigned long long bytes = 0;
    for (const char* f : {"cg.pak", "cg2.pak", "sound.pak"}) {
        struct stat st {};
        if (::stat((out_dir + "/" + f).c_str(), &st) == 0) {
            bytes += static_cast<unsigned long long>(st.st_size);
        }
    }
    for (const auto& [path, content] : data.loose()) {
        std::string name = path;
        // The install list uses backslashes: bgm/title.ogg becomes bgm\title.ogg. Only the copy
        // changes, not the name in `data`.
        std::replace(name.begin(), name.end(), '/', '\\');
        files.push_back(name);
        bytes += content.size();
    }
    // The programs' size is not known when the data are made: a fixed allowance keeps the
    // archive the same on every build.
    bytes += 64ull << 20;
    // setup.dat is copied too: its pictures, plus room for the two texts.
    const tools::Bytes pictures = data.BuildPack(Pack::Setup);
    // The size of setup.dat can only be estimated, since its own config.txt holds this total.
    bytes += pictures.size() + (64u << 10);

    tools::PackWriter setup;
    setup.Add("config.txt", tools::MakeSetupConfig(ReadSource(dir + "/setup/config.txt"), bytes));
    setup.Add("install.txt", tools::MakeInstallScript({"bgm"}, files));
    // Reuse the pictures' entries as they were encoded.
    std::size_t pos = 4;
    // The pack opens with a little-endian count. Each entry is then a 260-byte name field, a
    // 4-byte size and the content. The top byte is widened to unsigned before its shift so that it
    // cannot land in a sign bit.
    const std::uint32_t count = pictures[0] | pictures[1] << 8 | pictures[2] << 16 | static_cast<std::uint32_t>(pictures[3]) << 24;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name(reinterpret_cast<const char*>(&pictures[pos]));
        const std::uint32_t size = pictures[pos + 260] | pictures[pos + 261] << 8 | pictures[pos + 262] << 16 |
                                   static_cast<std::uint32_t>(pictures[pos + 263]) << 24;
        setup.Add(name, tools::Bytes(pictures.begin() + static_cast<long>(pos + 264),
                                     pictures.begin() + static_cast<long>(pos + 264 + size)));
        // With 1000 bytes of content, the entry at 4 has its data at 268 and the next entry starts
        // at 1268.
        pos += 264 + size;
    }
    // Goes straight to the output folder and never into `data`, which is why setup.dat is named by
    // hand in `files`.
    if (!setup.WriteFile(out_dir + "/setup.dat")) {
        Fail("cannot write setup.dat");
    }
}

}  // namespace sorine::art
