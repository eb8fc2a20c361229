/*
 * Checks the tool's image loader against archives and loose files written to a temporary folder.
 * Tiny one-colour pictures are encoded in memory and stored under chosen names, and the colour of
 * the first decoded pixel tells which source the loader used. SetUp makes the temporary folder the
 * program folder before a test body writes or loads anything, and TearDown sets it back to empty.
 * The second test needs no files: it asks the loader directly which codec it would pick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_tool/tool_image_loader.h"
#include "platform/testing.h"
#include "tests/support/temp_folder.h"
#include "tools/bmp_writer.h"
#include "tools/gdf_writer.h"
#include "tools/pack_writer.h"

namespace {

using sorine::test::TempFolder;
using sorine::tools::Bytes;
using sorine::tools::Picture;

// A row of three 24-bit pixels takes 9 bytes, which BMP pads to 12, so the decoder has to skip row
// padding too.
Bytes Bmp(std::uint32_t colour) {
    Bytes out;
    sorine::tools::EncodeBmp(Picture(3, 2, colour), 24, out);
    return out;
}
Bytes Gdf(std::uint32_t colour) {
    Bytes out;
    sorine::tools::EncodeGdf(Picture(2, 2, colour), 24, true, out);
    return out;
}

class ToolImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { sorine::testing::SetProgramFolder(dir_.path()); }
    void TearDown() override { sorine::testing::SetProgramFolder(""); }

    void WriteFile(const std::string& name, const Bytes& data) { dir_.Write(name, std::string(data.begin(), data.end())); }
    std::string Path(const std::string& name) const { return sorine::testing::WindowsPath(dir_.path()) + "\\" + name; }

    // The first pixel of the picture the loader finds, or 0 when the load fails.
    std::uint32_t FirstPixel(const std::string& name) {
        // A fresh loader for each name keeps one load from affecting the next. The result 0 cannot
        // be confused with a picture here, because the expected colours all have alpha 0xFF.
        CToolImageLoader loader;
        int w = 0;
        int h = 0;
        if (!loader.LoadFile(Path(name)) || !loader.GetImageSize(w, h)) {
            return 0;
        }
        std::vector<DWORD> pixels(static_cast<std::size_t>(w) * h);
        return loader.Decode(pixels.data(), w, h, 32) ? pixels[0] : 0;
    }

    TempFolder dir_;
};

// White marks the pictures of cg2.pak, so a white pixel for packed.bmp would show that the wrong
// archive was read.
TEST_F(ToolImageLoaderTest, LooseFileThenCgPakNeverCg2Pak) {
    sorine::tools::PackWriter cg;
    cg.Add("both.bmp", Bmp(0xFF0000FF));
    cg.Add("packed.bmp", Bmp(0xFF00FF00));
    cg.Add("magic.bmp", Gdf(0xFF123456));  // decoded by its magic, not its name
    ASSERT_TRUE(cg.WriteFile(dir_ / "cg.pak"));
    sorine::tools::PackWriter cg2;
    cg2.Add("only2.bmp", Bmp(0xFFFFFFFF));
    cg2.Add("packed.bmp", Bmp(0xFFFFFFFF));
    ASSERT_TRUE(cg2.WriteFile(dir_ / "cg2.pak"));
    WriteFile("both.bmp", Bmp(0xFFFF0000));
    WriteFile("empty.bmp", {});
    WriteFile("noext", Bmp(0xFFFF0000));
    const struct {
        const char* name;
        std::uint32_t pixel;
    } cases[] = {
        {"both.bmp", 0xFFFF0000},   // the loose file wins
        {"packed.bmp", 0xFF00FF00}, // cg.pak, not cg2.pak
        {"only2.bmp", 0},
        {"magic.bmp", 0xFF123456},
        {"empty.bmp", 0},           // an empty loose file does not fall back
        {"noext", 0},
        {"missing.bmp", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstPixel(c.name), c.pixel) << c.name;
    }
}

TEST_F(ToolImageLoaderTest, RoomForTwoDecodersFoundByMagicThenExtension) {
    CToolImageLoader loader;
    CBmpCodec extra;
    EXPECT_FALSE(loader.RegisterCodec("png", "PNG", &extra));
    const BYTE gdf[] = {'G', 'D', 'F', 0};
    const BYTE other[] = {'x', 'y'};
    // The results are codec slots: the GDF magic wins over the bmp extension and gives 1, and
    // without a known magic the extension decides.
    EXPECT_EQ(loader.FindCodec("bmp", gdf, sizeof gdf), 1);
    EXPECT_EQ(loader.FindCodec("GDF", other, sizeof other), 1);
    EXPECT_EQ(loader.FindCodec("bmp", other, 1), 0);
    EXPECT_EQ(loader.FindCodec("png", other, sizeof other), -1);
}

}  // namespace
