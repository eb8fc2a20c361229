/*
 * Pins down the text helpers: reading values and tokens from a moving position, Shift-JIS byte
 * classes, case folding of names, replacing and splitting, name-entry characters and path
 * searching. The parser tests pass the same position from call to call, so each result depends on
 * where the last call stopped. Case folding is compared with CompareStringA, over chosen edge
 * cases and then over repeatable random names.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "game/engine/text_utils.h"
#include "game/engine/value_parser.h"
#include "platform/win32.h"

namespace {

TEST(ValueParser, ParsesNumbersAndNamesFromAPosition) {
    std::string text = "loop=  1234";
    std::size_t pos = 0;
    EXPECT_EQ(ParseValue(text, pos), 0.0f);  // "loop=" is no name of the table
    // An unknown name yields 0 but is still consumed, leaving the position on the blank after it;
    // the next call skips both blanks and reads 1234.
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(ParseValue(text, pos), 1234.0f);
    EXPECT_EQ(pos, text.size());
    EXPECT_EQ(ParseValue(text, pos), 0.0f);  // at the end the scan stops
    EXPECT_EQ(pos, text.size());

    struct Case {
        const char* text;
        float expected;
    };
    // Names match in either case. A number ends at the first character that cannot continue it,
    // even a dot or minus sign, and there are no exponents, so "2e5" is 2.
    const Case cases[] = {
        {"cx", 289.0f},     {"Cx", 289.0f},   {" CY;", 300.0f},  {"left", 20.0f},
        {"EVT_TRG_BOSS", -2.0f}, {"evt_trg_kill_boss", -3.0f},   {"-.5", -0.5f},
        {"1.2.3", 1.2f},    {"3-4", 3.0f},    {"-", 0.0f},       {"2e5", 2.0f},
        {"==", 0.0f},       {"", 0.0f},       {"  \t 7,8", 7.0f},
    };
    for (const Case& c : cases) {
        std::size_t p = 0;
        EXPECT_EQ(ParseValue(c.text, p), c.expected) << c.text;
    }
}

TEST(ValueParser, ReadTokenStopsOnTheSeparatorAndCutsLongTokens) {
    std::string text = ";;abc;d";
    std::size_t pos = 0;
    EXPECT_EQ(ReadToken(text, pos), "abc");
    // The two leading separators are skipped, "abc" takes indexes 2 to 4, and the position rests
    // on the separator at 5.
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(ReadToken(text, pos), "d");
    EXPECT_EQ(pos, text.size());

    std::string long_token(300, 'q');
    pos = 0;
    EXPECT_EQ(ReadToken(long_token + " next", pos), std::string(255, 'q'));
    // Only the returned text is cut at 255 bytes; the position passes the whole token, so its tail
    // is not read as another one.
    EXPECT_EQ(pos, 300u);
    std::string long_number = "2." + std::string(298, '0') + "7";
    pos = 0;
    EXPECT_EQ(ParseValue(long_number, pos), 2.0f);  // the 7 lies beyond the 255 bytes read
    // The token is 2 + 298 + 1 = 301 bytes long, and all of it is passed.
    EXPECT_EQ(pos, 301u);
    pos = 0;
    // Sixty nines are about 1e60, beyond the float range, so the result is positive infinity.
    EXPECT_EQ(ParseValue(std::string(60, '9'), pos), HUGE_VALF);
    // A NUL inside the buffer ends the text.
    std::string with_nul("ab\0cd", 5);
    pos = 0;
    EXPECT_EQ(ReadToken(with_nul, pos), "ab");
    EXPECT_EQ(ReadToken(with_nul, pos), "");
}

TEST(TextUtils, ByteClasses) {
    // Lead bytes form two ranges, 0x81 to 0x9F and 0xE0 to 0xFE; the values on either side of each
    // edge are tested.
    EXPECT_FALSE(IsSjisLeadByte(0x80));
    EXPECT_TRUE(IsSjisLeadByte(0x81));
    EXPECT_TRUE(IsSjisLeadByte(0x9F));
    EXPECT_FALSE(IsSjisLeadByte(0xA0));
    EXPECT_FALSE(IsSjisLeadByte(0xDF));
    EXPECT_TRUE(IsSjisLeadByte(0xE0));
    EXPECT_TRUE(IsSjisLeadByte(0xFE));
    EXPECT_FALSE(IsSjisLeadByte(0xFF));
    for (unsigned char c : std::string("-.0123456789")) {
        EXPECT_TRUE(IsNumberChar(c));
    }
    EXPECT_FALSE(IsNumberChar('+'));
    EXPECT_TRUE(IsLetterChar('z'));
    EXPECT_FALSE(IsLetterChar('_'));
    for (unsigned char c : std::string("\t\n\r ;:,")) {
        EXPECT_TRUE(IsSeparatorChar(c));
    }
    EXPECT_FALSE(IsSeparatorChar('='));
    const unsigned char sjis[] = {0x82, 0xA0};
    // The lead byte becomes the high byte of the code.
    EXPECT_EQ(ReadSjisCode(sjis), 0x82A0);
}

// The folded names are the cache's keys: they must be equal exactly when CompareStringA says
// the names are, over ASCII case, trail bytes that look like letters, lead bytes at the edges
// of the CP932 ranges, and a lead byte at the very end.
TEST(TextUtils, CaseFoldedNamesAgreeWithCompareString) {
    // Some literals are split, as in "\x83" "a", because a hex escape would otherwise take the
    // following letter as another digit.
    const std::vector<std::string> names = {
        "", "a", "A", "cg\\Bullet.BMP", "CG\\bullet.bmp", "cg\\bullet.bmq", "cg\\bullet.bmp ",
        "\x83\x41", "\x83\x61", "\x83" "a", "\x9F\x5A", "\x9F\x7A", "\xA0Z", "\xA0z",
        "\xE0Q", "\xE0q", "\xFCM", "\xFCm", "\xFDM", "\xFDm", "\xFEK", "\xFEk",
        "x\x81", "X\x81", "\x81\x81" "A", "\x81\x81" "a", "@[`{", "@[`{",
    };
    for (const std::string& a : names) {
        // Folding keeps the byte count.
        EXPECT_EQ(CaseFoldedName(a.c_str()).size(), a.size()) << a;
        for (const std::string& b : names) {
            const bool same = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1,
                                             b.c_str(), -1) == CSTR_EQUAL;
            EXPECT_EQ(CaseFoldedName(a.c_str()) == CaseFoldedName(b.c_str()), same)
                << a << " / " << b;
        }
    }
    // Random names over letters and lead bytes, pairs differing only in the case of letters.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper 16 are used.
        return seed >> 16;
    };
    const std::string alphabet = "aAzZ\x81\x9F\xE0\xFC\xFD\xA0.\\";
    for (int n = 0; n < 2000; ++n) {
        std::string a;
        const int length = static_cast<int>(next() % 8);
        for (int i = 0; i < length; ++i) {
            a += alphabet[next() % alphabet.size()];
        }
        std::string b = a;
        // A letter after a lead byte may be the second half of a character. Flipping it then gives
        // a different character rather than another case, so the random pairs can be unequal as
        // well as equal.
        for (char& c : b) {
            if (next() % 2 == 0 && std::isalpha(static_cast<unsigned char>(c))) {
                // ASCII cases differ only in bit 0x20: 'A' is 0x41 and 'a' is 0x61.
                c = static_cast<char>(c ^ 0x20);
            }
        }
        const bool same = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1,
                                         b.c_str(), -1) == CSTR_EQUAL;
        ASSERT_EQ(CaseFoldedName(a.c_str()) == CaseFoldedName(b.c_str()), same) << a << " / " << b;
    }
}

TEST(TextUtils, ReplaceAllAndSplit) {
    std::string s = "a\tb\r\nc\t";
    ReplaceAll(s, "\t", "");
    ReplaceAll(s, "\r", "");
    ReplaceAll(s, "\n", "");
    EXPECT_EQ(s, "abc");
    std::string nested = "aaab";
    // Each replacement forms a new match: "aaab" becomes "aab", then "ab", then "b".
    ReplaceAll(nested, "ab", "b");  // searching again from the start
    EXPECT_EQ(nested, "b");

    using Parts = std::vector<std::string>;
    // The old entry shows that SplitString discards what the vector held. Empty parts are kept, so
    // even an empty text gives one part.
    std::vector<std::string> out{"stale"};
    SplitString(out, "a,,b", ",");
    EXPECT_EQ(out, (Parts{"a", "", "b"}));
    SplitString(out, "", ",");
    EXPECT_EQ(out, (Parts{""}));
    SplitString(out, "a,", ",");
    EXPECT_EQ(out, (Parts{"a", ""}));
    // Each character of the separator string splits on its own.
    SplitString(out, "x;y,z", ",;");
    EXPECT_EQ(out, (Parts{"x", "y", "z"}));
}

TEST(TextUtils, NameEntryGlyphs) {
    // Digits fill cells 0 to 9, capitals 10 to 35 and small letters 36 to 61, so 'Z' is 10 + 25.
    // Symbols follow, 88 is a blank, and cells outside the table give 0.
    const std::pair<int, char> cases[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {35, 'Z'},
                                          {36, 'a'}, {61, 'z'}, {62, '['}, {76, '"'},
                                          {81, '\''}, {87, '@'}, {88, ' '}, {89, 0},
                                          {200, 0}, {-1, 0}};
    for (const auto& [cell, expected] : cases) {
        EXPECT_EQ(NameEntryGlyphIndex(cell), expected) << cell;
    }
}

TEST(TextUtils, LastBackslashSkipsTrailBytes) {
    EXPECT_EQ(sorine::FindLastBackslash("bgm\\title.ogg"), 3u);
    // In CP932 表 is 0x95 0x5C, and its second byte equals a backslash. A plain byte search would
    // stop there, and in the next case would return 3 instead of 1.
    EXPECT_EQ(sorine::FindLastBackslash("表.bmp"), std::string::npos);
    EXPECT_EQ(sorine::FindLastBackslash("a\\表"), 1u);
    EXPECT_EQ(sorine::FindLastBackslash("none"), std::string::npos);
}

}  // namespace
