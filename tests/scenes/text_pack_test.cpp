/*
 * Builds text packs byte by byte and checks what TextPack makes of them. ReadText picks one entry
 * out of a pack file and NextToken then walks that entry's text, so the two steps are tested
 * apart: ids and entry lengths through files in a temporary folder, tokens through strings in
 * memory. The builders take a length separately from the bytes it describes, which lets a case
 * state a length that does not fit. ReadAll drives NextToken up to TEXT_END and collects its
 * answers for comparison.
 */
#include "game/scenes/text_pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/front_end_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using sorine::test::EncodePack;
using sorine::test::PackText;
using sorine::test::PutU32;
using sorine::test::TempFolder;

// The length counts the id's four bytes plus the text, so an entry holding one four-byte token has
// length 4 + 4 = 8. It is written as given and not derived from the text.
std::string Entry(std::uint32_t length, std::uint32_t id, const std::string& text) {
    std::string out;
    PutU32(out, length);
    PutU32(out, id);
    return out + text;
}

std::string Count(std::uint32_t n) {
    std::string out;
    PutU32(out, n);
    return out;
}

std::string Token(std::uint32_t token) {
    return Count(token);
}

// A well-formed line counts its closing zero in the length: "x" and its zero give 2.
std::string LineToken(std::uint32_t length, const std::string& bytes) {
    return Token(TEXT_LINE) + Count(length) + bytes;
}

struct Tokens {
    std::vector<std::string> lines;
    std::vector<std::uint32_t> tokens;
};

Tokens ReadAll(const std::string& text) {
    Tokens out;
    std::size_t position = 0;
    std::string line;
    // The limit turns a reader that never reaches TEXT_END into a failed comparison instead of a
    // hang.
    for (int guard = 0; guard < 100; ++guard) {
        const std::uint32_t token = TextPack::NextToken(text, position, line);
        EXPECT_LE(position, text.size());
        out.tokens.push_back(token);
        if (token == TEXT_LINE) {
            out.lines.push_back(line);
        }
        if (token == TEXT_END) {
            break;
        }
    }
    return out;
}

// Id 0 occurs twice in the pack and must give the later entry, "again". An id that is absent still
// counts as a successful read.
TEST(TextPack, ReadsTheEntryOfTheIdOrTheLastOne) {
    TempFolder folder;
    folder.Write("t.pak", EncodePack({PackText{0, {{"zero"}}}, PackText{1, {{"one"}}},
                                      PackText{0, {{"again"}}}}));
    const std::string path = folder / "t.pak";
    struct Case {
        std::int32_t id;
        const char* line;
    };
    for (const Case c : {Case{1, "one"}, Case{0, "again"}, Case{TextPack::kLastEntry, "again"},
                         Case{5, nullptr}}) {
        std::string text;
        ASSERT_TRUE(TextPack::ReadText(path, c.id, text)) << c.id;
        const Tokens tokens = ReadAll(text);
        if (c.line == nullptr) {
            // No entry for the id: an empty text, which reads as the end at once.
            EXPECT_TRUE(text.empty());
            EXPECT_EQ(tokens.tokens, std::vector<std::uint32_t>{TEXT_END});
        } else {
            EXPECT_EQ(tokens.lines, std::vector<std::string>{c.line}) << c.id;
            EXPECT_EQ(tokens.tokens, (std::vector<std::uint32_t>{TEXT_LINE, TEXT_PAGE, TEXT_END}));
        }
    }
}

TEST(TextPack, RejectsEntriesThatWrapOrRunPastTheFile) {
    TempFolder folder;
    const std::string good = Token(TEXT_END);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // "huge length" would wrap a 32-bit sum: 8 bytes of count and length plus 0xFFFFFFFF gives 7,
    // which looks inside the file. "more entries than the file holds" fails although its first
    // entry matches the id asked for, so a match does not excuse a bad pack behind it.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"short count", std::string("\x01\x00", 2)},
        {"length 0", Count(1) + Entry(0, 0, good)},
        {"length 3", Count(1) + Entry(3, 0, good)},
        {"length past the end", Count(1) + Entry(4 + 5, 0, good)},
        {"huge length", Count(1) + Entry(0xFFFFFFFFu, 0, good)},
        {"more entries than the file holds", Count(3) + Entry(4 + 4, 0, good)},
        {"entry cut in its header", Count(1) + std::string("\x08\x00\x00\x00\x00", 5)},
    };
    for (const Case& c : cases) {
        folder.Write("bad.pak", c.bytes);
        // Old contents show that a failed read clears the text.
        std::string text = "old";
        EXPECT_FALSE(TextPack::ReadText(folder / "bad.pak", 0, text)) << c.what;
        EXPECT_TRUE(text.empty()) << c.what;
    }
    std::string text;
    EXPECT_FALSE(TextPack::ReadText(folder / "missing.pak", 0, text));
    // Length 4 is an entry without text: sound, and it reads as the end.
    folder.Write("empty.pak", Count(1) + Entry(4, 0, ""));
    EXPECT_TRUE(TextPack::ReadText(folder / "empty.pak", 0, text));
    EXPECT_TRUE(text.empty());
}

TEST(TextPack, TokensNeverReadOutsideTheText) {
    const std::string long_line(300, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
        std::vector<std::uint32_t> tokens;
    };
    // Strings with embedded zeros are built with an explicit size, as a plain literal would stop
    // at its first zero. In the two-byte case the 255-byte limit falls after the lead byte at
    // index 254, so 254 bytes remain.
    const std::vector<Case> cases = {
        {"unknown tokens are skipped",
         Token(7) + Token(0x80000009u) + Token(TEXT_PAGE) + Token(TEXT_END),
         {},
         {TEXT_PAGE, TEXT_END}},
        {"a long line is cut to 255 bytes",
         LineToken(301, long_line + '\0') + Token(TEXT_END),
         {std::string(255, 'a')},
         {TEXT_LINE, TEXT_END}},
        {"a line without its zero",
         LineToken(3, "abc") + Token(TEXT_PAGE),
         {"abc"},
         {TEXT_LINE, TEXT_PAGE, TEXT_END}},
        {"a line ends at its first zero",
         LineToken(6, std::string("ab\0cd\0", 6)),
         {"ab"},
         {TEXT_LINE, TEXT_END}},
        {"a line longer than the text", LineToken(50, "abc"), {}, {TEXT_END}},
        {"a line length cut off", Token(TEXT_LINE) + std::string("\x05\x00", 2), {}, {TEXT_END}},
        {"a token cut off",
         Token(TEXT_PAGE) + std::string("\x01\x00\x00", 3),
         {},
         {TEXT_PAGE, TEXT_END}},
        {"no end token", LineToken(2, std::string("x\0", 2)), {"x"}, {TEXT_LINE, TEXT_END}},
        // The cut falls inside a two-byte character: the lone lead byte goes too.
        {"a cut two-byte character",
         LineToken(300, std::string(254, 'a') + "\x82\xA0" + std::string(44, 'b')),
         {std::string(254, 'a')},
         {TEXT_LINE, TEXT_END}},
    };
    for (const Case& c : cases) {
        const Tokens tokens = ReadAll(c.text);
        EXPECT_EQ(tokens.lines, c.lines) << c.what;
        EXPECT_EQ(tokens.tokens, c.tokens) << c.what;
    }
}

} // namespace
