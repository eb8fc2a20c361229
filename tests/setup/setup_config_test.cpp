/*
 * Checks how the installer reads setup.dat and the settings text inside it. Archives are built
 * byte by byte: a count, then for each entry a 260-byte name field, a size and the data.
 * CSetupArchive finds an entry, ReadSetupConfig passes config.txt to the line parser, and the
 * parser fills the shared InstallerConfig(). The name and path rules and the picture loader, which
 * also falls back to the archive, are tested on their own. Since the settings are shared, they
 * have to be reset before a second independent read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "setup/setup_archive.h"
#include "setup/setup_config.h"
#include "setup/setup_image_loader.h"
#include "tests/setup/setup_fixture.h"
#include "tools/bmp_writer.h"

namespace {

using sorine::test::SetupTest;
using Bytes = std::vector<std::uint8_t>;

// Writes the number low byte first: 260 becomes 04 01 00 00.
std::string Le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[i] = static_cast<char>(v >> (8 * i));
    }
    return s;
}

// Pads the name with NUL bytes to the fixed field width. A name of exactly 260 bytes fills the
// field and leaves no NUL at its end.
std::string Name260(const std::string& name) {
    std::string field = name;
    field.resize(260, '\0');
    return field;
}

// Builds the box text expected for a failure, with the code as eight upper-case hex digits.
std::string Code(DWORD code) {
    char tail[32];
    std::snprintf(tail, sizeof tail, " [Code:0x%08X]", code);
    return std::string(kSetupReadFailedText) + tail;
}

class SetupArchiveTest : public SetupTest {
protected:
    // Replaces the whole archive, so each case starts from its own bytes and not from what the
    // previous one left.
    void WriteRaw(const std::string& bytes) { std::ofstream(source_ + "/setup.dat", std::ios::binary) << bytes; }
    bool Read(const std::string& name, std::vector<BYTE>& out) {
        return CSetupArchive(SourcePath("setup.dat")).ReadEntry(name, out);
    }
};

TEST_F(SetupArchiveTest, EveryFailureShowsItsCode) {
    // A complete archive with one entry. The cut-short cases below use the same layout and stop
    // inside one of its fields.
    const std::string one = Le32(1) + Name260("config.txt") + Le32(5) + "hello";
    struct Case {
        const char* what;
        std::string bytes;
        DWORD code;
    };
    // The first literal ends at its NUL, so that file holds a single byte, too few for the count.
    // With a count of 3 and one entry, the search runs past the data and fails on the second name.
    // In the last case the size 99 belongs to an entry that is skipped, not read, so the search
    // ends with "not found" instead of a data error.
    const Case cases[] = {
        {"no count", "\x01\x00", SETUP_ERR_COUNT},
        {"name cut short", Le32(1) + "config", SETUP_ERR_NAME},
        {"size cut short", Le32(1) + Name260("config.txt") + "\x05", SETUP_ERR_SIZE},
        {"data cut short", Le32(1) + Name260("config.txt") + Le32(5) + "hel", SETUP_ERR_DATA},
        // A size the file cannot hold is found before anything is allocated.
        {"size beyond the file", Le32(1) + Name260("config.txt") + Le32(0xFFFFFFF0u) + "x", SETUP_ERR_DATA},
        {"no such entry", one, SETUP_ERR_NOT_FOUND},
        {"count beyond the entries", Le32(3) + Name260("other.txt") + Le32(1) + "x", SETUP_ERR_NAME},
        {"skipped size beyond the file", Le32(2) + Name260("other.txt") + Le32(99) + "x", SETUP_ERR_NOT_FOUND},
    };
    for (const Case& c : cases) {
        WriteRaw(c.bytes);
        ClearBoxes();
        std::vector<BYTE> data = {1, 2};
        // The "not found" cases ask for install.txt, which none of these archives holds.
        EXPECT_FALSE(Read(c.code == SETUP_ERR_NOT_FOUND ? "install.txt" : "config.txt", data)) << c.what;
        EXPECT_EQ(Boxes(), std::vector<std::string>{Code(c.code)}) << c.what;
        // A failed read leaves the caller's buffer as it was, with its two bytes.
        EXPECT_EQ(data.size(), 2u) << c.what;
    }

    ClearBoxes();
    std::vector<BYTE> data;
    // An empty path and a file that cannot be opened have separate codes, and each failed call
    // shows one box.
    EXPECT_FALSE(CSetupArchive("").ReadEntry("config.txt", data));
    EXPECT_FALSE(CSetupArchive(SourcePath("missing.dat")).ReadEntry("config.txt", data));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Code(SETUP_ERR_NO_PATH), Code(SETUP_ERR_OPEN)}));
    EXPECT_EQ(Code(0x17), std::string(kSetupReadFailedText) + " [Code:0x00000017]");
}

TEST_F(SetupArchiveTest, NamesMatchWithoutCaseAfterTheLastBackslashWithinTheirField) {
    // A name that fills all 260 bytes has no NUL: it is compared within its field.
    const std::string long_name(260, 'a');
    // Two entries differ only in case. The first one in the archive wins, so the search below must
    // give "up" and not "low".
    WriteRaw(Le32(3) + Name260("CONFIG.TXT") + Le32(2) + "up" + Name260("config.txt") + Le32(3) + "low" +
             long_name + Le32(1) + "L");
    std::vector<BYTE> data;
    // The part up to the last backslash is dropped before comparing, because callers pass names
    // with folders while entries are stored flat.
    ASSERT_TRUE(Read("..\\folder\\Config.Txt", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "up");
    ASSERT_TRUE(Read(long_name, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "L");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SetupTest, ConfigLinesFillTheSettings) {
    // The text mixes CR LF, a lone LF and a lone CR, and each of them ends a line. Keys are
    // matched with their case, so "Caption" does not overwrite "caption".
    ParseSetupConfigText(
        "; comment\r\n"
        "\r\n"
        "caption \"My Setup Tool\" ; trailing comment\r\n"
        "const_path %vendor\\%product\r\n"  // before vendor and product: placeholders stay
        "vendor Acme\n"
        "product Tool\r"
        "registry_value Path %path\r\n"
        "registry_value A B C\r\n"  // three tokens: ignored
        "registry_value OnlyOne\r\n"
        "install_size 5000000000\r\n"  // above 4 GiB, kept in 64 bits
        "call_exe game.exe\r\n"
        "window 640\r\n"  // one number: the size stays 0
        "background \"bg;pic.bmp\"\r\n"  // a ';' ends even a quoted token
        "play_btn PLAY,10,20,30\r\n"
        "exit_btn\r\n"
        "Caption ignored\r\n"
        "unknown_key value\r\n");
    const SetupConfig& c = InstallerConfig();
    EXPECT_EQ(c.caption, "My Setup Tool");
    // The placeholders are replaced when the line is read, not at the end, so the order of lines
    // matters. A closing backslash is added if there is none.
    EXPECT_EQ(c.const_path, "%vendor\\%product\\");
    EXPECT_EQ(c.vendor, "Acme");
    EXPECT_EQ(c.product, "Tool");
    ASSERT_EQ(c.registry_values.size(), 1u);
    EXPECT_EQ(c.registry_values[0].name, "Path");
    EXPECT_EQ(c.registry_values[0].value, "%path");
    EXPECT_EQ(c.install_size, 5000000000ull);
    EXPECT_EQ(c.call_exe, "game.exe");
    EXPECT_EQ(c.window_width, 0);
    EXPECT_EQ(c.window_height, 0);
    EXPECT_EQ(c.background, "bg");
    EXPECT_EQ(c.buttons[BUTTON_PLAY].caption, "PLAY");
    // Commas separate tokens just as blanks do. The button line has three numbers, so the fourth,
    // the height, stays 0.
    EXPECT_EQ(c.buttons[BUTTON_PLAY].x, 10);
    EXPECT_EQ(c.buttons[BUTTON_PLAY].y, 20);
    EXPECT_EQ(c.buttons[BUTTON_PLAY].width, 30);
    EXPECT_EQ(c.buttons[BUTTON_PLAY].height, 0);
    EXPECT_EQ(c.buttons[BUTTON_EXIT].caption, "");

    // After vendor and product the placeholders are replaced; a later line wins.
    ParseSetupConfigText("const_path Games\\%vendor\\%product\\\r\nwindow 800 600\r\ninstall_size -5\r\n");
    EXPECT_EQ(c.const_path, "Games\\Acme\\Tool\\");
    EXPECT_EQ(c.window_width, 800);
    EXPECT_EQ(c.window_height, 600);
    EXPECT_EQ(c.install_size, 0u);
}

TEST_F(SetupTest, TokensKeepShiftJisPairsAndStopAtTwelve) {
    // "表" is 0x95 0x5C in Shift-JIS: its trail byte is a backslash, which must not end a path.
    ParseSetupConfigText("vendor Acme\r\nproduct 表\r\nconst_path %vendor\\%product\r\n");
    EXPECT_EQ(InstallerConfig().product, "\x95\x5C");
    // The last byte of the product is 0x5C but belongs to the character, so it does not count as
    // the closing backslash and a real one is added.
    EXPECT_EQ(InstallerConfig().const_path, "Acme\\\x95\x5C\\");

    std::vector<std::string> tokens;
    // Fourteen tokens are offered and the first twelve kept, so l is the last. Blanks, commas and
    // tabs separate, and a run of them counts as one.
    EXPECT_EQ(SplitValueTokens(" a b,c\t\td e f g h i j k l m n", tokens), 12u);
    EXPECT_EQ(tokens.front(), "a");
    EXPECT_EQ(tokens.back(), "l");
    EXPECT_EQ(SplitValueTokens(";x", tokens), 0u);
    // A quote without a partner takes the rest of the text as its token.
    EXPECT_EQ(SplitValueTokens(" \"a b\" \"unclosed", tokens), 2u);
    EXPECT_EQ(tokens[0], "a b");
    EXPECT_EQ(tokens[1], "unclosed");
    // A long token is cut, never written past.
    EXPECT_EQ(SplitValueTokens((" " + std::string(5000, 'x')).c_str(), tokens), 1u);
    EXPECT_EQ(tokens[0].size(), setup::kMaxToken);

    std::string line;
    // The result is the length of the line without its CR LF: five bytes, two of them one
    // character. The literal is split before c because the hex escape would otherwise swallow it.
    EXPECT_EQ(ReadTextLine(line, "ab\x95\x5C" "c\r\nnext"), 5u);
    EXPECT_EQ(line, "ab\x95\x5C" "c");
}

TEST_F(SetupTest, OnlyThirtyTwoRegistryValuesAreKept) {
    std::string text;
    // One line more than the limit: N0 to N31 are kept and N32 is dropped, so the earliest values
    // win.
    for (int i = 0; i < 33; ++i) {
        text += "registry_value N" + std::to_string(i) + " v\r\n";
    }
    ParseSetupConfigText(text.c_str());
    ASSERT_EQ(InstallerConfig().registry_values.size(), 32u);
    EXPECT_EQ(InstallerConfig().registry_values.back().name, "N31");
}

TEST_F(SetupTest, ConfigIsReadFromTheArchive) {
    WriteArchive({{"CONFIG.TXT", "vendor Acme\r\nproduct Tool\r\n"}});
    EXPECT_TRUE(ReadSetupConfig());
    EXPECT_TRUE(SetupUsable());
    EXPECT_EQ(InstallerConfig().product, "Tool");
    // Without the reset, vendor and product from the first archive would still be set and
    // SetupUsable() would say yes. The source folder is then set again, as the next read builds
    // its path from it.
    ResetSetupConfig();
    SetSourceFolder(Win(source_) + "\\");
    WriteArchive({{"install.txt", "end\r\n"}});
    EXPECT_FALSE(ReadSetupConfig());
    // A failed read leaves vendor and product empty: only EXIT may be offered.
    EXPECT_FALSE(SetupUsable());
}

TEST(SetupNames, VendorAndProductMustBeOneFolderName) {
    // Vendor and product become folder and registry key names, so empty text, dots alone,
    // separators, drive colons and control characters are refused.
    for (const char* bad : {"", ".", "..", "a\\b", "a/b", "C:", "a:b", "x\ty"}) {
        EXPECT_FALSE(IsSafeFolderName(bad)) << bad;
    }
    // The two-byte character ends in 0x5C and has to pass. A check going byte by byte would take
    // it for a separator.
    for (const char* good : {"Acme", "Tool 2", "\x95\x5C", "a.b"}) {
        EXPECT_TRUE(IsSafeFolderName(good)) << good;
    }
    // Relative names may have several parts, but no part may be empty, "." or "..", and no drive
    // or leading separator may start them. "a..b" passes because its dots are inside a name.
    for (const char* bad : {"", "..\\x", "a\\..\\..\\b", "\\abs", "/abs", "C:\\x", "c:x", "a\\\\b", "a\\", ".\\a"}) {
        EXPECT_FALSE(IsSafeRelativeName(bad)) << bad;
    }
    for (const char* good : {"setup.exe", "bgm\\title.ogg", "\x95\x5C\\x", "a..b"}) {
        EXPECT_TRUE(IsSafeRelativeName(good)) << good;
    }
}

TEST(SetupPaths, JoinsAsTheInstallerNamesFiles) {
    // There is no fixture here, so the shared settings are reset by hand both before and after.
    ResetSetupConfig();
    SetSourceFolder("D:\\cd\\");
    InstallerConfig().install_folder = "C:\\Games\\";
    EXPECT_EQ(SourcePath("setup.dat"), "D:\\cd\\setup.dat");
    // A leading backslash on the name is merged with the folder's closing one, so exactly one
    // remains.
    EXPECT_EQ(SourcePath("\\bgm\\a.ogg"), "D:\\cd\\bgm\\a.ogg");
    EXPECT_EQ(InstallPath("x.exe"), "C:\\Games\\x.exe");
    EXPECT_EQ(PathJoin("C:\\dir", ""), "C:\\dir\\");
    EXPECT_EQ(PathJoin("C:\\dir", "\\x"), "C:\\dir\\x");
    ResetSetupConfig();
}

TEST_F(SetupTest, PicturesComeLooseFirstThenFromTheArchive) {
    sorine::tools::Picture pic;
    pic.width = 3;
    pic.height = 2;
    // Six different colours, row by row from the top, so a picture loaded upside down or with its
    // rows misaligned would show up in the first or last pixel.
    pic.pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF010203u};
    Bytes bmp;
    ASSERT_TRUE(sorine::tools::EncodeBmp(pic, 24, bmp));
    WriteArchive({{"config.txt", ""}, {"bg.bmp", std::string(bmp.begin(), bmp.end())}});
    std::vector<DWORD> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(LoadSetupPicture(SourcePath("bg.bmp"), pixels, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(pixels[0], 0xFF102030u);
    EXPECT_EQ(pixels[5], 0xFF010203u);

    // A loose file wins; a missing picture shows the archive's "not found".
    pic.pixels[0] = 0xFF0000FFu;
    ASSERT_TRUE(sorine::tools::EncodeBmp(pic, 24, bmp));
    std::ofstream(source_ + "/bg.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                              static_cast<std::streamsize>(bmp.size()));
    ASSERT_TRUE(LoadSetupPicture(SourcePath("bg.bmp"), pixels, w, h));
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    ClearBoxes();
    EXPECT_FALSE(LoadSetupPicture(SourcePath("none.bmp"), pixels, w, h));
    EXPECT_EQ(Boxes(), std::vector<std::string>{Code(SETUP_ERR_NOT_FOUND)});
}

}  // namespace
