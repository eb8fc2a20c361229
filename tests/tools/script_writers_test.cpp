/*
 * Runs short texts through the compilers for stage events, scenarios, text packs, control demos
 * and setup files, and checks the results against offsets and sizes worked out by hand. Stage,
 * scenario and text sources are first parsed into entries and then encoded into a pack, so those
 * tests check both steps. Malformed sources must make the parser return false.
 */
#include "tools/control_demo.h"
#include "tools/senario_pak.h"
#include "tools/setup_data.h"
#include "tools/stage_pak.h"
#include "tools/text_pack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sorine::tools {
namespace {

std::uint32_t U32At(const Bytes& b, std::size_t at) {
    // The fields are little-endian. Building the value from bytes also works at unaligned offsets
    // such as 45.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

float F32At(const Bytes& b, std::size_t at) {
    std::uint32_t u = U32At(b, at);
    float f;
    // Copies the bits unchanged; a cast would convert the number instead.
    std::memcpy(&f, &u, 4);
    return f;
}

TEST(StageText, ParsesLikeTheGame) {
    std::vector<StageEventSource> ev;
    std::string error;
    ASSERT_TRUE(ParseStageText("# comment\n\nI 5,,\r\nE\t2,0,-3,odra_after.txt\nF 0,tile a.bmp,1\nX 1,2\nC\n", ev, error))
        << error;
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].category, 1u);
    // "5,," splits at each comma into three fields. An empty one counts as a number, and the
    // carriage return does not turn the last into text.
    ASSERT_EQ(ev[0].fields.size(), 3u);
    EXPECT_EQ(ev[0].fields[0].value, 5.0f);
    EXPECT_FALSE(ev[0].fields[2].is_text);
    // "E\t2,..." has no space: an event without fields.
    EXPECT_EQ(ev[1].category, 2u);
    EXPECT_TRUE(ev[1].fields.empty());
    EXPECT_TRUE(ev[2].fields[1].is_text);
    EXPECT_EQ(ev[2].fields[1].text, "tile a.bmp");
    EXPECT_EQ(ev[3].category, 3u);

    // A text takes 32 bytes with its closing NUL, so 31 characters fit and 32 do not.
    EXPECT_TRUE(ParseStageText("E 2," + std::string(31, 'x'), ev, error));
    EXPECT_FALSE(ParseStageText("E 2," + std::string(32, 'x'), ev, error));
    EXPECT_FALSE(ParseStageText("I " + std::string(1100, '1'), ev, error));
}

TEST(StageText, KeepsSixteenFieldsAtMost) {
    std::vector<StageEventSource> ev;
    std::string error;
    ASSERT_TRUE(ParseStageText("I 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18", ev, error));
    // Fields 17 and 18 are dropped without an error.
    ASSERT_EQ(ev[0].fields.size(), 16u);
    EXPECT_EQ(ev[0].fields[15].value, 16.0f);
}

TEST(StagePak, EntryLayoutWithEndMarker) {
    std::vector<StageEventSource> ev;
    std::string error;
    ASSERT_TRUE(ParseStageText("I 1.5,x.bmp", ev, error));
    const Bytes pak = EncodeStagePak({{"odra", ev}, {"pirelle", {}}});
    EXPECT_EQ(U32At(pak, 0), 2u);
    const std::uint32_t s = U32At(pak, 4);
    // One event: category, a number, a text and fourteen padding numbers.
    EXPECT_EQ(s, 4u + 5 + 33 + 14 * 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(&pak[8]), "odra");
    // The name field takes 32 bytes from offset 8, so the events start at 40.
    EXPECT_EQ(U32At(pak, 40), 1u);
    // Kind 0 is a number, and kind 1, at 49, a text.
    EXPECT_EQ(pak[44], 0);
    EXPECT_EQ(F32At(pak, 45), 1.5f);
    EXPECT_EQ(pak[49], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&pak[50]), "x.bmp");
    // The size s leaves out this end marker, so the next entry starts 4 bytes after it, at 40 +
    // 112 + 4 = 156.
    EXPECT_EQ(U32At(pak, 40 + s), 65535u);
    const std::size_t second = 40 + s + 4;
    EXPECT_EQ(U32At(pak, second), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&pak[second + 4]), "pirelle");
    // An entry without events is 40 bytes: size, name and marker.
    EXPECT_EQ(U32At(pak, second + 36), 65535u);
    EXPECT_EQ(pak.size(), second + 40);
}

TEST(Scenario, CommandSizesAndPack) {
    std::vector<ScenarioScript> s;
    std::string error;
    ASSERT_TRUE(AssembleScenarios("@ a.txt\nG 0 face.bmp\nF 1 plate.bmp\nM 1\nD 0 1\nE 0 2\nT Hi\\N there\nW\nC\n"
                                  "# second\n@ b.txt\nQ\n",
                                  s, error))
        << error;
    ASSERT_EQ(s.size(), 2u);
    // G and F take 133 bytes: the letter, a 4-byte number and 128 for the name. T takes its
    // letter, a 4-byte length, ten characters and a NUL.
    EXPECT_EQ(s[0].bytes.size(), 133u + 133 + 17 + 9 + 9 + (5 + 10 + 1) + 1 + 1);
    EXPECT_EQ(s[0].bytes[0], 'G');
    EXPECT_STREQ(reinterpret_cast<const char*>(&s[0].bytes[5]), "face.bmp");
    const std::size_t t = 133 + 133 + 17 + 9 + 9;
    EXPECT_EQ(s[0].bytes[t], 'T');
    // The length leaves out the NUL, and \N counts as two characters.
    EXPECT_EQ(U32At(s[0].bytes, t + 1), 10u);
    EXPECT_EQ(s[0].bytes[t + 5 + 10], 0);
    EXPECT_EQ(s[0].bytes.back(), 'C');

    const Bytes pak = EncodeSenarioPak(s);
    EXPECT_EQ(U32At(pak, 0), 2u);
    EXPECT_EQ(U32At(pak, 4), 0u);
    EXPECT_EQ(U32At(pak, 8), s[0].bytes.size());
    EXPECT_STREQ(reinterpret_cast<const char*>(&pak[12]), "a.txt");
    // The final 1 is the lone Q of b.txt.
    EXPECT_EQ(pak.size(), 8 + 2 * 264 + s[0].bytes.size() + 1);
}

TEST(Scenario, RejectsBadScripts) {
    // The last text gives Q an argument, which it does not take.
    const char* bad[] = {
        "@ a\nT unfinished\n",   // no C or Q at its end
        "@ a\nD 32 1\nQ\n",      // slot out of range
        "@ a\nD 0 7\nQ\n",       // mode out of range
        "@ a\nZ\nQ\n",           // unknown command
        "T before any script\n",
        "@ a\nQ 1\n",
    };
    for (const char* text : bad) {
        std::vector<ScenarioScript> s;
        std::string error;
        EXPECT_FALSE(AssembleScenarios(text, s, error)) << text;
    }
}

TEST(TextPack, PagesLinesAndEnd) {
    std::vector<TextPackEntry> e;
    std::string error;
    // A lone backslash stands for an empty line. Blank lines end a page, and two in a row end it
    // only once.
    ASSERT_TRUE(ParseTextPack("@ 1\nab\n\\\n\n\nc\n@ 0\n", 4, e, error)) << error;
    ASSERT_EQ(e.size(), 2u);
    ASSERT_EQ(e[0].pages.size(), 2u);
    EXPECT_EQ(e[0].pages[0], (std::vector<std::string>{"ab", ""}));
    const Bytes pak = EncodeTextPack(e);
    EXPECT_EQ(U32At(pak, 0), 2u);
    // L = id + line(4+4+3) + line(4+4+1) + page + line(4+4+2) + page + end.
    EXPECT_EQ(U32At(pak, 4), 4u + 11 + 9 + 4 + 10 + 4 + 4);
    EXPECT_EQ(U32At(pak, 8), 1u);
    EXPECT_EQ(U32At(pak, 12), 0x80000002u);
    EXPECT_EQ(U32At(pak, 16), 3u);
    // The end marker is the last 4 bytes of the first entry, at 4 + 4 + 46 - 4 = 50.
    EXPECT_EQ(U32At(pak, 4 + 4 + U32At(pak, 4) - 4), 0x80000003u);
    std::vector<TextPackEntry> fresh;
    // The limit is two lines a page, and this one has three.
    EXPECT_FALSE(ParseTextPack("@ 0\na\nb\nc\n", 2, fresh, error));
    fresh.clear();
    EXPECT_FALSE(ParseTextPack("stray\n", 2, fresh, error));
}

TEST(ControlDemo, StretchesAndCaptionMarks) {
    Bytes out;
    std::string error;
    ASSERT_TRUE(CompileControlDemo("- 2\ncaption\nRS 3\n# note\nUX 1\ncaption\n", 2, out, error)) << error;
    // The number repeats a byte: "- 2" gives 0x80 twice and "RS 3" gives 17 three times. A caption
    // adds one 0, and the note adds nothing.
    EXPECT_EQ(out, (Bytes{0x80, 0x80, 0, 17, 17, 17, 72, 0}));
    EXPECT_FALSE(CompileControlDemo("- 2\ncaption\nR 1\n", 1, out, error));  // the last byte is not a mark
    // Two marks where one is expected.
    EXPECT_FALSE(CompileControlDemo("caption\ncaption\n", 1, out, error));
    EXPECT_FALSE(CompileControlDemo("Q 3\ncaption\n", 1, out, error));
}

TEST(SetupData, ScriptAndConfigLines) {
    // Folders come before files, so bgm exists when a file is copied into it.
    EXPECT_EQ(MakeInstallScript({"bgm"}, {"setup", "bgm\\title.ogg"}),
              "; install script\r\nmkdir bgm\r\ncopy setup\r\ncopy bgm\\title.ogg\r\nend\r\n");
    // The last line of the text has no newline and still gets its own ending before install_size.
    EXPECT_EQ(MakeSetupConfig("caption x\nvendor v", 42), "caption x\r\nvendor v\r\ninstall_size 42\r\n");
}

}  // namespace
}  // namespace sorine::tools
