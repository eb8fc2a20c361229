/*
 * Draws sprites and text into an 800 by 600 window on SDL's software renderer and checks the
 * pixels of the presented frame. The fixture creates the window and the device; a test then draws
 * between BeginFrame and Show, and Show reads the result into frame_ for the pixel checks. The
 * first tests hold chosen pixels against expected colours, while the later ones draw one scene
 * twice under different settings and require equal frames. Because frame_ holds just the latest
 * frame, those tests copy it before drawing again. Sprites gather quads until Flush, so a test
 * flushes before it changes the blend mode and before Show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/engine/game_window.h"
#include "game/engine/graphics_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/sprite.h"
#include "game/engine/text_sprite.h"
#include "tests/engine/graphics_fixture.h"

namespace {

// Two frames of the 800-pixel-wide back buffer, pixel for pixel: how many differ, and where the
// first one is.
::testing::AssertionResult SameFrame(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // The sizes must match before the loop, which indexes both vectors by the length of `a`.
    if (a.size() != b.size()) {
        return ::testing::AssertionFailure() << "frames of " << a.size() << " and " << b.size() << " pixels";
    }
    std::size_t differing = 0;
    // Starts one past the last index, so the first mismatch always replaces it.
    std::size_t first = a.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            first = std::min(first, i);
            ++differing;
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    // Turns the index back into coordinates, row by row: index 1650 is reported as (50, 2), since
    // 1650 = 2 * 800 + 50.
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << first % 800 << ", "
                                         << first / 800 << ")";
}

using sorine::test::MakeBmp;
using sorine::test::TempFolder;

// The real path: a window, SDL's software renderer under the dummy video driver, pixels read
// back from the presented frame.
class HeadlessFrame : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so the tests use the window and the
    // device without checking them again. The blue clear colour reads back as 0xFF000040, the
    // background value that the tests compare against.
    void SetUp() override {
        sorine::testing::SetProgramFolder(folder_.path());
        sorine::RestartBootLog();
        InitMathTables();
        ASSERT_TRUE(window_.Create(800, 600, 1));
        ASSERT_TRUE(device_.Create(800, 600, 1, 32, 1));
        device_.SetClearColor(0, 0, 64);
    }
    void TearDown() override {
        sorine::testing::SetProgramFolder("");
        sorine::RestartBootLog();
    }
    // Forces the alpha byte to 0xFF so that comparisons depend on red, green and blue alone. It
    // reads the frame of the last Show, and x and y must lie inside 800 by 600 because nothing
    // checks them.
    std::uint32_t Pixel(int x, int y) const { return frame_[static_cast<std::size_t>(y) * 800 + x] | 0xFF000000u; }
    // Ends and presents the frame before reading it back, so the tests see what reached the
    // window. It returns void because the ASSERT macros need that. The size checks matter to Pixel
    // and SameFrame, which both rely on a row being 800 pixels.
    void Show() {
        device_.EndFrame();
        device_.Present();
        int w = 0;
        int h = 0;
        ASSERT_TRUE(sorine::testing::ReadPresentedFrame(frame_, w, h));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
    }

    // Members are destroyed in reverse order, so the device goes before the window and the folder
    // outlives both. Keep this order when adding members.
    TempFolder folder_;
    CGameWindow window_;
    CGraphicsDevice device_;
    std::vector<std::uint32_t> frame_;
};

// The filtering the game asks for; an accelerated renderer then samples between texels.
void FilterAsTheGame() {
    // Fetches the global device, so it has to run after SetUp has created it. The null check
    // returns before the calls below would dereference the pointer.
    IDirect3DDevice9* device = GetD3DDevice();
    ASSERT_NE(device, nullptr);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
}

TEST_F(HeadlessFrame, SpriteAndTextReachTheScreen) {
    // The first 128 entries are rows 0 to 7, the upper half of the picture. At 4 times the size
    // from y = 100, screen row 110 falls in source row 2, which is green, and row 150 in source
    // row 12, which is red.
    std::vector<std::uint32_t> pixels(16 * 16, 0xFFFF0000u);
    for (int i = 0; i < 16 * 8; ++i) {
        pixels[static_cast<std::size_t>(i)] = 0xFF00FF00u;  // top half green, the key colour
    }
    folder_.Write("red.bmp", MakeBmp(16, 16, 24, pixels));
    CSprite sprite;
    ASSERT_TRUE(sprite.Load(sorine::testing::WindowsPath(folder_ / "red.bmp"), 0xFF00FF00u, true, false));
    CTextSprite text;
    ASSERT_TRUE(text.Create(256, 32, 24, 700, 0, 0));
    text.Print("FPS:60");

    device_.BeginFrame();
    sprite.DrawScaled(100, 100, nullptr, 4.0f, 4.0f, 0xFFFFFFFFu);
    const RECT lower_half{0, 8, 16, 16};
    sprite.DrawRotatedScaled(600, 450, &lower_half, 4.0f, 4.0f, 512, 0xFFFFFFFFu);  // turned: triangles
    sprite.Flush();
    text.Draw(400, 300, 0xFFFFFF00u);
    Show();

    EXPECT_EQ(Pixel(10, 10), 0xFF000040u);     // the clear colour
    EXPECT_EQ(Pixel(130, 150), 0xFFFF0000u);   // the opaque half of the sprite
    EXPECT_EQ(Pixel(130, 110), 0xFF000040u);   // its keyed half lets the clear colour through
    int yellow = 0;
    // Scans 32 rows, the height given to the text sprite, and 80 columns. Just the exact text
    // colour counts, so softened glyph edges are ignored and the test does not depend on the
    // precise shape of the font.
    for (int y = 300; y < 332; ++y) {
        for (int x = 400; x < 480; ++x) {
            yellow += Pixel(x, y) == 0xFFFFFF00u ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 30);  // the glyphs' solid cores, in the text colour
    // This point is 200 pixels into the 256-pixel-wide text sprite, to the right of the printed
    // characters, so the unprinted part must let the background through.
    EXPECT_EQ(Pixel(600, 310), 0xFF000040u);
    EXPECT_EQ(Pixel(600, 450), 0xFFFF0000u);
    // The point is about 42.4 pixels from (600, 450). The 64 by 32 quad has a half diagonal of
    // about 35.8, so no turn about that centre can reach it.
    EXPECT_EQ(Pixel(600 + 30, 450 + 30), 0xFF000040u);  // outside the turned square's corners
}

TEST_F(HeadlessFrame, BlendModesOnTheSoftwareRenderer) {
    folder_.Write("grey.bmp", MakeBmp(4, 4, 24, std::vector<std::uint32_t>(16, 0xFF808080u)));
    CSprite sprite;
    ASSERT_TRUE(sprite.Load(sorine::testing::WindowsPath(folder_ / "grey.bmp"), 0, false, false));
    // A background that is neither black nor white gives each mode a result of its own. Over 64, a
    // texel of 128 gives 128 for copy, 192 for add, 32 for multiply and about 96 for the
    // half-transparent blend.
    device_.SetClearColor(0x40, 0x40, 0x40);
    device_.BeginFrame();
    struct Row {
        int mode;
        int x;
    };
    // The 4-pixel squares start 10 pixels apart, so they never overlap and each blends with the
    // plain background. Flushing inside the loop draws each square before blendMode changes for
    // the next.
    for (const Row& row : {Row{BLEND_COPY, 0}, Row{BLEND_ADD, 10}, Row{BLEND_MULTIPLY, 20}, Row{BLEND_ALPHA, 30}}) {
        sprite.blendMode = row.mode;
        sprite.Draw(row.x, 0, nullptr, row.mode == BLEND_ALPHA ? 0x80FFFFFFu : 0xFFFFFFFFu);
        sprite.Flush();
    }
    Show();
    // Reads the blue byte, which is enough because background, texture and tint are all grey. The
    // samples at x + 1 and y = 1 lie inside the squares, away from their edges.
    const auto channel = [&](int x) { return static_cast<int>(Pixel(x, 1) & 0xFF); };
    EXPECT_NEAR(channel(1), 0x80, 1);                // copy
    EXPECT_NEAR(channel(11), 0x40 + 0x80, 1);        // add
    EXPECT_NEAR(channel(21), 0x40 * 0x80 / 255, 1);  // multiply
    EXPECT_NEAR(channel(31), (0x40 + 0x80) / 2, 2);  // half-transparent alpha blend
}

// A background tiled as the scroll layer does: tiles a non-whole step apart, each at its
// truncated position. Direct3D fills every pixel whose centre (at whole coordinates) a tile
// covers, so the tiles meet without a gap whatever the step and the scroll offset.
TEST_F(HeadlessFrame, ScaledTilesLeaveNoUncoveredColumnOrRow) {
    // A single colour for all texels means filtering between them cannot change a pixel, so any
    // other value on screen comes from a gap or a blended edge.
    constexpr std::uint32_t kTile = 0xFFC08040u;
    folder_.Write("tile.bmp", MakeBmp(16, 16, 24, std::vector<std::uint32_t>(16 * 16, kTile)));
    CSprite sprite;
    ASSERT_TRUE(sprite.Load(sorine::testing::WindowsPath(folder_ / "tile.bmp"), 0, false, false));
    FilterAsTheGame();
    for (float scale : {1.3f, 1.55f, 2.2f}) {
        for (float offset : {0.0f, 0.3f, 0.7f}) {
            // At scale 1.3 the step is 20.8. With offset 0.3 the first tile starts at 20 and
            // reaches 40.8, which covers column 40, and the second starts at 41.1 truncated to 41,
            // so the two meet exactly.
            const float step = 16.0f * scale;
            device_.BeginFrame();
            for (float y = 0.0f; y < 200.0f; y += step) {
                for (float x = 20.0f; x < 300.0f; x += step) {
                    sprite.DrawScaled(static_cast<int>(x + offset), static_cast<int>(y + offset),
                                      nullptr, scale, scale, 0xFFFFFFFFu);
                }
            }
            sprite.Flush();
            Show();
            // One row and one column are enough, as the tiles form a regular grid. The scans stay
            // inside the tiled area, which starts at column 20 and row 0 and runs to about 300 and
            // 200.
            std::vector<int> open_columns;
            std::vector<int> open_rows;
            for (int x = 21; x < 290; ++x) {
                if (Pixel(x, 100) != kTile) {
                    open_columns.push_back(x);
                }
            }
            for (int y = 1; y < 190; ++y) {
                if (Pixel(150, y) != kTile) {
                    open_rows.push_back(y);
                }
            }
            // The streamed values are evaluated just when the assertion fails, so element 0 is
            // read only from a vector that has one.
            EXPECT_TRUE(open_columns.empty()) << scale << " " << offset << " first " << open_columns[0];
            EXPECT_TRUE(open_rows.empty()) << scale << " " << offset << " first " << open_rows[0];
        }
    }
}

// Covering pixels as Direct3D does moves no texel: a sprite at whole coordinates is copied
// pixel for pixel, with nothing drawn beside it.
TEST_F(HeadlessFrame, AnUprightSpriteAtWholeCoordinatesKeepsCrispPixels) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Red encodes the column and green the row, so a misplaced texel can be recognised.
            // Blue flips between 0 and 255 from one texel to the next, so even a slight shift
            // under filtering would blend it visibly. Texel (3, 2) becomes 0xFF7050FF.
            pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 32 + 16) << 16 |
                             static_cast<std::uint32_t>(y * 32 + 16) << 8 |
                             ((x + y) % 2 != 0 ? 0xFFu : 0x00u));
        }
    }
    folder_.Write("grid.bmp", MakeBmp(8, 8, 24, pixels));
    CSprite sprite;
    ASSERT_TRUE(sprite.Load(sorine::testing::WindowsPath(folder_ / "grid.bmp"), 0, false, false));
    FilterAsTheGame();
    device_.BeginFrame();
    sprite.Draw(101, 57, nullptr, 0xFFFFFFFFu);
    // Takes source columns 4 to 7, which is why the comparison below adds 4 to the index.
    const RECT right_half{4, 0, 8, 8};
    sprite.Draw(300, 200, &right_half, 0xFFFFFFFFu);
    sprite.Flush();
    Show();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(Pixel(101 + x, 57 + y), pixels[static_cast<std::size_t>(y) * 8 + x]) << x << "," << y;
        }
        for (int x = 0; x < 4; ++x) {
            ASSERT_EQ(Pixel(300 + x, 200 + y), pixels[static_cast<std::size_t>(y) * 8 + 4 + x]) << x << "," << y;
        }
        // Columns 100 and 109 border the 8-pixel sprite at 101, and 304 borders the 4-pixel part
        // at 300. A quad that covered one pixel too many would show up there.
        EXPECT_EQ(Pixel(100, 57 + y), 0xFF000040u);
        EXPECT_EQ(Pixel(109, 57 + y), 0xFF000040u);
        EXPECT_EQ(Pixel(304, 200 + y), 0xFF000040u);
    }
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(Pixel(101 + x, 56), 0xFF000040u);
        EXPECT_EQ(Pixel(101 + x, 65), 0xFF000040u);
    }
}

// The software renderer fills turned quads itself; the frame must be exactly the one SDL's
// own triangles give: every blend mode, colours and alphas, quads reaching off the screen,
// an emblem-sized one, thin ones, tilted ones, in order with upright copies between them.
TEST_F(HeadlessFrame, OwnTriangleFillDrawsExactlySdlsPixels) {
    FilterAsTheGame();
    std::vector<DWORD> pattern(256 * 256);
    std::uint32_t seed = 77;
    for (DWORD& p : pattern) {
        // Unsigned arithmetic wraps at 32 bits, so the noise is the same on every run. The choice
        // below shifts the seed first, because the lowest bits of such a generator repeat after
        // very few steps.
        seed = seed * 1664525u + 1013904223u;
        p = seed;
        if ((seed >> 8) % 5 == 0) {
            p &= 0x00FFFFFFu;  // fully transparent texels
        } else if ((seed >> 8) % 5 == 1) {
            p |= 0xFF000000u;
        }
    }
    CSprite sheet;
    ASSERT_TRUE(sheet.Create(256, 256));
    ASSERT_TRUE(sheet.AllocateBatch(256));
    sheet.Set(pattern.data(), 0, 0, 256, 256, 256 * 4);
    CSprite emblem;
    ASSERT_TRUE(emblem.Create(512, 512));
    ASSERT_TRUE(emblem.AllocateBatch(4));
    // Four copies of the 256-pixel pattern fill the 512-pixel emblem, one in each quarter.
    for (int y = 0; y < 512; y += 256) {
        for (int x = 0; x < 512; x += 256) {
            emblem.Set(pattern.data(), x, y, 256, 256, 256 * 4);
        }
    }
    const RECT whole{0, 0, 256, 256};
    const RECT cell{16, 32, 48, 80};
    const RECT sliver{0, 0, 200, 3};
    const RECT emblem_cell{0, 0, 512, 512};
    const auto draw = [&] {
        device_.BeginFrame();
        sheet.blendMode = BLEND_COPY;
        // Scaled to about 819 by 614 pixels, the noise covers the whole screen, so later quads
        // blend with a varied background and a small blending error is harder to miss.
        sheet.DrawScaled(0, 0, &whole, 3.2f, 2.4f, 0xFFFFFFFFu);  // an upright noisy ground
        sheet.Flush();
        emblem.blendMode = BLEND_ALPHA;
        // At 1.75 times its size the emblem is 896 pixels on a side, larger than the screen in
        // both directions, so the fill also has to clip.
        emblem.DrawRotatedScaled(289, 300, &emblem_cell, 1.75f, 1.75f, 4096 - 16 * 37, 0xC0FFFFFFu);
        emblem.Flush();
        const int modes[] = {BLEND_ALPHA, BLEND_ADD, BLEND_COPY, BLEND_MULTIPLY, BLEND_ADD_ONE};
        for (int m = 0; m < 5; ++m) {
            sheet.blendMode = modes[m];
            for (int i = 0; i < 40; ++i) {
                // Every third quad is fully opaque and the others take their alpha from i; every
                // fourth is then tinted as well. For i = 4 the alpha is 148, or 0x94, and the tint
                // makes the colour 0x9480C0FF.
                const DWORD colour = (i % 3 == 0 ? 0xFFFFFFFFu : 0x00FFFFFFu | (static_cast<DWORD>(i * 37 % 256) << 24)) &
                                     (i % 4 == 0 ? 0xFF80C0FFu : 0xFFFFFFFFu);
                // Positions run from -60 to 859 across and from -60 to 659 down, so quads can
                // cross each edge of the screen.
                const int x = -60 + (i * 97 + m * 31) % 920;
                const int y = -60 + (i * 53 + m * 17) % 720;
                sheet.DrawRotatedScaled(x, y, &cell, 0.5f + (i % 7) * 0.6f, 1.0f + (i % 3) * 0.7f, i * 211 + m * 5, colour);
                if (i % 10 == 0) {
                    sheet.DrawRotatedFromEdge(x, y, &sliver, 2.5f, 1.0f, i * 97 + 13, colour);
                    sheet.DrawScaled(x, y, &cell, 1.0f, 1.0f, colour);  // upright, between turned ones
                }
            }
            sheet.DrawTilted(400, 300, &cell, 4.0f, 4.0f, 0.6f, 0.3f, 0.2f + m * 0.4f, 0xFFFFFFFFu);
            // By now 49 quads of one mode are waiting: 40 turned, 4 turned from the edge, 4
            // upright and 1 tilted. Keep that total in step with the batch of 256 allocated above.
            sheet.Flush();
        }
        Show();
    };
    sorine::testing::UseOwnTriangleFill(true);
    draw();
    // A copy, because the second draw overwrites frame_.
    const std::vector<std::uint32_t> ours = frame_;
    // Proves that our fill really ran; otherwise the test could compare SDL's frame with itself.
    // The turned quads alone, 5 * 44 and the emblem, make 442 triangles.
    EXPECT_GT(sorine::testing::OwnTriangleFills(), 300);
    sorine::testing::UseOwnTriangleFill(false);
    draw();
    EXPECT_EQ(sorine::testing::OwnTriangleFills(), 0);
    // The setting is not part of the fixture and TearDown leaves it alone, so it is put back here
    // for the tests that follow.
    sorine::testing::UseOwnTriangleFill(true);
    EXPECT_TRUE(SameFrame(ours, frame_));
}

// One batch of turned, upright and tilted quads (the tilted ones subdivided for perspective,
// first, last and side by side) against the same quads flushed one at a time: the same frame,
// with our fill and with SDL's triangles alone.
TEST_F(HeadlessFrame, ABatchDrawsTheSamePixelsAsItsQuadsOneByOne) {
    std::mt19937 random(4242);
    std::vector<DWORD> pattern(64 * 64);
    for (DWORD& p : pattern) {
        // Setting the top bit keeps each texel's alpha at 128 or more, so quads drawn in the wrong
        // order would change the picture.
        p = static_cast<DWORD>(random()) | 0x80000000u;
    }
    CSprite sheet;
    ASSERT_TRUE(sheet.Create(64, 64));
    ASSERT_TRUE(sheet.AllocateBatch(512));
    sheet.Set(pattern.data(), 0, 0, 64, 64, 64 * 4);
    sheet.blendMode = BLEND_ALPHA;
    enum Kind { kTurned, kUpright, kEdge, kTilted };
    struct Quad {
        Kind kind;
        int x, y, angle;
        DWORD colour;
    };
    // A small batch first, so the large one grows the arrays the small one left.
    const std::vector<Kind> small = {kTurned, kTilted, kUpright};
    std::vector<Kind> large = {kTilted, kTilted, kTurned};
    for (int i = 0; i < 300; ++i) {
        // The tests apply from left to right, so i = 77 is upright although it is also a multiple
        // of 7. With the four quads added outside the loop the batch holds 304, under the 512
        // allocated.
        large.push_back(i % 37 == 0 ? kTilted : i % 11 == 0 ? kUpright : i % 7 == 0 ? kEdge : kTurned);
    }
    large.push_back(kTilted);
    const auto quads_of = [&](const std::vector<Kind>& kinds) {
        std::vector<Quad> quads;
        for (Kind kind : kinds) {
            // Braced initialisers are evaluated from left to right, so the random draws are made
            // in a fixed order and the fixed seed gives the same quads each time. With parentheses
            // the order would be up to the compiler.
            quads.push_back(Quad{kind, static_cast<int>(random() % 820) - 10, static_cast<int>(random() % 620) - 10,
                                 static_cast<int>(random() % 4096), static_cast<DWORD>(random())});
        }
        return quads;
    };
    const std::vector<std::vector<Quad>> batches = {quads_of(small), quads_of(large)};
    const RECT cell{4, 8, 36, 40};
    const auto draw = [&](bool one_by_one) {
        device_.BeginFrame();
        for (const std::vector<Quad>& batch : batches) {
            for (const Quad& q : batch) {
                switch (q.kind) {
                case kTurned: sheet.DrawRotatedScaled(q.x, q.y, &cell, 1.5f, 0.75f, q.angle, q.colour); break;
                case kUpright: sheet.DrawScaled(q.x, q.y, &cell, 1.0f, 1.0f, q.colour); break;
                case kEdge: sheet.DrawRotatedFromEdge(q.x, q.y, &cell, 2.0f, 0.5f, q.angle, q.colour); break;
                case kTilted:
                    sheet.DrawTilted(q.x, q.y, &cell, 2.0f, 2.0f, 0.7f, 0.2f, static_cast<float>(q.angle) / 700.0f,
                                     q.colour);
                    break;
                }
                if (one_by_one) {
                    sheet.Flush();
                }
            }
            // Draws the whole batch when quads are gathered; in one-by-one mode it finds none left
            // to draw.
            sheet.Flush();
        }
        Show();
    };
    // Batched and single drawing are compared under the same fill, so a failure here points to
    // batching and not to a difference between the two fills.
    for (bool own_fill : {true, false}) {
        sorine::testing::UseOwnTriangleFill(own_fill);
        draw(false);
        const std::vector<std::uint32_t> batched = frame_;
        draw(true);
        EXPECT_TRUE(SameFrame(batched, frame_)) << "own fill " << own_fill;
    }
    sorine::testing::UseOwnTriangleFill(true);
}

// A seeded table of many turned quads in random blend modes, colours, alphas, sizes and
// cells, several thousand triangles a flush, so the fill runs in bands on several threads:
// still exactly SDL's frame.
TEST_F(HeadlessFrame, RandomTurnedQuadsInBandsDrawExactlySdlsPixels) {
    FilterAsTheGame();
    std::mt19937 random(1812);
    std::vector<DWORD> pattern(256 * 256);
    for (DWORD& p : pattern) {
        p = static_cast<DWORD>(random());
        // About a quarter of the texels become fully transparent, a quarter opaque, and the rest
        // keep a random alpha.
        const unsigned kind = static_cast<unsigned>(random() % 4);
        if (kind == 0) {
            p &= 0x00FFFFFFu;
        } else if (kind == 1) {
            p |= 0xFF000000u;
        }
    }
    CSprite sheet;
    ASSERT_TRUE(sheet.Create(256, 256));
    ASSERT_TRUE(sheet.AllocateBatch(1024));
    sheet.Set(pattern.data(), 0, 0, 256, 256, 256 * 4);
    struct Quad {
        int mode;
        int x, y, angle;
        RECT cell;
        float scale_x, scale_y;
        DWORD colour;
        bool from_edge;
    };
    const int modes[] = {BLEND_ALPHA, BLEND_ADD, BLEND_COPY, BLEND_MULTIPLY, BLEND_ADD_ONE};
    std::vector<std::vector<Quad>> batches(8);
    for (std::vector<Quad>& batch : batches) {
        // One mode for the whole batch, because drawing sets blendMode once, from the batch's
        // first quad.
        const int mode = modes[random() % 5];
        for (int i = 0; i < 700; ++i) {
            Quad q{};
            q.mode = mode;
            q.x = static_cast<int>(random() % 900) - 50;
            q.y = static_cast<int>(random() % 700) - 50;
            q.angle = static_cast<int>(random() % 4096);
            const int left = static_cast<int>(random() % 240);
            const int top = static_cast<int>(random() % 240);
            // Keeps the cell at least one texel wide and high and inside the 256-texel sheet. With
            // left = 200 the remainder is at most 55, so the right edge lies between 201 and 256.
            q.cell = RECT{left, top, left + 1 + static_cast<int>(random() % (256 - left)),
                          top + 1 + static_cast<int>(random() % (256 - top))};
            q.scale_x = 0.1f + static_cast<float>(random() % 100) / 40.0f;
            q.scale_y = 0.1f + static_cast<float>(random() % 100) / 40.0f;
            const DWORD any = static_cast<DWORD>(random());
            // Four kinds of tint: none, random alpha only, random colour at full alpha, and both
            // random.
            const DWORD colours[] = {0xFFFFFFFFu, any | 0x00FFFFFFu, any | 0xFF000000u, any};
            q.colour = colours[random() % 4];
            q.from_edge = random() % 8 == 0;
            batch.push_back(q);
        }
    }
    const auto draw = [&] {
        device_.BeginFrame();
        sheet.blendMode = BLEND_COPY;
        sheet.DrawScaled(0, 0, nullptr, 3.2f, 2.4f, 0xFFFFFFFFu);
        sheet.Flush();
        for (const std::vector<Quad>& batch : batches) {
            sheet.blendMode = batch[0].mode;
            for (const Quad& q : batch) {
                if (q.from_edge) {
                    sheet.DrawRotatedFromEdge(q.x, q.y, &q.cell, q.scale_x, q.scale_y, q.angle, q.colour);
                } else {
                    sheet.DrawRotatedScaled(q.x, q.y, &q.cell, q.scale_x, q.scale_y, q.angle, q.colour);
                }
            }
            sheet.Flush();
        }
        Show();
    };
    sorine::testing::UseOwnTriangleFill(true);
    draw();
    const std::vector<std::uint32_t> ours = frame_;
    // 8 batches of 700 quads make 11,200 triangles, so the bound requires our fill to have drawn
    // most of them.
    EXPECT_GT(sorine::testing::OwnTriangleFills(), 8000);
    sorine::testing::UseOwnTriangleFill(false);
    draw();
    sorine::testing::UseOwnTriangleFill(true);
    EXPECT_TRUE(SameFrame(ours, frame_));
}

}  // namespace
