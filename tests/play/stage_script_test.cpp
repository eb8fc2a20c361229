/*
 * Checks the two forms of a stage script, the binary stage.pak and the text stage.bin, which both
 * end up as a list of StageEvent records. Packs are built byte by byte with EventBytes and
 * PackBytes and read back through an in-memory StageByteSource, while single lines and chunks go
 * to the text parser. The StageScriptFiles tests write real files and go through
 * CStageScript::Load, and the last test sends one text through the data writer and both readers.
 */
#include "game/play/stage_script.h"

#include "game/play/stage_script_format.h"
#include "platform/testing.h"
#include "tools/pack_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

namespace sorine {
namespace {

using tools::Bytes;
using tools::PutF32;
using tools::PutFixedString;
using tools::PutU32;

// One field of a stage.pak event: a number or a text.
struct Field {
    // The constructors are implicit so that a brace list can mix numbers and strings.
    Field(float v) : isText(false), value(v) {}
    Field(const char* t) : isText(true), value(0), text(t) {}
    bool isText;
    float value;
    std::string text;
};

// An event is a 32-bit category followed by STAGE_EVENT_FIELDS fields, each a tag byte and then 4
// bytes of float or 32 bytes of text. Fields left out are written as the number 0, because the
// layout has no count of fields. With 16 fields an event of numbers alone takes 4 + 16 * 5 = 84
// bytes, and each text adds 28.
Bytes EventBytes(std::uint32_t category, const std::vector<Field>& fields) {
    Bytes out;
    PutU32(out, category);
    for (int i = 0; i < STAGE_EVENT_FIELDS; ++i) {
        Field f = i < static_cast<int>(fields.size()) ? fields[i] : Field(0.0f);
        out.push_back(f.isText ? 1 : 0);
        if (f.isText) {
            PutFixedString(out, f.text, 32);
        } else {
            PutF32(out, f.value);
        }
    }
    return out;
}

struct Entry {
    std::string name;
    Bytes events;
};

Bytes PackBytes(const std::vector<Entry>& entries) {
    Bytes out;
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        // The size counts the events alone, not the name before them or the 4-byte marker after
        // them, so a reader that passes over an entry must add 4 to it.
        PutU32(out, static_cast<std::uint32_t>(e.events.size()));
        PutFixedString(out, e.name, 32);
        out.insert(out.end(), e.events.begin(), e.events.end());
        PutU32(out, STAGE_CAT_END);
    }
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Serves a pack from memory. A failed Read or Skip leaves the position where it was.
class MemorySource : public StageByteSource {
public:
    explicit MemorySource(Bytes data) : data_(std::move(data)) {}
    bool Read(void* out, std::size_t n) override {
        // pos_ never passes the end, so the subtraction can't wrap, whereas pos_ + n could for a
        // huge n.
        if (n > data_.size() - pos_) {
            return false;
        }
        std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool Skip(std::uint64_t n) override {
        if (n > data_.size() - pos_) {
            return false;
        }
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    std::size_t pos() const { return pos_; }

private:
    Bytes data_;
    std::size_t pos_ = 0;
};

bool ReadEntry(const Bytes& pack, const std::string& name, StageEventList& out) {
    MemorySource in(pack);
    return ReadStagePackEntry(in, name, out);
}

TEST(StageScriptPack, SkipsOtherEntriesBySizeAndEndsWithTheMarkerEvent) {
    Bytes pack = PackBytes({
        {"odra", Concat({EventBytes(1, {101.0f, 30.0f}), EventBytes(2, {1.0f})})},
        {"pirelle",
         Concat({EventBytes(1, {103.0f, "pirelle_talk", -2.5f}), EventBytes(4, {0.0f, "bg.bmp"})})},
    });
    StageEventList events;
    ASSERT_TRUE(ReadEntry(pack, "pirelle", events));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->category, STAGE_CAT_ENEMY);
    EXPECT_EQ(events[0]->isText[0], 0);
    EXPECT_EQ(events[0]->value[0], 103.0f);
    EXPECT_EQ(events[0]->isText[1], 1);
    EXPECT_EQ(events[0]->text[1], "pirelle_talk");
    EXPECT_EQ(events[0]->value[2], -2.5f);
    EXPECT_EQ(events[1]->category, STAGE_CAT_LAYER);
    EXPECT_EQ(events[1]->text[1], "bg.bmp");
    EXPECT_EQ(events[2]->category, STAGE_CAT_END);
}

TEST(StageScriptPack, NamesMatchByteForByte) {
    Bytes pack = PackBytes({{"odra", EventBytes(1, {101.0f})}});
    // Other case, a shorter name, a longer one and an empty one: a prefix is not a match.
    for (const char* name : {"Odra", "odr", "odra2", ""}) {
        StageEventList events;
        EXPECT_FALSE(ReadEntry(pack, name, events)) << name;
    }
    StageEventList none;
    EXPECT_FALSE(ReadEntry(PackBytes({}), "odra", none));
}

TEST(StageScriptPack, FixedFieldsWithoutNulStopAtTheirWidth) {
    std::string full31(31, 'a');
    Bytes event = EventBytes(1, {full31.c_str()});
    // A name and a text that fill all 32 bytes of their fields.
    Bytes pack;
    PutU32(pack, 1);
    Bytes withText32 = event;
    // Byte 4 is the tag of field 0, after the category, so its text starts at byte 5. Overwriting
    // all 32 bytes there leaves no NUL to stop at, and the reader has to stop at the field's
    // width.
    std::memset(&withText32[4 + 1], 'b', 32);
    PutU32(pack, static_cast<std::uint32_t>(withText32.size()));
    pack.insert(pack.end(), 32, 'k');
    pack.insert(pack.end(), withText32.begin(), withText32.end());
    PutU32(pack, STAGE_CAT_END);

    StageEventList events;
    ASSERT_TRUE(ReadEntry(pack, std::string(32, 'k'), events));
    EXPECT_EQ(events[0]->text[0], std::string(32, 'b'));

    StageEventList whole;
    ASSERT_TRUE(ReadEntry(PackBytes({{"s", event}}), "s", whole));
    EXPECT_EQ(whole[0]->text[0], full31);
}

TEST(StageScriptPack, SizesNearTheTopDoNotWrapIntoAShortSkip) {
    // 0xFFFFFFFC + 4 is 0 in 32 bits: the skip would land on this entry's own events.
    Bytes pack;
    PutU32(pack, 2);
    PutU32(pack, 0xFFFFFFFCu);
    PutFixedString(pack, "bogus", 32);
    PutU32(pack, 0); // what a wrapped skip would read as the next size
    PutFixedString(pack, "odra", 32);
    PutU32(pack, STAGE_CAT_END);
    StageEventList events;
    // With a skip of 0 bytes the reader would find size 0, the name odra and a marker, which is a
    // valid empty entry. Computed in 64 bits, the skip runs past the end of the data and fails.
    EXPECT_FALSE(ReadEntry(pack, "odra", events));
}

TEST(StageScriptPack, TheMatchingEntryStopsAtItsSize) {
    Bytes two = Concat({EventBytes(1, {1.0f}), EventBytes(1, {2.0f})});
    Bytes pack;
    PutU32(pack, 1);
    // The size covers only the first event: the second runs past it.
    PutU32(pack, static_cast<std::uint32_t>(two.size() / 2));
    PutFixedString(pack, "odra", 32);
    pack.insert(pack.end(), two.begin(), two.end());
    PutU32(pack, STAGE_CAT_END);
    StageEventList events;
    // After the first event the size is used up and the marker has to follow, but the next word is
    // the category of the second event.
    EXPECT_FALSE(ReadEntry(pack, "odra", events));

    // An event that ends inside its entry's size but crosses it.
    Bytes cut;
    PutU32(cut, 1);
    // Ten bytes take in the category, the first field and the tag of the second, 4 + 5 + 1, so the
    // event can't be read whole within the size.
    PutU32(cut, 10);
    PutFixedString(cut, "odra", 32);
    Bytes one = EventBytes(1, {1.0f});
    cut.insert(cut.end(), one.begin(), one.end());
    PutU32(cut, STAGE_CAT_END);
    StageEventList cutEvents;
    EXPECT_FALSE(ReadEntry(cut, "odra", cutEvents));
}

TEST(StageScriptPack, ShortFilesFail) {
    Bytes pack = PackBytes({{"a", EventBytes(1, {1.0f})}, {"odra", EventBytes(1, {"x", 5.0f})}});
    // The wanted entry is the last one, so every shorter length cuts something the reader needs,
    // down to the last byte of the end marker. With another entry after it, some cuts would still
    // succeed.
    for (std::size_t n = 0; n < pack.size(); ++n) {
        Bytes cut(pack.begin(), pack.begin() + static_cast<std::ptrdiff_t>(n));
        StageEventList events;
        EXPECT_FALSE(ReadEntry(cut, "odra", events)) << n;
    }
    StageEventList events;
    EXPECT_TRUE(ReadEntry(pack, "odra", events));
}

// A size of 0 is valid. The marker is still read and stored, so a successful read from a pack
// never gives an empty list.
TEST(StageScriptPack, AnEmptyEntryHoldsOnlyTheMarker) {
    StageEventList events;
    ASSERT_TRUE(ReadEntry(PackBytes({{"odra", {}}}), "odra", events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->category, STAGE_CAT_END);
}

// The first letter picks the category and the fields start after the first space, so "Iabc 7"
// reads like "I 7". An empty field, or one of digits, dots and minus signs alone, is a number;
// other characters make it text, as in 1e3, +2 and a 3 with a space before it. Tabs and carriage
// returns are dropped before that choice, while the space in "odra talk" stays.
TEST(StageScriptText, FieldTable) {
    struct Case {
        const char* line;
        std::uint32_t category;
        std::vector<Field> fields; // the fields the line gives
    };
    // A number is read as far as it goes: 1.2.3 gives 1.2, 3-4 gives 3, and a lone minus sign or
    // dot gives 0. A comma at the end opens one more field, so "I 5,," has three.
    const Case cases[] = {
        {"I 1,100,-20,289,300,600,700,30,0",
         STAGE_CAT_ENEMY,
         {1.0f, 100.0f, -20.0f, 289.0f, 300.0f, 600.0f, 700.0f, 30.0f, 0.0f}},
        {"I 5,,", STAGE_CAT_ENEMY, {5.0f, 0.0f, 0.0f}},
        {"E 1,odra talk,\t-3\r", STAGE_CAT_TRIGGER, {1.0f, "odra talk", -3.0f}},
        {"C -.5,1.2.3,3-4,-,.", STAGE_CAT_CLOUDS, {-0.5f, 1.2f, 3.0f, 0.0f, 0.0f}},
        {"F 0,bg01.bmp,1,0,-1.5,256,256,1.0",
         STAGE_CAT_LAYER,
         {0.0f, "bg01.bmp", 1.0f, 0.0f, -1.5f, 256.0f, 256.0f, 1.0f}},
        {"N x", STAGE_CAT_N, {"x"}},
        {"Iabc 7", STAGE_CAT_ENEMY, {7.0f}},
        {"I 1e3,+2, 3", STAGE_CAT_ENEMY, {"1e3", "+2", " 3"}},
    };
    for (const Case& c : cases) {
        StageEventList events;
        ParseStageLine(c.line, events);
        ASSERT_EQ(events.size(), 1u) << c.line;
        const StageEvent& e = *events[0];
        EXPECT_EQ(e.category, c.category) << c.line;
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(e.isText[i], c.fields[i].isText ? 1 : 0) << c.line << " field " << i;
            if (c.fields[i].isText) {
                EXPECT_EQ(e.text[i], c.fields[i].text) << c.line << " field " << i;
            } else {
                EXPECT_EQ(e.value[i], c.fields[i].value) << c.line << " field " << i;
            }
        }
        // Fields the line does not give: 0..3 keep their new-event mark, the rest are the
        // number 0; all have value 0 and empty text.
        for (std::size_t i = c.fields.size(); i < STAGE_EVENT_FIELDS; ++i) {
            EXPECT_EQ(e.isText[i], i < 4 ? 255 : 0) << c.line << " field " << i;
            EXPECT_EQ(e.value[i], 0.0f);
            EXPECT_TRUE(e.text[i].empty());
        }
    }
}

TEST(StageScriptText, IgnoredLinesAndLinesWithoutFields) {
    // The letter has to be a known capital in the very first column; a leading space or a small
    // letter is enough for the line to be ignored.
    for (const char* line : {"", "# I 1,2", "i 1", " I 1", "X 1,2"}) {
        StageEventList events;
        ParseStageLine(line, events);
        EXPECT_TRUE(events.empty()) << line;
    }
    StageEventList events;
    // A letter alone still makes an event, with no field given.
    ParseStageLine("I", events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->category, STAGE_CAT_ENEMY);
    EXPECT_EQ(events[0]->isText[0], 255);
}

TEST(StageScriptText, SeventeenFieldsKeepSixteen) {
    StageEventList events;
    // The seventeenth value, 16, is dropped; it must not replace the last field or run past the
    // arrays.
    ParseStageLine("I 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->value[15], 15.0f);
}

TEST(StageScriptText, LongLinesStayWholeAcrossFeeds) {
    std::string text = "I 1," + std::string(3000, 'x') + ",2\r\n#skip\n\nE 4";
    StageEventList events;
    StageTextReader reader(events);
    // Fed in small pieces so that lines cross the pieces.
    for (std::size_t i = 0; i < text.size(); i += 7) {
        reader.Feed(text.data() + i, std::min<std::size_t>(7, text.size() - i));
    }
    // No newline ends the E line, so without Finish it would stay in the reader.
    reader.Finish();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->text[1].size(), 3000u);
    EXPECT_EQ(events[0]->value[2], 2.0f);
    EXPECT_EQ(events[1]->category, STAGE_CAT_TRIGGER);
    EXPECT_EQ(events[1]->value[0], 4.0f);
}

TEST(StageScriptText, NumbersBeyondTheFloatRange) {
    EXPECT_EQ(ParseStageNumber("0.25"), 0.25f);
    EXPECT_EQ(ParseStageNumber(""), 0.0f);
    // Far beyond the range of a float: infinite, like the C conversion; tiny: zero.
    EXPECT_EQ(ParseStageNumber(std::string(400, '9')), std::numeric_limits<float>::infinity());
    // Fifty nines fit a double but not a float, whose limit is near 3.4e38; the 400 nines above
    // exceed both.
    EXPECT_EQ(ParseStageNumber("-" + std::string(50, '9')),
              -std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseStageNumber("0." + std::string(400, '0') + "1"), 0.0f);
}

TEST(StageScript, IsNumber) {
    // Empty text counts as a number, in line with the empty fields above that read as 0.
    EXPECT_TRUE(CStageScript::IsNumber(""));
    EXPECT_TRUE(CStageScript::IsNumber("-1.5"));
    EXPECT_FALSE(CStageScript::IsNumber("1 "));
    EXPECT_FALSE(CStageScript::IsNumber("a"));
}

} // namespace
} // namespace sorine

namespace sorine {
namespace {

// stage.pak and stage.bin in a program folder of their own.
class StageScriptFiles : public ::testing::Test {
protected:
    // CStageScript::Load looks for its files in the program folder, so each test points that at a
    // folder named after itself and doesn't see the files of another.
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("stage_script_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        sorine::testing::SetProgramFolder(folder_.string());
    }
    void TearDown() override {
        // The setting is changed before the deletion, so it doesn't go on naming a folder that has
        // gone.
        sorine::testing::SetProgramFolder("");
        std::filesystem::remove_all(folder_);
    }
    // A failed assertion in here returns from Write only; the test itself goes on.
    void Write(const char* name, const Bytes& data) {
        ASSERT_TRUE(tools::WriteFileAtomically((folder_ / name).string(), data));
    }
    void WriteText(const char* name, const std::string& text) {
        Write(name, Bytes(text.begin(), text.end()));
    }

    std::filesystem::path folder_;
};

TEST_F(StageScriptFiles, LoadsAPackEntryByKeyAndSelectsByCategory) {
    Write("stage.pak", PackBytes({
                           {"odra", Concat({EventBytes(1, {101.0f})})},
                           {"pirelle", Concat({EventBytes(1, {103.0f}), EventBytes(2, {5.0f}),
                                               EventBytes(1, {6.0f}), EventBytes(4, {"bg"})})},
                       }));
    CStageScript script;
    ASSERT_TRUE(script.Load("pirelle"));
    EXPECT_EQ(script.EventCount(), 5u);
    std::vector<StageEvent*> enemies;
    script.Select(STAGE_CAT_ENEMY, enemies);
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[0]->value[0], 103.0f);
    EXPECT_EQ(enemies[1]->value[0], 6.0f);
    EXPECT_EQ(script.EventAt(4).category, STAGE_CAT_END);
    // The marker's own category is tried too: Select must not hand out the marker even when asked
    // for STAGE_CAT_END.
    for (std::uint32_t category :
         {STAGE_CAT_N, STAGE_CAT_ENEMY, STAGE_CAT_TRIGGER, STAGE_CAT_CLOUDS, STAGE_CAT_LAYER,
          STAGE_CAT_UNSET, STAGE_CAT_END}) {
        std::vector<StageEvent*> selected;
        script.Select(category, selected);
        for (const StageEvent* e : selected) {
            EXPECT_NE(e, &script.EventAt(4)) << category;
        }
    }

    // A second load appends; a failed one leaves the list as it was.
    ASSERT_TRUE(script.Load("odra"));
    // 5 + 2: the second load brings a marker of its own, so a marker can stand in the middle of
    // the list.
    EXPECT_EQ(script.EventCount(), 7u);
    EXPECT_FALSE(script.Load("morkel"));
    EXPECT_EQ(script.EventCount(), 7u);
    script.Release();
    EXPECT_EQ(script.EventCount(), 0u);
}

TEST_F(StageScriptFiles, ATruncatedPackFailsWithoutLeavingEvents) {
    Bytes pack = PackBytes({{"odra", Concat({EventBytes(1, {101.0f}), EventBytes(2, {1.0f})})}});
    // Ten bytes take away the 4 of the marker and the last 6 of the second event. The first event
    // is still whole and can be read before the failure shows, so Load must not leave it behind.
    pack.resize(pack.size() - 10);
    Write("stage.pak", pack);
    CStageScript script;
    EXPECT_FALSE(script.Load("odra"));
    EXPECT_EQ(script.EventCount(), 0u);
}

TEST_F(StageScriptFiles, MissingFilesFail) {
    CStageScript script;
    EXPECT_FALSE(script.Load("odra"));
    EXPECT_FALSE(script.Load(""));
}

TEST_F(StageScriptFiles, AnEmptyNameReadsStageBin) {
    WriteText("stage.bin", "# a comment\r\nI 5,,\r\n\r\nF 0,tile.bmp\r\nC 0,10");
    CStageScript script;
    ASSERT_TRUE(script.Load(""));
    // The comment and the blank line make no events, the last line counts without a newline, and
    // the text form adds no marker, unlike a pack.
    ASSERT_EQ(script.EventCount(), 3u);
    EXPECT_EQ(script.EventAt(0).category, STAGE_CAT_ENEMY);
    EXPECT_EQ(script.EventAt(0).value[0], 5.0f);
    EXPECT_EQ(script.EventAt(1).text[1], "tile.bmp");
    EXPECT_EQ(script.EventAt(2).category, STAGE_CAT_CLOUDS);
    EXPECT_EQ(script.EventAt(2).value[1], 10.0f);
}

} // namespace
} // namespace sorine

#include "tools/stage_pak.h"

namespace sorine {
namespace {

// The data generator's writer and the game's reader agree, and both read stage.bin alike.
TEST(StageScriptPack, RoundTripWithTheDataWriter) {
    const std::string text = "I 1,100,-20,289,300,600,700,30,0\r\n"
                             "E -3,odra_talk01,,1.5\r\n"
                             "# skipped\r\n"
                             "F 0,bg01.bmp,2,0,-1.25,256,256,1\r\n"
                             "C 30,60,20,1.5,2,200\r\n";
    std::vector<tools::StageEventSource> sources;
    std::string error;
    ASSERT_TRUE(tools::ParseStageText(text, sources, error)) << error;
    // An empty entry stands in front, so the reader also has to skip one that the data writer
    // made.
    Bytes pack = tools::EncodeStagePak({{"first", {}}, {"odra", sources}});

    StageEventList fromPack;
    ASSERT_TRUE(ReadEntry(pack, "odra", fromPack));
    StageEventList fromText;
    StageTextReader reader(fromText);
    reader.Feed(text.data(), text.size());
    reader.Finish();
    ASSERT_EQ(fromText.size(), 4u);
    ASSERT_EQ(fromPack.size(), fromText.size() + 1);
    EXPECT_EQ(fromPack.back()->category, STAGE_CAT_END);
    for (std::size_t i = 0; i < fromText.size(); ++i) {
        const StageEvent& p = *fromPack[i];
        const StageEvent& t = *fromText[i];
        EXPECT_EQ(p.category, t.category) << i;
        // Fields the line leaves out: the pack holds the number 0, the text form its defaults.
        for (int f = 0; f < STAGE_EVENT_FIELDS; ++f) {
            if (t.isText[f] == 255) {
                EXPECT_EQ(p.isText[f], 0) << i << " " << f;
                continue;
            }
            // Value and text are compared whatever the tag says, so the half of a field that is
            // not in use has to agree as well.
            EXPECT_EQ(p.isText[f] != 0, t.isText[f] != 0) << i << " " << f;
            EXPECT_EQ(p.value[f], t.value[f]) << i << " " << f;
            EXPECT_EQ(p.text[f], t.text[f]) << i << " " << f;
        }
    }
}

} // namespace
} // namespace sorine
