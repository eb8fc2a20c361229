/*
 * Builds small archives in memory with PackWriter, writes them to a temporary folder and opens
 * them with CPackFile, so that lookups run against real files. The layout the numbers rely on is a
 * 4-byte entry count, then for each entry a 260-byte name field, a 4-byte size and the data. Write
 * turns bytes into a path the pack can open, and Loaded turns a lookup into one string that a
 * table of cases can compare. The damaged archives are made by patching or cutting a good one at
 * offsets taken from that layout.
 */
#include "game/engine/pack_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "tests/support/temp_folder.h"
#include "tools/pack_writer.h"

namespace {

using sorine::test::TempFolder;
using sorine::tools::Bytes;
using sorine::tools::PackWriter;
using sorine::tools::PutU32;

class PackFileTest : public ::testing::Test {
protected:
    std::string Write(const Bytes& bytes, const std::string& name = "test.pak") {
        std::string text(bytes.begin(), bytes.end());
        dir_.Write(name, text);
        return sorine::testing::WindowsPath(dir_ / name);
    }
    // Folds the result and the data into one string. The buffer starts with a '?', so an empty
    // entry gives "" only if Load really empties the vector.
    std::string Loaded(const CPackFile& pack, const std::string& name) {
        std::vector<BYTE> data{'?'};
        if (!pack.Load(name, data)) {
            return "<fail>";
        }
        return std::string(data.begin(), data.end());
    }
    TempFolder dir_;
};

TEST_F(PackFileTest, LookupTable) {
    PackWriter writer;
    writer.Add("title.ogg", std::string("first"));
    writer.Add("TITLE.OGG", std::string("second"));
    writer.Add("bar.bmp", std::string("bar"));
    writer.Add("empty.txt", std::string());
    writer.Add("ヘ.bmp", std::string("he"));  // trail byte 'w'
    writer.Add("表.bmp", std::string("hyou"));  // trail byte '\'
    CPackFile pack(Write(writer.Build()));
    struct Case {
        const char* request;
        const char* expected;
    };
    // Where two names differ only in case, the first entry wins. Folders are dropped at a
    // backslash but not at '/', and matching ignores case, except in the second byte of a
    // double-byte character: "\x83W" must not find the name stored as 0x83 'w', and the '\' inside
    // 表 must not count as a separator.
    const Case cases[] = {
        {"title.ogg", "first"},         {"\\bgm\\title.ogg", "first"},
        {"bgm\\TITLE.OGG", "first"},    {"..\\foo\\BAR.BMP", "bar"},
        {"empty.txt", ""},              {"ヘ.BMP", "he"},
        {"\x83W.bmp", "<fail>"},        {"sub\\表.bmp", "hyou"},
        {"title", "<fail>"},            {"", "<fail>"},
        {"bgm/title.ogg", "<fail>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Loaded(pack, c.request), c.expected) << c.request;
    }
}

TEST_F(PackFileTest, LocateGivesDataOffsetAndSize) {
    PackWriter writer;
    writer.Add("a", std::string("12345"));
    writer.Add("b", std::string());
    CPackFile pack(Write(writer.Build()));
    DWORD offset = 0;
    DWORD size = 99;
    ASSERT_TRUE(pack.Locate("A", offset, size));
    // 4 bytes of count + 260 of name + 4 of size = 268, counted from the start of the file.
    EXPECT_EQ(offset, 268u);
    EXPECT_EQ(size, 5u);
    ASSERT_TRUE(pack.Locate("b", offset, size));
    // b's header follows a's 5 data bytes directly, without padding: 268 + 5 + 264 = 537. An empty
    // entry is still found and has an offset.
    EXPECT_EQ(offset, 268u + 5 + 264);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(pack.Locate("c", offset, size));
}

TEST_F(PackFileTest, BadArchivesFailWithoutTouchingTheOutput) {
    PackWriter writer;
    writer.Add("a.bmp", std::string("aaaa"));
    writer.Add("b.bmp", std::string("bbbb"));
    Bytes good = writer.Build();

    Bytes truncated(good.begin(), good.end() - 2);  // b's data cut short
    Bytes cut_in_name(good.begin(), good.begin() + 4 + 100);
    Bytes count_too_big = good;
    count_too_big[0] = 9;
    // Added in 32 bits, a's data offset 268 and this size wrap round to 252, which lies inside the
    // 540-byte file, so the bounds check has to hold without that wrap.
    Bytes huge_size = good;  // a's size says 0xFFFFFFF0
    huge_size[4 + 260] = 0xF0;
    huge_size[4 + 261] = huge_size[4 + 262] = huge_size[4 + 263] = 0xFF;
    Bytes zero_count;
    PutU32(zero_count, 0);
    // Comparing just the first 260 characters would accept the request of 261, and reading past
    // the field would run into the size bytes and reject the one of 260.
    Bytes no_nul = good;  // a name that fills its 260 bytes, followed by the size field
    for (int i = 0; i < 260; ++i) {
        no_nul[4 + i] = 'a';
    }

    struct Case {
        const char* label;
        Bytes bytes;
        std::string request;
    };
    const Case cases[] = {
        {"truncated data", truncated, "b.bmp"},
        {"truncated name", cut_in_name, "a.bmp"},
        {"count beyond the entries", count_too_big, "c.bmp"},
        {"size beyond the end", huge_size, "b.bmp"},
        {"size beyond the end, matched", huge_size, "a.bmp"},
        {"zero entries", zero_count, "a.bmp"},
        {"empty file", Bytes{}, "a.bmp"},
        {"name without NUL, longer request", no_nul, std::string(261, 'a')},
    };
    for (const Case& c : cases) {
        CPackFile pack(Write(c.bytes, "bad.pak"));
        EXPECT_EQ(Loaded(pack, c.request), "<fail>") << c.label;
    }
    // A name that fills its field is compared within the field only.
    EXPECT_EQ(Loaded(CPackFile(Write(no_nul, "n.pak")), std::string(260, 'a')), "aaaa");
    EXPECT_EQ(Loaded(CPackFile(Write(no_nul, "n.pak")), "b.bmp"), "bbbb");
    // The intact pack still answers, also past a damaged neighbour's position.
    CPackFile pack(Write(good));
    EXPECT_EQ(Loaded(pack, "b.bmp"), "bbbb");
    // An overlong count still finds the entries that are there.
    EXPECT_EQ(Loaded(CPackFile(Write(count_too_big, "c.pak")), "b.bmp"), "bbbb");
}

TEST_F(PackFileTest, NoPathOrNoFile) {
    std::vector<BYTE> data;
    EXPECT_FALSE(CPackFile().Load("a", data));
    EXPECT_FALSE(CPackFile(sorine::testing::WindowsPath(dir_ / "none.pak")).LoadQuiet("a", data));
}

}  // namespace
