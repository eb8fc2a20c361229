// The generated stage scripts, dialogues, texts, control demo and installer archive, read
// through the game's loaders where they exist and through the formats' layouts otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "game/engine/pack_file.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/stage_script.h"
#include "game/scenes/scenario_window.h"
#include "game/scenes/stage_triggers.h"
#include "game/scenes/text_pack.h"
#include "tests/data/sample_data_fixture.h"

namespace sorine::datatest {
namespace {

const char* const kStageKeys[] = {"odra", "pirelle", "morkel", "talvenn", "knights", "aldwenby", "tomeofveil", "sefa"};

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        // The names as the archive lists them, the entries as the scenario window reads them.
        for (const Script& s : ReadScenarioPack(ReadFile(OutDir() + "/senario.pak"))) {
            names_.push_back(s.name);
        }
        ASSERT_TRUE(window_.ReadPack(OutDir() + "/senario.pak"));
        ASSERT_EQ(window_.ScriptCount(), names_.size());
    }
    // The script the window selects under this name, or null when it bears none.
    const CScenarioEntry* Find(const std::string& name) {
        window_.Select(name, 0);
        const CScenarioEntry* entry = window_.Current();
        return entry != nullptr && entry->name == name ? entry : nullptr;
    }
    char LastCommand(const std::string& name) {
        const CScenarioEntry* entry = Find(name);
        if (entry == nullptr) {
            ADD_FAILURE() << "no script " << name;
            return 0;
        }
        char last = 0;
        ScriptPictures(entry->bytes, last);
        return last;
    }
    ProgramFolderAtOutput folder_;
    std::vector<std::string> names_;
    CScenarioWindow window_;
};

// What the stage's triggers do when the game scene fires them.
class RecordingTarget : public TriggerTarget {
public:
    void ScaleScroll(float) override {}
    void StepScroll(float, float) override {}
    void OpenDialogue(const std::string& name) override { dialogues.push_back(name); }
    void ChangeMusic(const std::string& path) override { music.push_back(path); }
    std::vector<std::string> dialogues;
    std::vector<std::string> music;
};

TEST_F(Scripts, EveryStageCanBeFinishedByBothHeroines) {
    const std::map<std::string, int> boss_of = {{"odra", 101},     {"pirelle", 103},  {"morkel", 105},
                                                {"talvenn", 104},  {"knights", 109},  {"aldwenby", 107},
                                                {"tomeofveil", 110}, {"sefa", 106}};
    const std::set<int> small = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::set<int> small_seen;
    for (const char* key : kStageKeys) {
        SCOPED_TRACE(key);
        CStageScript script;
        ASSERT_TRUE(script.Load(key));
        std::vector<StageEvent*> enemies, layers, clouds;
        script.Select(STAGE_CAT_ENEMY, enemies);
        script.Select(STAGE_CAT_LAYER, layers);
        script.Select(STAGE_CAT_CLOUDS, clouds);
        std::vector<int> bosses;
        int waves = 0;
        for (const StageEvent* e : enemies) {
            const int type = static_cast<int>(e->value[0]);
            if (small.count(type) != 0) {
                ++waves;
                small_seen.insert(type);
            } else {
                bosses.push_back(type);
            }
        }
        EXPECT_EQ(bosses, std::vector<int>{boss_of.at(key)});
        EXPECT_GE(waves, 20);
        // Each heroine's triggers as the game scene builds and fires them: the stage's dialogues
        // and music before the boss, then a dialogue that pauses with C once it is defeated.
        for (int character = 0; character < 2; ++character) {
            SCOPED_TRACE(character);
            StageTriggers triggers;
            ASSERT_TRUE(triggers.Build(script, character));
            RecordingTarget before, after;
            for (int frame = 0; frame < 60 * 60; ++frame) {
                triggers.FireAll(frame < 3000 ? BOSS_NONE : BOSS_ACTIVE, before);
            }
            triggers.FireAll(BOSS_DEFEATED, after);
            ASSERT_EQ(after.dialogues.size(), 1u);
            for (const std::string& name : before.dialogues) {
                EXPECT_TRUE(LastCommand(name) == 'C' || LastCommand(name) == 'Q') << name;
            }
            EXPECT_EQ(LastCommand(after.dialogues[0]), 'C') << after.dialogues[0];
            before.music.insert(before.music.end(), after.music.begin(), after.music.end());
            EXPECT_FALSE(before.music.empty());
            for (std::string path : before.music) {
                std::replace(path.begin(), path.end(), '\\', '/');
                EXPECT_FALSE(ReadFile(OutDir() + "/" + path).empty()) << path;
            }
        }
        // A scroll layer whose tile covers its wrap size, and an emblem of 512x512.
        bool scroll = false, emblem = false;
        for (const StageEvent* e : layers) {
            const Decoded d = LoadPicture(e->text[1]);
            ASSERT_TRUE(d.ok) << e->text[1];
            if (e->value[0] == 0.0f) {
                scroll = true;
                EXPECT_GE(d.width, static_cast<int>(e->value[5]));
                EXPECT_GE(d.height, static_cast<int>(e->value[6]));
            } else {
                emblem = true;
                EXPECT_GE(d.width, 512);
                EXPECT_GE(d.height, 512);
            }
        }
        EXPECT_TRUE(scroll && emblem);
        EXPECT_EQ(clouds.size(), 1u);
    }
    EXPECT_EQ(small_seen, small);
}

// The play frame in which a small enemy of the event leaves its wait: the entry delay sits in
// a different field for each kind.
int WaveEntryFrame(const StageEvent& e) {
    static const std::map<int, int> delay_field = {{1, 7}, {4, 7}, {2, 2}, {3, 5}, {5, 5}, {7, 5},
                                                   {6, 5}, {8, 10}, {9, 10}, {10, 11}, {11, 11}};
    const auto field = delay_field.find(static_cast<int>(e.value[0]));
    return field == delay_field.end() ? -1 : static_cast<int>(e.value[field->second]);
}

// Every stage flies its waves, then its boss is introduced, then the boss enters: the last wave
// is in before the dialogue opens, and the boss (whose delay counts only in play frames) comes
// in shortly after it. The knights battle counts its delay down twice in every play frame.
TEST_F(Scripts, EveryStageFliesItsWavesThenTalksThenFights) {
    constexpr int kLull = 120;      // frames between the last wave's entry and the dialogue
    constexpr int kBossAfter = 300; // the boss enters within this many play frames of it
    for (const char* key : kStageKeys) {
        SCOPED_TRACE(key);
        CStageScript script;
        ASSERT_TRUE(script.Load(key));
        std::vector<StageEvent*> enemies;
        script.Select(STAGE_CAT_ENEMY, enemies);
        int last_wave = 0;
        int boss_entry = -1;
        for (const StageEvent* e : enemies) {
            const int type = static_cast<int>(e->value[0]);
            if (type >= 101) {
                const int steps_per_frame = type == SPAWN_KNIGHTS ? 2 : 1;
                boss_entry = static_cast<int>(e->value[1]) / steps_per_frame;
            } else {
                const int entry = WaveEntryFrame(*e);
                ASSERT_GE(entry, 0) << "type " << type;
                last_wave = std::max(last_wave, entry);
            }
        }
        ASSERT_GT(boss_entry, 0);
        for (int character = 0; character < 2; ++character) {
            SCOPED_TRACE(character);
            StageTriggers triggers;
            ASSERT_TRUE(triggers.Build(script, character));
            RecordingTarget target;
            int dialogue = -1;
            for (int frame = 1; frame <= 60 * 300 && dialogue < 0; ++frame) {
                triggers.FireAll(BOSS_NONE, target);
                if (!target.dialogues.empty()) {
                    dialogue = frame;
                }
            }
            ASSERT_GT(dialogue, 0);
            EXPECT_NE(target.dialogues[0].find("_before_"), std::string::npos) << target.dialogues[0];
            EXPECT_LE(last_wave + kLull, dialogue);
            EXPECT_LT(dialogue, boss_entry);
            EXPECT_LE(boss_entry, dialogue + kBossAfter);
        }
    }
}

TEST_F(Scripts, DialoguePicturesLoadAndCaptionsEndRight) {
    ASSERT_FALSE(names_.empty());
    std::set<std::string> checked;
    for (const std::string& script : names_) {
        const CScenarioEntry* entry = Find(script);
        ASSERT_NE(entry, nullptr) << script;
        char last = 0;
        for (const std::string& name : ScriptPictures(entry->bytes, last)) {
            if (checked.insert(name).second) {
                EXPECT_TRUE(LoadPicture(name).ok) << script << ": " << name;
            }
        }
        EXPECT_TRUE(last == 'C' || last == 'Q') << script;
    }
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(LastCommand("ctrldemo1_" + std::to_string(i) + ".txt"), i >= 3 ? 'Q' : 'C') << i;
    }
}

TEST_F(Scripts, ControlDemoStreamHasSixCaptions) {
    const std::vector<std::uint8_t> demo = ReadFile(OutDir() + "/ctrldemo.bin");
    ASSERT_FALSE(demo.empty());
    EXPECT_EQ(std::count(demo.begin(), demo.end(), 0), 6);
    EXPECT_EQ(demo.back(), 0);
    // It moves, shoots, bombs and turns on the special mode.
    std::uint8_t seen = 0;
    for (std::uint8_t b : demo) {
        if (b != 0 && b != 0x80) {
            seen |= b;
        }
    }
    EXPECT_EQ(seen & 0x7F, 0x7F);
}

// The text packs: an entry per heroine where the scene picks by id, tokens that stay inside
// the entry, lines of at most 256 bytes and pages that fit the scene's sprites.
TEST_F(Scripts, TextPacksParseForEveryHeroine) {
    const struct {
        const char* file;
        std::size_t max_lines;
        bool per_heroine;
    } packs[] = {{"prologue.pak", 4, true}, {"ending.pak", 4, true}, {"staff.pak", 12, false}};
    for (const auto& p : packs) {
        SCOPED_TRACE(p.file);
        const std::vector<std::uint8_t> b = ReadFile(OutDir() + "/" + p.file);
        ASSERT_GE(b.size(), 4u);
        const std::uint32_t count = U32(b, 0);
        std::set<std::uint32_t> ids;
        std::size_t pos = 4;
        for (std::uint32_t i = 0; i < count; ++i) {
            ASSERT_LE(pos + 8, b.size());
            const std::uint32_t len = U32(b, pos);
            ids.insert(U32(b, pos + 4));
            const std::size_t end = pos + 4 + len;
            ASSERT_LE(end, b.size());
            std::size_t t = pos + 8;
            std::size_t lines = 0, pages = 0;
            bool ended = false;
            while (t + 4 <= end && !ended) {
                const std::uint32_t token = U32(b, t);
                t += 4;
                if (token == 0x80000002u) {
                    const std::uint32_t n = U32(b, t);
                    ASSERT_LE(n, 256u);
                    ASSERT_LE(t + 4 + n, end);
                    EXPECT_EQ(b[t + 4 + n - 1], 0);
                    t += 4 + n;
                    ++lines;
                } else if (token == 0x80000001u) {
                    EXPECT_LE(lines, p.max_lines);
                    EXPECT_GE(lines, 1u);
                    lines = 0;
                    ++pages;
                } else if (token == 0x80000003u) {
                    ended = true;
                }
            }
            EXPECT_TRUE(ended);
            EXPECT_EQ(t, end);
            EXPECT_GE(pages, 2u);
            pos = end;
        }
        EXPECT_EQ(pos, b.size());
        if (p.per_heroine) {
            EXPECT_TRUE(ids.count(0) && ids.count(1));
        }
        // The entries the scenes pick, read back as they read them: one or more full pages.
        std::vector<std::int32_t> picked = {TextPack::kLastEntry};
        if (p.per_heroine) {
            picked = {0, 1};
        }
        for (std::int32_t id : picked) {
            std::string text, line;
            ASSERT_TRUE(TextPack::ReadText(OutDir() + "/" + p.file, id, text)) << id;
            std::size_t at = 0, lines = 0, pages = 0;
            for (std::uint32_t token = 0; token != TEXT_END;) {
                token = TextPack::NextToken(text, at, line);
                if (token == TEXT_LINE) {
                    EXPECT_LT(line.size(), TextPack::kMaxLine);
                    ++lines;
                } else if (token == TEXT_PAGE) {
                    EXPECT_TRUE(lines >= 1 && lines <= p.max_lines) << id << " page " << pages;
                    lines = 0;
                    ++pages;
                }
            }
            EXPECT_GE(pages, 2u) << id;
            EXPECT_EQ(at, text.size()) << id;
        }
    }
}

TEST_F(Scripts, InstallerArchiveInstallsEverything) {
    CPackFile setup(OutDir() + "/setup.dat");
    std::vector<BYTE> config, install;
    ASSERT_TRUE(setup.Load("config.txt", config));
    ASSERT_TRUE(setup.Load("install.txt", install));
    const std::string cfg(config.begin(), config.end());
    for (const char* key : {"caption ", "vendor ", "product ", "const_path ", "install_size ", "call_exe ", "window ",
                            "background ", "pathslctdlg_image ", "inst_bg ", "play_btn ", "setup_btn ", "uninstall_btn ",
                            "exit_btn "}) {
        EXPECT_NE(cfg.find(std::string("\r\n") + key), std::string::npos) << key;
    }
    // PLAY and UNINSTALL read the install folder from "Path".
    EXPECT_NE(cfg.find("\r\nregistry_value Path %path\r\n"), std::string::npos);
    std::istringstream lines(std::string(install.begin(), install.end()));
    std::string line;
    std::set<std::string> copied;
    bool end = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("copy ", 0) == 0) {
            copied.insert(line.substr(5));
        }
        end = end || line == "end";
    }
    EXPECT_TRUE(end);
    for (const char* f : {"corvane_sorine_stg", "sorine_cfg", "setup", "setup.dat", "cg.pak", "cg2.pak", "sound.pak",
                          "stage.pak", "senario.pak", "prologue.pak", "ending.pak", "staff.pak", "ctrldemo.bin",
                          "res_btn.bmp", "bgm\\title.ogg", "bgm\\title.ogg.sli", "bgm\\stage_4.ogg"}) {
        EXPECT_EQ(copied.count(f), 1u) << f;
    }
    for (const std::string& f : copied) {
        if (f != "corvane_sorine_stg" && f != "sorine_cfg" && f != "setup") {
            std::string host = f;
            std::replace(host.begin(), host.end(), '\\', '/');
            std::error_code ec;
            EXPECT_GT(std::filesystem::file_size(OutDir() + "/" + host, ec), 0u) << f;
        }
    }
}

}  // namespace
}  // namespace sorine::datatest
