// Every picture the game, the key dialog and the installer open, decoded through the game's
// own image loader from the generated archives, with its load option and cell layout checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/engine/image_codec.h"
#include "game/engine/pack_file.h"
#include "game/play/stage_script.h"
#include "tests/data/sample_data_fixture.h"

namespace sorine::datatest {
namespace {

// A half-open rectangle in pixels: right and bottom lie just outside it, so {0, 0, 20, 16} covers
// columns 0 to 19 and rows 0 to 15, and right may equal the picture's width.
struct Cell {
    int left, top, right, bottom;
};

// How the game loads the picture: colour key 0xFF00FF00, alpha from red, or as decoded with
// real alpha (alpha-blended), or as decoded and opaque.
enum class Option { Key, Red, Alpha, Opaque };

// What one picture must satisfy. The sizes are lower bounds, so a larger sheet passes as long as
// the cells stay where they are. An empty cell list leaves just the size and the option's pixel
// rule to check.
struct Spec {
    std::string name;
    Option option;
    int min_width, min_height;
    std::vector<Cell> cells;  // each must lie inside the picture and hold something
};

// Lists the cells row by row, left to right, so cell (r, c) has index r * columns + c. For
// example, Grid(350, 0, 50, 80, 3, 1) gives three cells whose left edges are 350, 400 and 450, the
// last one ending at 500.
std::vector<Cell> Grid(int x0, int y0, int w, int h, int columns, int rows) {
    std::vector<Cell> cells;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            cells.push_back({x0 + c * w, y0 + r * h, x0 + c * w + w, y0 + r * h + h});
        }
    }
    return cells;
}

// Keeps the order of the parts and of the cells within them, for sheets whose layout is not one
// regular grid.
std::vector<Cell> Join(std::vector<std::vector<Cell>> parts) {
    std::vector<Cell> all;
    for (auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The index of a cell is the bullet kind, which the core and rim test relies on, so the order must
// not change. The ten rows of four give kinds 0 to 39, as row * 4 + column, and the separately
// listed cells give 40 to 47. Kind 5 is row 1, column 1: {0, 16, 20, 38} moved right by 20, which
// is {20, 16, 40, 38}.
std::vector<Cell> BulletCells() {
    const int rows[10][4] = {{0, 0, 20, 16},   {0, 16, 20, 38},  {0, 40, 18, 54},   {2, 56, 20, 75},
                             {0, 78, 19, 95},  {4, 98, 18, 109}, {2, 112, 17, 127}, {1, 131, 17, 139},
                             {4, 146, 15, 158}, {4, 166, 15, 175}};
    std::vector<Cell> cells;
    for (const auto& r : rows) {
        for (int c = 0; c < 4; ++c) {
            // The four cells of a row share their vertical range and differ by a horizontal step
            // of 20, even where the cell itself is narrower than 20.
            cells.push_back({r[0] + 20 * c, r[1], r[2] + 20 * c, r[3]});
        }
    }
    const std::vector<Cell> more = {{0, 180, 80, 220}, {0, 220, 40, 260}, {7, 264, 39, 286}, {7, 288, 47, 328},
                                    {7, 336, 45, 350}, {7, 368, 58, 416}, {458, 16, 508, 50}, {0, 476, 36, 512}};
    cells.insert(cells.end(), more.begin(), more.end());
    return cells;
}

// A boss sheet: row 0 idle and both facings, row 1 six cells, rows 2 and 3 (60 wide for odra),
// row 4 six cells.
std::vector<Cell> BossCells(bool wide) {
    // The width changes rows 2 and 3 alone. At 60 the four cells of row 2 end at 240, still well
    // inside the 450 that the nine cells of row 0 need, and five rows of 80 give the minimum
    // height of 400.
    const int w = wide ? 60 : 50;
    return Join({Grid(0, 0, 50, 80, 9, 1), Grid(0, 80, 50, 80, 6, 1), Grid(0, 160, w, 80, 4, 1), Grid(0, 240, w, 80, 3, 1),
                 Grid(0, 320, 50, 80, 6, 1)});
}

// Builds the list that drives the loading test and the count of GDF pictures. Individually
// described pictures come first, then families that share a layout, and last the silhouettes
// derived from entries already in the list: odra.bmp leads to odra_a.bmp with the same 450 by 400
// minimum and the same cells, but with the Red option. A changed main sheet therefore changes the
// demands on its silhouette as well.
std::vector<Spec> Specs() {
    std::vector<Spec> s = {
        {"Bullet.bmp", Option::Alpha, 512, 512, BulletCells()},
        {"laser.bmp", Option::Red, 64, 64, {{0, 0, 64, 64}}},
        {"item.bmp", Option::Key, 100, 100, Grid(0, 0, 25, 25, 4, 4)},
        {"filter.bmp", Option::Red, 256, 256, {{0, 0, 256, 256}}},
        {"mato.bmp", Option::Key, 8, 8, {{0, 0, 8, 8}}},
        {"chain.bmp", Option::Key, 80, 77, Join({{{0, 0, 20, 20}, {0, 56, 40, 77}}, Grid(0, 20, 16, 18, 5, 2)})},
        {"frame_icon.bmp", Option::Key, 374, 135,
         Join({Grid(0, 0, 70, 80, 4, 1), {{0, 80, 115, 90}, {0, 90, 22, 112}, {0, 116, 374, 126}, {0, 128, 360, 135}}})},
        {"frame_score.bmp", Option::Key, 65, 30, Grid(0, 0, 13, 15, 5, 2)},
        {"sorine.bmp", Option::Alpha, 500, 240,
         Join({Grid(0, 0, 50, 80, 6, 1), Grid(350, 0, 50, 80, 3, 1), Grid(0, 80, 50, 80, 3, 2)})},
        {"kesi.bmp", Option::Alpha, 450, 240,
         Join({Grid(0, 0, 50, 80, 9, 1), Grid(0, 80, 50, 80, 3, 1), Grid(0, 160, 50, 80, 5, 1)})},
        {"bom01.bmp", Option::Alpha, 860, 600, Grid(0, 0, 172, 300, 5, 2)},
        {"bom02.bmp", Option::Alpha, 750, 600, Grid(0, 0, 150, 300, 5, 2)},
        {"Wing1.bmp", Option::Alpha, 100, 180, {{0, 0, 100, 180}}},
        {"Wing2.bmp", Option::Alpha, 52, 120, {{0, 0, 52, 120}}},
        {"Wing3.bmp", Option::Alpha, 100, 180, {{0, 0, 100, 180}}},
        {"Wing4.bmp", Option::Alpha, 180, 100, {{0, 0, 180, 100}}},
        {"Wing5.bmp", Option::Alpha, 120, 50, {{0, 0, 120, 50}}},
        {"burst01.bmp", Option::Alpha, 512, 192, Grid(0, 0, 64, 64, 8, 3)},
        {"focusline.bmp", Option::Alpha, 2, 2, {}},
        {"particle01.bmp", Option::Red, 2, 2, {}},
        {"powerupeffect.bmp", Option::Alpha, 850, 360, Grid(0, 0, 170, 180, 5, 2)},
        {"magic01.bmp", Option::Alpha, 180, 180, {{0, 0, 180, 180}}},
        {"magic02.bmp", Option::Alpha, 180, 180, {{0, 0, 180, 180}}},
        {"magic01a.bmp", Option::Red, 180, 180, {{0, 0, 180, 180}}},
        {"magic02a.bmp", Option::Red, 180, 180, {{0, 0, 180, 180}}},
        {"cloud01.bmp", Option::Alpha, 500, 500, {{0, 0, 500, 500}}},
        {"cloud02.bmp", Option::Alpha, 452, 330, {{0, 0, 452, 330}}},
        {"cloud03.bmp", Option::Alpha, 452, 330, {{0, 0, 452, 330}}},
        {"cloud04.bmp", Option::Alpha, 2, 2, {}},
        {"Enemy01.bmp", Option::Key, 144, 39, Grid(0, 0, 24, 39, 6, 1)},
        {"Enemy02.bmp", Option::Key, 144, 39, Grid(0, 0, 24, 39, 6, 1)},
        {"zako01.bmp", Option::Alpha, 120, 30, Grid(0, 0, 30, 30, 4, 1)},
        {"zako02.bmp", Option::Alpha, 120, 36, Grid(0, 0, 30, 36, 4, 1)},
        {"zako03.bmp", Option::Alpha, 600, 70, Grid(0, 0, 50, 70, 12, 1)},
        {"knight01.bmp", Option::Alpha, 300, 200, Grid(0, 0, 100, 100, 3, 2)},
        {"knight02.bmp", Option::Alpha, 270, 180,
         Join({Grid(0, 0, 90, 90, 3, 1), {{0, 90, 68, 180}, {90, 90, 158, 180}, {180, 90, 248, 180}}})},
        {"odra.bmp", Option::Alpha, 450, 400, BossCells(true)},
        {"sefa.bmp", Option::Alpha, 450, 400, BossCells(false)},
        {"pirell.bmp", Option::Alpha, 450, 400, BossCells(false)},
        {"talvenna.bmp", Option::Alpha, 450, 400, BossCells(false)},
        {"morkel.bmp", Option::Alpha, 450, 400, BossCells(false)},
        {"aldwenby.bmp", Option::Alpha, 300, 160, Join({Grid(0, 0, 60, 80, 3, 1), Grid(0, 80, 60, 80, 5, 1)})},
        {"tokivaren.bmp", Option::Alpha, 1620, 370, Grid(0, 0, 540, 370, 3, 1)},
        {"odrabom.bmp", Option::Alpha, 1050, 300, Grid(0, 0, 350, 300, 3, 1)},
        {"bom03.bmp", Option::Alpha, 860, 600, Grid(0, 0, 172, 300, 5, 2)},
        {"pirella_hand.bmp", Option::Alpha, 256, 128, Join({Grid(0, 0, 64, 64, 4, 1), Grid(0, 64, 64, 64, 3, 1)})},
        {"continue.bmp", Option::Red, 300, 170,
         {{0, 0, 300, 46}, {0, 63, 183, 108}, {3, 125, 35, 170}, {36, 125, 56, 170}, {62, 125, 92, 170},
          {93, 125, 122, 170}, {123, 125, 151, 170}, {152, 125, 180, 170}, {183, 125, 209, 170}, {213, 125, 240, 170},
          {241, 125, 269, 170}, {272, 125, 298, 170}}},
        {"gameover.bmp", Option::Red, 512, 256, {{0, 0, 512, 256}}},
        {"nowloading.bmp", Option::Red, 256, 64, {{0, 0, 256, 64}}},
        {"pause_menu.bmp", Option::Red, 256, 64, Grid(0, 0, 256, 32, 1, 2)},
        {"pause.bmp", Option::Red, 186, 73, {{0, 0, 186, 73}}},
        {"title_logo.bmp", Option::Alpha, 350, 270, {{0, 0, 350, 270}}},
        {"textwindow.bmp", Option::Alpha, 492, 90, {{0, 0, 492, 90}}},
        {"title.bmp", Option::Opaque, 556, 413, {{0, 0, 556, 413}}},
        {"title_main_menu.bmp", Option::Red, 128, 112,
         {{0, 0, 128, 16}, {0, 16, 128, 32}, {0, 48, 128, 64}, {0, 64, 128, 80}, {0, 80, 128, 96}, {0, 96, 128, 112}}},
        {"lvl_slct_menu.bmp", Option::Red, 128, 112, Grid(0, 0, 128, 16, 1, 7)},
        {"stg_slct_menu.bmp", Option::Red, 256, 144, Grid(0, 0, 256, 16, 1, 9)},
        {"option_menu.bmp", Option::Red, 256, 176,
         Join({Grid(0, 0, 90, 16, 1, 5), {{0, 80, 16, 96}, {0, 112, 32, 128}, {0, 128, 48, 144}}, Grid(0, 96, 16, 16, 10, 1)})},
        {"char_slctbk.bmp", Option::Key, 268, 180, {{2, 2, 268, 180}}},
        {"char_slct_plate1.bmp", Option::Key, 276, 58, {{0, 0, 276, 58}}},
        {"char_slct_plate2.bmp", Option::Key, 276, 58, {{0, 0, 276, 58}}},
        {"char_slct_plate3.bmp", Option::Key, 360, 63, {{0, 0, 360, 63}}},
        {"sorinestanding.bmp", Option::Key, 444, 600, {{0, 0, 444, 600}}},
        {"kesistanding02.bmp", Option::Key, 540, 600, {{0, 0, 540, 600}}},
        {"lefticon.bmp", Option::Key, 100, 100, {{0, 0, 100, 100}}},
        {"righticon.bmp", Option::Key, 100, 100, {{0, 0, 100, 100}}},
        {"sorineedcg.bmp", Option::Opaque, 800, 600, {{0, 0, 800, 600}}},
        {"kesiedcg.bmp", Option::Opaque, 800, 600, {{0, 0, 800, 600}}},
        {"sorine_clear.bmp", Option::Opaque, 800, 600, {{0, 0, 400, 300}}},
        {"kesya_clear.bmp", Option::Opaque, 400, 300, {{0, 0, 400, 300}}},
        {"clear_layer.bmp", Option::Key, 400, 300, {{0, 0, 400, 300}}},
        {"bonusscore.bmp", Option::Key, 150, 60, Grid(0, 0, 30, 30, 5, 2)},
        {"rank.bmp", Option::Key, 200, 120, Grid(0, 0, 100, 40, 2, 3)},
        {"font.bmp", Option::Red, 120, 216, Join({Grid(0, 0, 12, 24, 10, 8), Grid(0, 192, 12, 24, 8, 1), {{108, 192, 120, 216}}})},
        {"name_entry_cursor.bmp", Option::Key, 15, 15, {{0, 0, 15, 15}}},
        {"name_entry.bmp", Option::Red, 12, 32, {{0, 0, 12, 32}}},
        {"name_entry_cancel.bmp", Option::Red, 72, 24, {{0, 0, 72, 24}}},
        {"\\logo.bmp", Option::Opaque, 800, 600, {{0, 0, 800, 600}}},
    };
    for (const char* n : {"sorine_cutinbk.bmp", "cutinbk2.bmp", "sorine_cutin01.bmp", "kesi_cutin01.bmp", "odra_cutin01.bmp",
                          "pirelle_cutin01.bmp", "talvenna_cutin01.bmp", "morkel_cutin01.bmp", "aldwenby_cutin01.bmp",
                          "sefa_cutin01.bmp"}) {
        s.push_back({n, Option::Alpha, 540, 260, {{0, 0, 540, 260}}});
    }
    // Numbered names are built with a single digit after the fixed 0, so this pattern holds up to
    // 9. Each sheet has three by two cells of 48, which fill the minimum of 144 by 96.
    for (int i = 1; i <= 5; ++i) {
        s.push_back({"magicefecct0" + std::to_string(i) + ".bmp", Option::Alpha, 144, 96, Grid(0, 0, 48, 48, 3, 2)});
    }
    for (int i = 1; i <= 7; ++i) {
        s.push_back({"kabe0" + std::to_string(i) + ".bmp", Option::Opaque, 800, 600, {{0, 0, 800, 600}}});
    }
    for (const char* n : {"odra_magic.bmp", "pirelle_magic.bmp", "talvenna_magic.bmp", "morkel_magic.bmp", "aldwenbey_magic.bmp"}) {
        s.push_back({n, Option::Alpha, 180, 90, Grid(0, 0, 90, 90, 2, 1)});
    }
    // Every "_a" sheet is the white silhouette of its main sheet, with the same cells.
    const std::size_t mains = s.size();
    for (std::size_t i = 0; i < mains; ++i) {
        const std::string& n = s[i].name;
        for (const char* base : {"Enemy01", "Enemy02", "zako01", "zako02", "zako03", "knight01", "knight02", "odra", "sefa",
                                 "pirell", "talvenna", "morkel", "aldwenby", "tokivaren"}) {
            if (n == std::string(base) + ".bmp") {
                s.push_back({std::string(base) + "_a.bmp", Option::Red, s[i].min_width, s[i].min_height, s[i].cells});
            }
        }
    }
    return s;
}

// Tells whether the cell has at least one pixel that would be visible under the option, and stops
// at the first one. The caller must have checked the cell against the picture's size, because
// Decoded::at does no range check. A cell without area gives false for every option.
bool Shows(const Decoded& d, const Cell& c, Option option) {
    for (int y = c.top; y < c.bottom; ++y) {
        for (int x = c.left; x < c.right; ++x) {
            const DWORD p = d.at(x, y);
            // Visible means something different for each option: any value but the exact key, a
            // red channel above 0, an alpha above 0, or simply any pixel. The key is compared with
            // all 32 bits, so alpha takes part in it.
            switch (option) {
                case Option::Key: if (p != 0xFF00FF00u) return true; break;
                case Option::Red: if ((p >> 16 & 0xFF) > 0) return true; break;
                case Option::Alpha: if ((p >> 24) > 0) return true; break;
                case Option::Opaque: return true;
            }
        }
    }
    return false;
}

// GoogleTest builds a new fixture for every test, so the program folder is set before the body
// runs and reset afterwards, even when an ASSERT leaves the body early.
class Pictures : public ::testing::Test {
protected:
    ProgramFolderAtOutput folder_;
};

// Loads each listed picture, checks its size, then its pixels as a whole and then its cells. A
// failed ASSERT ends the entire test, leaving later pictures unchecked, while a failed EXPECT lets
// the loop go on; the trace adds the picture's name to either message.
TEST_F(Pictures, EveryNameLoadsWithItsOptionAndCells) {
    for (const Spec& spec : Specs()) {
        SCOPED_TRACE(spec.name);
        const Decoded d = LoadPicture(spec.name);
        ASSERT_TRUE(d.ok);
        EXPECT_GE(d.width, spec.min_width);
        EXPECT_GE(d.height, spec.min_height);
        EXPECT_LE(d.width, 2048);
        EXPECT_LE(d.height, 2048);
        // One pass gathers all three facts, whichever the option needs. The first pixel that
        // breaks a rule settles it: a single 0x80FFFFFF sets some_alpha and clears opaque, but
        // leaves grey true because its three colour channels are equal.
        bool grey = true, some_alpha = false, opaque = true;
        for (DWORD p : d.pixels) {
            const DWORD r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            grey = grey && r == g && g == b;
            some_alpha = some_alpha || (p >> 24) < 255;
            opaque = opaque && (p >> 24) == 255;
        }
        // Alpha asks for just one pixel below 255, while Key and Opaque demand 255 everywhere. Red
        // looks at the colour channels and puts no demand on the stored alpha.
        switch (spec.option) {
            case Option::Red: EXPECT_TRUE(grey) << "a mask for alpha from red is grey"; break;
            case Option::Alpha: EXPECT_TRUE(some_alpha) << "an alpha-blended picture carries real alpha"; break;
            case Option::Key:
            case Option::Opaque: EXPECT_TRUE(opaque); break;
        }
        for (const Cell& c : spec.cells) {
            // The bounds have to be asserted before Shows reads the cell, since a cell reaching
            // past the last row would index beyond the pixel vector.
            ASSERT_LE(c.right, d.width);
            ASSERT_LE(c.bottom, d.height);
            EXPECT_TRUE(Shows(d, c, spec.option)) << "empty cell " << c.left << "," << c.top;
        }
    }
}

// Perceived brightness from 0 for black to 1 for white, with the usual weights for red, green and
// blue, which add up to 1. Alpha is ignored, so a caller that cares about it has to use Alpha as
// well. Pure green, 0xFF00FF00, gives 0.587.
double Luma(DWORD p) {
    return (0.299 * (p >> 16 & 0xFF) + 0.587 * (p >> 8 & 0xFF) + 0.114 * (p & 0xFF)) / 255.0;
}
// Scales the top byte to 0 to 1, so 0x80 gives 128 / 255, about 0.5.
double Alpha(DWORD p) { return (p >> 24) / 255.0; }

// Every enemy bullet reads on light and dark fields alike: each has a light, nearly opaque
// core and a dark, nearly opaque rim. (The player's shots, kinds 40, 41, 44 and 46, and the
// harmless sparkles of row 8 are drawn as light glows.)
TEST_F(Pictures, EnemyBulletsHaveALightCoreAndADarkRim) {
    const Decoded d = LoadPicture("Bullet.bmp");
    ASSERT_TRUE(d.ok);
    const std::vector<Cell> cells = BulletCells();
    // The bound is the number of cells that BulletCells returns, 40 from the rows and 8 listed
    // singly; the two have to change together.
    for (int kind = 0; kind < 48; ++kind) {
        if ((kind >= 32 && kind < 36) || kind == 40 || kind == 41 || kind == 44 || kind == 46) {
            continue;
        }
        SCOPED_TRACE(kind);
        const Cell& c = cells[static_cast<std::size_t>(kind)];
        // One pixel of each sort within the cell is enough. The core needs an alpha byte of at
        // least 230, since 0.9 * 255 is 229.5, and the rim at least 205. The brightness limits do
        // not overlap, so no pixel can count as both.
        bool core = false, rim = false;
        for (int y = c.top; y < c.bottom; ++y) {
            for (int x = c.left; x < c.right; ++x) {
                const DWORD p = d.at(x, y);
                core = core || (Alpha(p) > 0.9 && Luma(p) > 0.85);
                rim = rim || (Alpha(p) > 0.8 && Luma(p) < 0.2);
            }
        }
        EXPECT_TRUE(core);
        EXPECT_TRUE(rim);
    }
}

// The fields under the bullets stay dark and calm: each stage's scroll tile is dark on the
// whole and has no bright accents but a few specks, its emblem, drawn over the field during
// the boss fight, stays dim wherever it shows, and its clouds pass as a dim haze (their
// brightness is the colour they are drawn in).
TEST_F(Pictures, StageFieldsAndEmblemsStayDarkUnderTheBullets) {
    for (const char* key : {"odra", "pirelle", "morkel", "talvenn", "knights", "aldwenby", "tomeofveil", "sefa"}) {
        SCOPED_TRACE(key);
        CStageScript script;
        ASSERT_TRUE(script.Load(key));
        std::vector<StageEvent*> layers, clouds;
        script.Select(STAGE_CAT_LAYER, layers);
        script.Select(STAGE_CAT_CLOUDS, clouds);
        // Clouds are judged by the script's number alone, so their pictures are not loaded here.
        for (const StageEvent* e : clouds) {
            EXPECT_LE(e->value[5], 160.0f);
        }
        // Each layer event names its picture in text[1] and selects its limits with value[0]: 0 is
        // held to the limits for a scrolling field, anything else to the stricter peak for an
        // emblem.
        for (const StageEvent* e : layers) {
            SCOPED_TRACE(e->text[1]);
            const Decoded d = LoadPicture(e->text[1]);
            ASSERT_TRUE(d.ok);
            std::vector<double> luma;
            for (DWORD p : d.pixels) {
                // Weighting by alpha gives the light a pixel adds over black: opaque white counts
                // 1, white at alpha 0x80 about 0.5, and a fully transparent pixel 0 whatever its
                // colour.
                luma.push_back(Luma(p) * Alpha(p));
            }
            // Sorting makes the percentile and the maximum plain lookups below. The vector cannot
            // be empty, as LoadPicture reports ok for positive sizes only.
            std::sort(luma.begin(), luma.end());
            if (e->value[0] == 0.0f) {
                double sum = 0;
                for (double l : luma) {
                    sum += l;
                }
                // The mean limits the overall brightness, and the 99th percentile leaves room for
                // specks. With 480000 pixels the index is 475200, so at most the 4799 pixels after
                // it may be brighter than 0.45.
                EXPECT_LE(sum / luma.size(), 0.2);
                EXPECT_LE(luma[luma.size() * 99 / 100], 0.45);
            } else {
                // After the sort the last value is the maximum, so here not even one pixel may
                // exceed the limit.
                EXPECT_LE(luma.back(), 0.3);
            }
        }
    }
}

TEST_F(Pictures, HudFramesLeaveThePlayFieldToTheKey) {
    for (const char* name : {"sorine_frame.bmp", "kesya_frame.bmp"}) {
        SCOPED_TRACE(name);
        const Decoded d = LoadPicture(name);
        ASSERT_TRUE(d.ok);
        // The exact size matters twice: the loops below use fixed bounds, and the play field's
        // columns are given in pixels of an 800 by 600 frame.
        ASSERT_EQ(d.width, 800);
        ASSERT_EQ(d.height, 600);
        int window_off = 0, panel_keyed = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                // The play field is columns 20 to 558, 539 in all, over the full height, so the
                // row takes no part in the test.
                const bool field = x >= 20 && x < 559;
                const bool key = d.at(x, y) == 0xFF00FF00u;
                // Two opposite errors are counted: a pixel in the field that is not the key would
                // cover the game, and a key pixel in the panel would leave a hole in it. Counting
                // rather than stopping at the first lets the failure message show how much is
                // wrong.
                window_off += field && !key;
                panel_keyed += !field && key;
            }
        }
        EXPECT_EQ(window_off, 0);
        EXPECT_EQ(panel_keyed, 0);
    }
}

TEST_F(Pictures, SomePicturesAreGdfPackedAndPlain) {
    // The GDF decoder and its LZSS stream are exercised by real data, from both packs.
    int packed = 0, plain = 0, from_cg2 = 0;
    // The archives are opened directly instead of through LoadPicture, because the stored bytes
    // are needed here and not the decoded pixels.
    CPackFile cg(OutDir() + "/cg.pak"), cg2(OutDir() + "/cg2.pak");
    for (const Spec& spec : Specs()) {
        std::vector<BYTE> bytes;
        // cg2.pak is asked first and cg.pak only after a miss, so a name present in both is
        // counted once, as coming from cg2.pak. A name in neither archive is skipped without a
        // failure.
        const bool in_cg2 = cg2.LoadQuiet(spec.name, bytes);
        if (!in_cg2 && !cg.LoadQuiet(spec.name, bytes)) {
            continue;
        }
        // The size check comes first so that the magic and the flag at byte 16 can be read. Bit 0
        // of that byte marks LZSS data, and the conditional expression picks the counter to raise.
        if (bytes.size() > 24 && bytes[0] == 'G' && bytes[1] == 'D' && bytes[2] == 'F' && bytes[3] == 0) {
            (bytes[16] & 1 ? packed : plain) += 1;
            from_cg2 += in_cg2;
        }
    }
    EXPECT_GE(packed, 3);
    EXPECT_GE(plain, 1);
    EXPECT_GE(from_cg2, 1);
}

// Covers pictures outside the Specs list: the button sheet goes through the game's loader, and the
// setup pictures are read from their own archive and given straight to the BMP codec.
TEST_F(Pictures, KeyDialogButtonsAndInstallerPictures) {
    const Decoded buttons = LoadPicture("res_btn.bmp");
    ASSERT_TRUE(buttons.ok);
    EXPECT_EQ(buttons.width, 192);
    EXPECT_EQ(buttons.height, 48);
    // Eight by two cells of 24 make up the whole 192 by 48 sheet. A button counts as drawn once
    // one of its pixels differs from opaque black.
    for (const Cell& c : Grid(0, 0, 24, 24, 8, 2)) {
        bool lit = false;
        for (int y = c.top; y < c.bottom; ++y) {
            for (int x = c.left; x < c.right; ++x) {
                lit = lit || buttons.at(x, y) != 0xFF000000u;
            }
        }
        EXPECT_TRUE(lit) << c.left << "," << c.top;
    }
    // The installer reads BMP only (8, 24 or 32 bits) from setup.dat; black is its key.
    CPackFile setup(OutDir() + "/setup.dat");
    for (const char* name : {"setup_bg.bmp", "setup_path.bmp", "setup_prog.bmp"}) {
        SCOPED_TRACE(name);
        std::vector<BYTE> bytes;
        ASSERT_TRUE(setup.LoadQuiet(name, bytes));
        // A BMP starts with a 14-byte file header and usually a 40-byte info header, 54 bytes
        // together. The check makes the reads at offsets 0 and 28 valid.
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        // The bit depth is a 16-bit little-endian field at offset 28. Its low byte is enough to
        // tell 8, 24 and 32 apart.
        const int bits = bytes[28];
        EXPECT_TRUE(bits == 8 || bits == 24 || bits == 32);
        CBmpCodec bmp;
        int w = 0, h = 0;
        // The order matters: ReadHeader supplies the width and height that size the buffer, and
        // Decode then fills it. The ASSERTs stop the test before a buffer is made from sizes that
        // were never read.
        ASSERT_TRUE(bmp.Open(bytes.data(), static_cast<DWORD>(bytes.size())));
        ASSERT_TRUE(bmp.ReadHeader(bytes.data(), w, h));
        std::vector<DWORD> px(static_cast<std::size_t>(w) * h);
        ASSERT_TRUE(bmp.Decode(bytes.data(), px.data(), w, h, 32));
        int black = 0;
        for (DWORD p : px) {
            // The mask drops alpha, so 0xFF000000 and 0x00000000 both count as black, while a near
            // black such as 0xFF010101 does not.
            black += (p & 0xFFFFFFu) == 0;
        }
        EXPECT_EQ(black, 0) << "opaque black would turn transparent";
    }
}

}  // namespace
}  // namespace sorine::datatest
