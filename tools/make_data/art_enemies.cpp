/*
 * Draws the sprite sheets of enemies and bosses, their magic circles and some attack effects. Each
 * sheet function lays its animation frames out as cells on one canvas, people through DrawFigure
 * with a Look and a pose, other shapes from primitives. MakeEnemyArt names the sheets and passes
 * them to AddSheet, which stores the colours and a matching silhouette. Movement is computed from
 * the frame number alone, so each run draws the same pictures.
 */
#include <cmath>
#include <string>

#include "tools/make_data/art.h"
#include "tools/make_data/figure.h"

namespace sorine::art {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kWhite = Hex(0xFFFFFFFF);
const Rgba kInk = Hex(0xFF241A2C);

// Stores a sheet under two names: "odra" gives odra.bmp and odra_a.bmp, the latter its grey mask,
// which fits an 8-bit palette. A keyed sheet marks its background by colour and needs 24 bits; the
// others keep alpha and need 32.
void AddSheet(DataSet& data, const std::string& base, const Canvas& sheet, bool keyed) {
    data.AddPicture(base + ".bmp", keyed ? Keyed(sheet) : sheet.ToPicture(), keyed ? Encoding::Bmp24 : Encoding::Bmp32);
    data.AddPicture(base + "_a.bmp", Silhouette(sheet), Encoding::Bmp8);
}

// Enemy01: small fairies in green, six cells (three facing left, three facing right).
Canvas Enemy01Sheet() {
    Canvas c(144, 39);
    Look fairy;
    fairy.hair = Hex(0xFF8CE070);
    fairy.hair_shade = Hex(0xFF3A8A40);
    fairy.dress = Hex(0xFFFFF6D8);
    fairy.dress_shade = Hex(0xFF70B060);
    fairy.accent = Hex(0xFFFF9A40);
    fairy.eyes = Hex(0xFF40A040);
    fairy.hair_style = HairStyle::Short;
    fairy.headwear = Headwear::Ribbon;
    fairy.wings = true;
    fairy.wing = Hex(0xC0E0FFF0);
    // Steps of 2.1 radians are close to a third of a turn, so three frames spread over one sway
    // cycle (0, 0.86, -0.87) and the right-facing three start near the same phase. At scale 0.48 a
    // 50x80 figure takes 24x38.4 pixels and just fits its cell.
    for (int i = 0; i < 6; ++i) {
        const float lean = i < 3 ? -1.0f : 1.0f;
        DrawFigure(c, fairy, {lean, 0, 0, 0, std::sin(i * 2.1f)}, 24.0f * i - 0.0f, 0.5f, 0.48f, 0.8f);
    }
    return c;
}

// Enemy02: round wisps with bat wings, purple.
Canvas Enemy02Sheet() {
    Canvas c(144, 39);
    for (int i = 0; i < 6; ++i) {
        const float cx = 24.0f * i + 12, cy = 20;
        const float dir = i < 3 ? -1.0f : 1.0f;
        // Moves the outer wing tips by up to 3 pixels, the upper ones opposite to the lower, which
        // move half as far.
        const float flap = std::sin(i * 2.1f) * 3;
        for (int side = -1; side <= 1; side += 2) {
            c.Polygon({{cx + side * 4, cy - 2}, {cx + side * 12, cy - 9 - flap}, {cx + side * 10, cy + 1}, {cx + side * 12, cy + 6 + flap * 0.5f},
                       {cx + side * 5, cy + 5}},
                      Hex(0xFF5A3A8A));
        }
        // Body after wings, so that it covers their roots. The tail trails away from dir, and the
        // pupils shift further towards it than the whites do.
        c.EllipsePaint(cx, cy + 2, 7, 8, VGradient(cy - 6, cy + 10, Hex(0xFFC8A0FF), Hex(0xFF6A40B0)));
        c.Polygon({{cx - 6, cy + 6}, {cx + 6, cy + 6}, {cx - dir * 4, cy + 17}}, Hex(0xFF6A40B0));
        c.Disc(cx - 2.5f + dir * 1.5f, cy + 1, 1.6f, kWhite);
        c.Disc(cx + 2.5f + dir * 1.5f, cy + 1, 1.6f, kWhite);
        c.Disc(cx - 2.5f + dir * 2, cy + 1.2f, 0.8f, kInk);
        c.Disc(cx + 2.5f + dir * 2, cy + 1.2f, 0.8f, kInk);
    }
    c.Outline(0.8f, kInk);
    return c;
}

// zako01: spinning star drones that look down (the game turns them to their heading).
Canvas Zako01Sheet() {
    Canvas c(120, 30);
    for (int f = 0; f < 4; ++f) {
        const float cx = 30.0f * f + 15, cy = 15;
        std::vector<Point> blades;
        // Eight corners with alternating radii make a four-pointed star. A frame turns it by 22.5
        // degrees, so four frames make 90, where the star looks the same again and the loop closes
        // without a jump.
        for (int i = 0; i < 8; ++i) {
            const float a = f * kPi / 8 + i * kPi / 4;
            const float r = i % 2 == 0 ? 13.5f : 6.0f;
            blades.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
        }
        c.Polygon(blades, VGradient(cy - 13, cy + 13, Hex(0xFFFFB060), Hex(0xFFD04020)));
        c.Disc(cx, cy, 6, Hex(0xFFFFF0D8));
        // Sits below the centre in every frame and does not turn with the blades, which gives the
        // downward look.
        c.Disc(cx, cy + 2, 3, Hex(0xFF2A60D0));
        c.Disc(cx - 0.8f, cy + 1.2f, 1, kWhite);
    }
    c.Outline(0.8f, kInk);
    return c;
}

// zako02: darts pointing down.
Canvas Zako02Sheet() {
    Canvas c(120, 36);
    for (int f = 0; f < 4; ++f) {
        const float cx = 30.0f * f + 15;
        // Gives 0, 2, 0, -2 over the four frames, so the fins reach 9, 11, 9 and 7 pixels to each
        // side.
        const float fin = std::sin(f * kPi / 2) * 2;
        c.Polygon({{cx, 34}, {cx + 9 + fin, 8}, {cx + 4, 11}, {cx, 2}, {cx - 4, 11}, {cx - 9 - fin, 8}},
                  VGradient(2, 34, Hex(0xFF90F0FF), Hex(0xFF2080C0)));
        c.Ellipse(cx, 18, 3, 6, Hex(0xFFE8FFFF));
        c.Glow(cx, 4, 6, WithAlpha(Hex(0xFF80FFFF), 0.8f), 1.5f);
    }
    c.Outline(0.8f, kInk);
    return c;
}

// Both knights share armour, helmet and hair; heavy changes the colours, swaps the lance for a
// sword and adds the cape.
Look KnightLook(bool heavy) {
    Look k;
    k.hair = Hex(0xFF7A7A90);
    k.hair_shade = Hex(0xFF404058);
    k.dress = heavy ? Hex(0xFF8A2A3A) : Hex(0xFF3A4A8A);
    k.dress_shade = heavy ? Hex(0xFF3A0E18) : Hex(0xFF1A2040);
    k.accent = heavy ? Hex(0xFFFFC040) : Hex(0xFFC0D8FF);
    k.eyes = Hex(0xFFFF4040);
    k.hair_style = HairStyle::Short;
    k.headwear = Headwear::Helmet;
    k.armour = true;
    k.prop = heavy ? Prop::Sword : Prop::Lance;
    k.cape = heavy;
    return k;
}

Canvas Knight01Sheet() {
    Canvas c(300, 200);
    const Look k = KnightLook(false);
    for (int f = 0; f < 3; ++f) {
        DrawFigure(c, k, {0, 0, 0, f == 1 ? -0.8f : 0.0f, std::sin(f * 2.1f)}, 100.0f * f + 18.75f, 0, 1.25f, 1.0f);
        DrawFigure(c, k, {0, f == 0 ? 1.0f : 2.0f, 0.3f * f, 0, 0}, 100.0f * f + 18.75f, 100, 1.25f, 1.0f);
    }
    return c;
}

// Cells are 90 pixels apart in both rows. At scale 1.12 a figure is 56 wide: 16.9 roughly centres
// it in 90, and 6 centres it in the 68 pixels of an attack cell.
Canvas Knight02Sheet() {
    Canvas c(270, 180);
    const Look k = KnightLook(true);
    for (int f = 0; f < 3; ++f) {
        DrawFigure(c, k, {0, 0, 0, f == 1 ? -0.8f : 0.0f, std::sin(f * 2.1f)}, 90.0f * f + 16.9f, 0, 1.12f, 1.0f);
        // The attack cells are 68 wide.
        DrawFigure(c, k, {0, 2, 0.35f * f, 0, 0}, 90.0f * f + 6.0f, 90, 1.12f, 1.0f);
    }
    return c;
}

// zako03: pages of the tome in three colours; per variant two appearing and two idle cells.
Canvas Zako03Sheet() {
    Canvas c(600, 70);
    const std::uint32_t tints[3] = {0xFFB090FF, 0xFF90D0FF, 0xFFFF90C0};
    for (int v = 0; v < 3; ++v) {
        for (int f = 0; f < 4; ++f) {
            // Twelve cells in one row, four per colour: variant 2, frame 1 is cell 9, centred at x
            // 475.
            const int cell = v * 4 + f;
            const float cx = 50.0f * cell + 25, cy = 35;
            // Widens the pages from 0.4 to full over the appearing frames. In the idle ones
            // flutter is multiplied by side, so one outer edge rises while the other sinks and the
            // spread rocks.
            const float open = f == 0 ? 0.4f : (f == 1 ? 0.75f : 1.0f);
            const float flutter = f >= 2 ? (f == 2 ? 1.5f : -1.5f) : 0.0f;
            const Rgba tint = Hex(tints[v]);
            c.Glow(cx, cy, 28 * open, WithAlpha(tint, 0.5f), 1.5f);
            for (int side = -1; side <= 1; side += 2) {
                c.Polygon({{cx, cy - 18}, {cx + side * 18 * open, cy - 22 + flutter * side}, {cx + side * 18 * open, cy + 16 + flutter * side},
                           {cx, cy + 20}},
                          VGradient(cy - 22, cy + 20, Hex(0xFFFFF8EC), Mix(tint, Hex(0xFFFFF8EC), 0.5f)));
                for (int l = 0; l < 4; ++l) {
                    c.Line(cx + side * 4 * open, cy - 10 + l * 7, cx + side * 14 * open, cy - 12 + l * 7 + flutter * side * 0.5f,
                           1.2f, WithAlpha(Scale(tint, 0.6f), 0.8f));
                }
            }
            c.Disc(cx, cy, 3.5f * open, tint);
        }
    }
    c.Outline(0.8f, kInk);
    return c;
}

// A boss sheet of 50x80 cells: row 0 idle and moving, row 1 attacking, row 2 casting, row 3
// the short loop, row 4 a second attack. `wide` draws rows 2 and 3 in 60-pixel cells.
Canvas BossSheet(const Look& look, bool wide) {
    // Nine columns by five rows of 50x80.
    Canvas c(450, 400);
    // Three frames each for standing, leaning left (-1) and leaning right (1), in cells 0-2, 3-5
    // and 6-8.
    for (int f = 0; f < 3; ++f) {
        const float sway = std::sin(f * 2.1f);
        DrawFigure(c, look, {0, 0, 0, f == 1 ? -0.6f : 0.0f, sway}, 50.0f * f, 0, 1.0f);
        DrawFigure(c, look, {-1, 0, 0, 0, sway}, 50.0f * (3 + f), 0, 1.0f);
        DrawFigure(c, look, {1, 0, 0, 0, sway}, 50.0f * (6 + f), 0, 1.0f);
    }
    for (int f = 0; f < 6; ++f) {
        DrawFigure(c, look, {0, f < 3 ? 1.0f : 2.0f, f * 0.15f, 0, 0}, 50.0f * f, 80, 1.0f);
    }
    const float step = wide ? 60.0f : 50.0f;
    // Centres the 50-pixel figure in a 60-pixel cell; the scale and the row height of 80 stay the
    // same.
    const float inset = wide ? 5.0f : 0.0f;
    for (int f = 0; f < 4; ++f) {
        DrawFigure(c, look, {0, 2, 0.5f + f * 0.15f, -0.5f, std::sin(f * 1.6f)}, step * f + inset, 160, 1.0f);
    }
    for (int f = 0; f < 3; ++f) {
        DrawFigure(c, look, {f == 1 ? 0.6f : -0.6f, 1, 0.8f, 0, 0, true}, step * f + inset, 240, 1.0f);
    }
    // The lean runs from -0.75 to 0.75 across the six frames while the second pose value
    // alternates between 1 and 2.
    for (int f = 0; f < 6; ++f) {
        DrawFigure(c, look, {(f - 2.5f) * 0.3f, f % 2 == 0 ? 1.0f : 2.0f, 0.4f, 0, std::sin(f * 1.3f)}, 50.0f * f, 320, 1.0f);
    }
    return c;
}

// Has its own layout of 60-pixel cells, each figure inset by 5: three idle frames above, five
// attack frames below.
Canvas AldwenbySheet() {
    Canvas c(360, 160);
    const Look look = BossLook("aldwenby");
    for (int f = 0; f < 3; ++f) {
        DrawFigure(c, look, {0, 0, 0, f == 1 ? -0.6f : 0.0f, std::sin(f * 2.1f)}, 60.0f * f + 5, 0, 1.0f);
    }
    for (int f = 0; f < 5; ++f) {
        DrawFigure(c, look, {0, 2, 0.2f * f, -0.3f, 0}, 60.0f * f + 5, 80, 1.0f);
    }
    return c;
}

// The tome of the veil: an open book with an eye, three cells of 540x370.
Canvas TokivarenSheet() {
    Canvas c(1620, 370);
    for (int f = 0; f < 3; ++f) {
        const float cx = 540.0f * f + 270, cy = 190;
        // The book spreads from 0.8 to full width. Even then the cover reaches 250 pixels from the
        // centre, within the 270 of half a cell, so neighbouring frames do not overlap.
        const float open = 0.8f + 0.1f * f;
        c.Glow(cx, cy, 260, WithAlpha(Hex(0xFF8040C0), 0.3f), 1.4f);
        for (int side = -1; side <= 1; side += 2) {
            // Cover, then pages fanning out: dusky pages, since the book fills the field and its
            // bullets fly over them.
            c.Polygon({{cx, cy - 120}, {cx + side * 240 * open, cy - 150}, {cx + side * 250 * open, cy + 130}, {cx, cy + 160}},
                      VGradient(cy - 150, cy + 160, Hex(0xFF6A2A8A), Hex(0xFF2A0E3A)));
            // Each layer is 6 percent narrower than the one before and starts a little lower,
            // which leaves the earlier edges visible as a fan.
            for (int p = 0; p < 4; ++p) {
                const float k = 1 - p * 0.06f;
                c.Polygon({{cx, cy - 110 + p * 4}, {cx + side * 225 * open * k, cy - 135 + p * 6}, {cx + side * 232 * open * k, cy + 118 - p * 3},
                           {cx, cy + 146 - p * 3}},
                          VGradient(cy - 135, cy + 146, Hex(0xFF5E5470), Hex(0xFF3E3450)));
            }
            for (int l = 0; l < 9; ++l) {
                const float y = cy - 95 + l * 26;
                c.Line(cx + side * 30, y, cx + side * 190 * open, y - 18 + l * 1.5f, 3, WithAlpha(Hex(0xFF8A78A8), 0.5f));
            }
            c.Ring(cx + side * 120 * open, cy + 10, 40, 3, WithAlpha(Hex(0xFFC080FF), 0.7f));
        }
        c.Line(cx, cy - 120, cx, cy + 160, 6, Hex(0xFF3A1450));
        // The eye above the spine opens wider in each cell.
        const float lid = 18 + 10 * f;
        c.Ellipse(cx, cy - 150, 55, lid, Hex(0xFFFFF0FF));
        c.Disc(cx, cy - 150, std::min(lid, 24.0f), Hex(0xFFB020D0));
        c.Disc(cx, cy - 150, 10, Hex(0xFF200830));
        c.Disc(cx - 6, cy - 156, 4, kWhite);
        for (int g = 0; g < 6; ++g) {
            // Six glows 60 degrees apart on an ellipse, turned by 0.4 radians per frame.
            const float a = g * kPi / 3 + f * 0.4f;
            c.Glow(cx + std::cos(a) * 230, cy + std::sin(a) * 150, 16, WithAlpha(Hex(0xFFE0A0FF), 0.9f), 1.8f);
        }
    }
    c.Outline(2.0f, kInk);
    return c;
}

// Two 90-pixel cells side by side. Radius 44 stays just inside the outer circle's half cell of 45,
// and the second seed gives it different runes.
Canvas MagicPair(const Rgba& colour, std::uint32_t seed) {
    Canvas c(180, 90);
    DrawMagicCircle(c, 45, 45, 30, colour, 6, seed);      // inner layer
    DrawMagicCircle(c, 135, 45, 44, colour, 5, seed + 1);  // outer layer
    return c;
}

Canvas Hand() {
    Canvas c(256, 128);
    for (int f = 0; f < 7; ++f) {
        // Four columns of 64-pixel cells: frame 5 lands in column 1, row 1, centred at (96, 100).
        // With seven frames the eighth cell stays empty.
        const float cx = (f % 4) * 64 + 32.0f, cy = (f / 4) * 64 + 36.0f;
        // Runs 0, 1/3, 2/3, 1, 2/3, 1/3, 0, so the last frame matches the first and the loop
        // closes.
        const float curl = f < 4 ? f / 3.0f : (6 - f) / 3.0f;  // open, closing, open again
        const Rgba glove = Hex(0xFFF0E0F0), shade = Hex(0xFFC090C0);
        c.EllipsePaint(cx, cy + 6, 13, 14, VGradient(cy - 8, cy + 20, glove, shade));
        for (int i = 0; i < 4; ++i) {
            const float fx = cx - 9 + i * 6;
            // The middle two fingers are 18.5 long and the outer two 15.5; a full curl leaves 45
            // percent of that.
            const float len = (20 - std::abs(i - 1.5f) * 3) * (1 - 0.55f * curl);
            c.Capsule(fx, cy - 2, fx + (i - 1.5f) * 1.5f, cy - 2 - len, 2.8f, glove);
        }
        c.Capsule(cx + 12, cy + 6, cx + 20 - curl * 8, cy - 6, 3.0f, glove);
        c.Rect(cx - 13, cy + 18, cx + 13, cy + 26, Hex(0xFFE870A8));
        c.Disc(cx, cy + 8, 3, Hex(0xFFFF70B0));
    }
    c.Outline(1.2f, kInk);
    return c;
}

Canvas BreathGlow() {
    Canvas c(1050, 300);
    for (int f = 0; f < 3; ++f) {
        const float cx = 350.0f * f + 175, cy = 150;
        // Radii shrink from 140 to 44, plus 6 per frame, while the colour goes from orange to pale
        // yellow, so the hot core is drawn last.
        for (int i = 0; i < 5; ++i) {
            const float r = 140 - i * 24 + f * 6;
            c.Glow(cx, cy, r, WithAlpha(Mix(Hex(0xFFFF5020), Hex(0xFFFFF0A0), i / 4.0f), 0.7f), 1.4f, true);
        }
        // Twelve rays 30 degrees apart, turned a little in each frame. They reach less far
        // vertically, at most 130 from the centre, as half the canvas height is only 150.
        for (int s = 0; s < 12; ++s) {
            const float a = s * kPi / 6 + f * 0.25f;
            c.Line(cx + std::cos(a) * 40, cy + std::sin(a) * 40, cx + std::cos(a) * (120 + 10 * f), cy + std::sin(a) * (110 + 10 * f),
                   5, WithAlpha(Hex(0xFFFFD080), 0.5f));
        }
    }
    return c;
}

}  // namespace

// File names and BossLook keys are separate strings: the sheet "pirell" uses the look "pirelle".
// Changing one to match the other would rename a file or ask for a different look. Only the two
// Enemy sheets are keyed.
void MakeEnemyArt(DataSet& data) {
    AddSheet(data, "Enemy01", Enemy01Sheet(), true);
    AddSheet(data, "Enemy02", Enemy02Sheet(), true);
    AddSheet(data, "zako01", Zako01Sheet(), false);
    AddSheet(data, "zako02", Zako02Sheet(), false);
    AddSheet(data, "zako03", Zako03Sheet(), false);
    AddSheet(data, "knight01", Knight01Sheet(), false);
    AddSheet(data, "knight02", Knight02Sheet(), false);

    // The only boss sheet with 60-pixel cells in rows 2 and 3.
    AddSheet(data, "odra", BossSheet(BossLook("odra"), true), false);
    AddSheet(data, "sefa", BossSheet(BossLook("sefa"), false), false);
    AddSheet(data, "pirell", BossSheet(BossLook("pirelle"), false), false);
    AddSheet(data, "talvenna", BossSheet(BossLook("talvenna"), false), false);
    AddSheet(data, "morkel", BossSheet(BossLook("morkel"), false), false);
    AddSheet(data, "aldwenby", AldwenbySheet(), false);
    AddSheet(data, "tokivaren", TokivarenSheet(), false);

    const struct {
        const char* name;
        std::uint32_t colour;
    } circles[] = {{"odra_magic.bmp", 0xFFFF7040},    {"pirelle_magic.bmp", 0xFFFF70C0}, {"talvenna_magic.bmp", 0xFF60B0FF},
                   {"morkel_magic.bmp", 0xFFA0FF60}, {"aldwenbey_magic.bmp", 0xFFFFD050}};
    // MagicPair uses seed and seed + 1, so steps of 10 keep the pairs apart: 300 and 301, then 310
    // and 311.
    std::uint32_t seed = 300;
    for (const auto& m : circles) {
        data.AddPicture(m.name, MagicPair(Hex(m.colour), seed).ToPicture(), Encoding::Bmp32);
        seed += 10;
    }
    // Stored with a GDF encoding although the name ends in .bmp; the encoding is chosen by the
    // argument, not the extension.
    data.AddPicture("odrabom.bmp", BreathGlow().ToPicture(), Encoding::GdfLzss32, Pack::Cg2);
    data.AddPicture("bom03.bmp", BombColumns(172, Hex(0xFFFFFFF0), Hex(0xFFFFC040), false).ToPicture(), Encoding::Bmp32);
    data.AddPicture("pirella_hand.bmp", Hand().ToPicture(), Encoding::Bmp32);
}

}  // namespace sorine::art
