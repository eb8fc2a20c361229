/*
 * Paints bullets, a laser mask, pickup icons, bursts, clouds and small light effects by code and
 * adds them to the caller's DataSet. MakeFieldArt drives it: it gets a finished Canvas from a
 * sheet builder or paints a small one itself, turns it into a picture and stores it under a file
 * name with an encoding. Inside the bullet sheet, most enemy kinds go through Bullet, which takes
 * the shape as a callable and adds rim and halo around it, while the player's kinds are painted
 * straight onto the sheet. Cell positions are fixed pixel numbers, and the helpers keep no
 * changing state between calls, so data passes only through arguments and returned canvases.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/make_data/art.h"
#include "tools/make_data/font.h"
#include "tools/make_data/scenery.h"

namespace sorine::art {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kWhite = Hex(0xFFFFFFFF);

// Every enemy bullet is drawn the same way so it reads on any field: its body with a light
// core, a dark rim of its own hue close around it, and a soft dark halo out to its cell's
// edge. The body is drawn on a canvas of its own so the rim follows its outline exactly.
const Rgba kBlack = Hex(0xFF000000);

// The last argument of Mix is the share of the second colour, so a rim keeps 15% of the bullet's
// hue and is otherwise black.
Rgba RimOf(const Rgba& colour) { return Mix(colour, kBlack, 0.85f); }

// The rectangle is the bullet's cell on the sheet. The body callable gets its own small canvas,
// the cell's centre in that canvas's coordinates, and the cell's width and height. For the cell
// 20,16 to 40,38 the canvas is 20 by 22, the centre passed is (10, 11), and the result is drawn
// back at (20, 16). A body that used sheet coordinates would paint in the wrong place.
template <typename Body>
void Bullet(Canvas& sheet, float x0, float y0, float x1, float y1, const Rgba& colour, float rim, Body body) {
    // Rounding the near edges down and the far edges up makes the canvas cover a cell with
    // fractional edges completely; the subtraction of ix and iy below keeps the centre exact in
    // that case.
    const int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
    const int w = static_cast<int>(std::ceil(x1)) - ix, h = static_cast<int>(std::ceil(y1)) - iy;
    Canvas own(w, h);
    body(own, (x0 + x1) / 2 - ix, (y0 + y1) / 2 - iy, x1 - x0, y1 - y0);
    // The outline has to follow the body, since it traces what is already on the canvas, and has
    // to precede the copy, since on the sheet it would trace the neighbouring bullets too.
    own.Outline(rim, RimOf(colour));
    // The halo goes onto the sheet before the body is copied, so it lies underneath and does not
    // darken the white core. Half the shorter side is its radius: an 18 by 14 cell gets 7.
    sheet.Glow((x0 + x1) / 2, (y0 + y1) / 2, std::min(x1 - x0, y1 - y0) / 2, WithAlpha(Mix(colour, kBlack, 0.85f), 0.5f),
               1.2f);
    sheet.Draw(own, ix, iy);
}

// A body that is white in its middle and takes its colour toward its edge.
void LitEllipse(Canvas& c, float cx, float cy, float rx, float ry, const Rgba& colour) {
    c.EllipsePaint(cx, cy, rx, ry, [=](float x, float y) {
        // Here d is 0 at the centre and 1 on the ellipse's edge, whatever its proportions. The
        // middle is pure white up to d = 0.3, and the full colour is reached at 0.3 + 1 / 1.6 =
        // 0.925, just inside the edge. Both radii must be above zero because they divide.
        const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
        return Mix(kWhite, colour, std::clamp((d - 0.3f) * 1.6f, 0.0f, 1.0f));
    });
}

// The body radii are given apart from the cell so that room is left for the rim and halo. A pellet
// of radius 4.5 in a 16 pixel high cell has 3.5 pixels above and below it, enough for the 1.8 rim.
void Orb(Canvas& c, float x0, float y0, float x1, float y1, float body_rx, float body_ry, const Rgba& colour,
         float rim = 1.8f) {
    Bullet(c, x0, y0, x1, y1, colour, rim,
           [&](Canvas& own, float cx, float cy, float, float) { LitEllipse(own, cx, cy, body_rx, body_ry, colour); });
}

// Walks ten corners, 36 degrees apart, alternating between the full radius and half of it, which
// gives five tips. The spin is in radians and is the direction of the first tip; 0 points it to
// the right.
std::vector<Point> StarPoints(float cx, float cy, float r, float spin) {
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = spin + i * kPi / 5;
        const float rr = i % 2 == 0 ? r : r * 0.5f;
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    return pts;
}

void Star(Canvas& c, float x0, float y0, float x1, float y1, float r, const Rgba& colour, float spin) {
    // Three layers share one centre: the coloured star, a paler star at 55% with the same spin so
    // the tips line up, and a white disc. They must be painted from largest to smallest or the
    // core would be covered.
    Bullet(c, x0, y0, x1, y1, colour, 1.7f, [&](Canvas& own, float cx, float cy, float, float) {
        own.Polygon(StarPoints(cx, cy, r, spin), colour);
        own.Polygon(StarPoints(cx, cy, r * 0.55f, spin), Mix(kWhite, colour, 0.35f));
        own.Disc(cx, cy, r * 0.3f, kWhite);
    });
}

// A glowing star for the player's homing shot: drawn light, without the enemy bullets' rim.
void PlayerStar(Canvas& c, float cx, float cy, float r, const Rgba& colour) {
    c.Glow(cx, cy, r * 1.25f, WithAlpha(colour, 0.5f), 1.6f);
    c.Polygon(StarPoints(cx, cy, r, 0.0f), colour);
    c.Disc(cx, cy, r * 0.35f, kWhite);
}

// The player's shots keep a light glow: they are not to be dodged and must not hide what is.
void PlayerOrb(Canvas& c, float x0, float y0, float x1, float y1, float body_rx, float body_ry, const Rgba& colour) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    c.Glow(cx, cy, std::min(x1 - x0, y1 - y0) / 2, WithAlpha(colour, 0.55f), 1.7f);
    LitEllipse(c, cx, cy, body_rx, body_ry, colour);
}

// Ten rows of four make the first forty cells, with the column choosing the colour and the row
// choosing the shape. The kinds from 40 on are then placed by hand in the space the grid leaves
// free.
Canvas BulletSheet() {
    Canvas c(512, 512);
    const Rgba colours[4] = {Hex(0xFFFF4868), Hex(0xFF4C8CFF), Hex(0xFF48E090), Hex(0xFFFFC838)};
    // Rows of four kinds (left, top, right, bottom of the first cell; 20 pixels apart).
    const int rows[10][4] = {{0, 0, 20, 16},   {0, 16, 20, 38},  {0, 40, 18, 54},  {2, 56, 20, 75},
                             {0, 78, 19, 95},  {4, 98, 18, 109}, {2, 112, 17, 127}, {1, 131, 17, 139},
                             {4, 146, 15, 158}, {4, 166, 15, 175}};
    for (int r = 0; r < 10; ++r) {
        for (int k = 0; k < 4; ++k) {
            // Columns are 20 pixels apart and no first cell reaches past x = 20, so neighbours do
            // not overlap. Row 3 in column 2 runs from x = 2 + 40 = 42 to 20 + 40 = 60, and from y
            // = 56 to 75.
            const float x0 = static_cast<float>(rows[r][0] + 20 * k), y0 = static_cast<float>(rows[r][1]);
            const float x1 = static_cast<float>(rows[r][2] + 20 * k), y1 = static_cast<float>(rows[r][3]);
            const float w = x1 - x0, h = y1 - y0;
            const Rgba col = colours[k];
            switch (r) {
                case 0: Orb(c, x0, y0, x1, y1, 4.5f, 4.5f, col); break;            // small pellets
                case 1: Orb(c, x0, y0, x1, y1, 7.5f, 7.5f, col, 2.0f); break;      // large orbs
                case 2: Orb(c, x0, y0, x1, y1, w * 0.4f, h * 0.28f, col); break;   // rice grains
                case 3:                                                            // ringed orbs
                    Bullet(c, x0, y0, x1, y1, col, 1.8f, [&](Canvas& own, float cx, float cy, float, float) {
                        LitEllipse(own, cx, cy, 6.2f, 6.2f, col);
                        // The white ring is part of the body, so the rim that Bullet adds
                        // afterwards goes around the ring as well.
                        own.Ring(cx, cy, 6.4f, 1.1f, kWhite);
                    });
                    break;
                case 4: Star(c, x0, y0, x1, y1, std::min(w, h) * 0.42f, col, k * 0.3f); break;
                case 5:  // needles along the heading
                    Bullet(c, x0, y0, x1, y1, col, 1.6f, [&](Canvas& own, float cx, float cy, float bw, float) {
                        // The tips stop 1.6 pixels short of the cell's sides, the same as the rim
                        // width, so the outline still has room on the bullet's own canvas. The
                        // widest point sits one pixel left of centre.
                        own.Polygon({{cx - bw / 2 + 1.6f, cy}, {cx - 1, cy - 2.4f}, {cx + bw / 2 - 1.6f, cy}, {cx - 1, cy + 2.4f}},
                                    col);
                        own.Line(cx - bw / 2 + 2.5f, cy, cx + bw / 2 - 2.5f, cy, 1.3f, kWhite);
                    });
                    break;
                case 6:  // rings
                    Bullet(c, x0, y0, x1, y1, col, 1.6f, [&](Canvas& own, float cx, float cy, float, float) {
                        own.Ring(cx, cy, 4.3f, 3.2f, col);
                        // Same radius with a thinner stroke, so the colour stays visible as a
                        // narrow edge inside and outside the white.
                        own.Ring(cx, cy, 4.3f, 2.0f, kWhite);
                    });
                    break;
                case 7:  // arrows
                    Bullet(c, x0, y0, x1, y1, col, 1.6f, [&](Canvas& own, float cx, float cy, float bw, float) {
                        // The shaft starts at l and the tip is at r2, so the arrow points right.
                        // In the 16 pixel wide cell l is 1.5 and r2 is 14.8, which puts the back
                        // of the head at 9.8.
                        const float l = cx - bw / 2 + 1.5f, r2 = cx + bw / 2 - 1.2f;
                        own.Polygon({{r2, cy}, {r2 - 5, cy - 2.4f}, {r2 - 5, cy - 1.3f}, {l, cy - 1.3f}, {l, cy + 1.3f},
                                     {r2 - 5, cy + 1.3f}, {r2 - 5, cy + 2.4f}},
                                    col);
                        own.Line(l + 1, cy, r2 - 2.0f, cy, 1.5f, kWhite);
                    });
                    break;
                case 8: {  // sparkles, harmless
                    // Painted straight onto the sheet with a light glow and no dark rim, which
                    // sets these apart from the bullets that hurt.
                    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
                    c.Glow(cx, cy, w / 2, WithAlpha(col, 0.7f), 2.0f);
                    c.Line(cx - 4, cy, cx + 4, cy, 1.0f, kWhite);
                    c.Line(cx, cy - 4, cx, cy + 4, 1.0f, kWhite);
                    break;
                }
                default: Orb(c, x0, y0, x1, y1, 2.5f, 2.5f, col, 2.0f); break;  // tiny pellets
            }
        }
    }
    // Kinds 40-47, each in its own place; 40, 41, 44 and 46 are the player's.
    PlayerOrb(c, 0, 180, 80, 220, 30, 16, Hex(0xFFB060FF));                     // 40 broad wave
    PlayerStar(c, 20, 240, 15, Hex(0xFF70B8FF));                                  // 41 homing star
    Orb(c, 7, 264, 39, 286, 9, 6, Hex(0xFFFF80D0), 1.8f);                        // 42
    Orb(c, 7, 288, 47, 328, 11, 11, Hex(0xFFFF6A3A), 2.5f);                      // 43 big orb
    // Built by hand instead of through Bullet, so it has no dark rim. The glow comes first, then
    // the flame, then the pale core line on top.
    c.Glow(26, 343, 19, WithAlpha(Hex(0xFFFF5030), 0.6f), 1.5f);                 // 44 flame needle
    c.Polygon({{8, 343}, {30, 338}, {44, 343}, {30, 348}}, Hex(0xFFFF7040));
    c.Line(12, 343, 40, 343, 1.6f, Hex(0xFFFFF0C0));
    Orb(c, 7, 368, 58, 416, 18, 18, Hex(0xFF5060FF), 3.0f);                      // 45 huge orb
    PlayerOrb(c, 458, 16, 508, 50, 17, 11, Hex(0xFF40FFD0));                     // 46
    Orb(c, 0, 476, 36, 512, 12, 12, Hex(0xFFFFE060), 2.5f);                      // 47
    return c;
}

// Each row has one strength, brightest along the middle and fading to almost nothing at the top
// and bottom. The factor 1.3 with its cap at 1 widens the peak into a flat core: rows 27 to 36 are
// fully white, and the falloff begins outside them.
Canvas LaserMask() {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y) {
        const float d = std::fabs(y + 0.5f - 32) / 32;
        const float k = std::pow(std::max(0.0f, 1 - d), 1.5f);
        for (int x = 0; x < 64; ++x) {
            c.Blend(x, y, kWhite, std::min(1.0f, k * 1.3f));
        }
    }
    return c;
}

// Icons sit in 25 pixel cells, one row per kind and one column per frame, so kind 2 in frame 3 is
// centred on (87.5, 62.5). A kind outside 0 to 2 is drawn as the heart.
void ItemIcon(Canvas& c, int kind, int frame) {
    const float cx = frame * 25 + 12.5f, cy = kind * 25 + 12.5f;
    // Over frames 0 to 3 this gives 1, 1.08, 1 and 0.92, a swell and shrink that loops smoothly.
    // The gem turns instead and does not use it.
    const float pulse = 1 + 0.08f * std::sin(frame * kPi / 2);
    const Font& font = ArtFont();
    switch (kind) {
        case 0: {  // score: a turning blue gem
            // The half-width goes 10, 7.7, 2, 7.7 across the four frames. The added 2 keeps the
            // gem visible when it is edge-on, where the cosine is zero.
            const float w = 8 * std::fabs(std::cos(frame * kPi / 4)) + 2;
            c.Polygon({{cx, cy - 10}, {cx + w, cy}, {cx, cy + 10}, {cx - w, cy}}, Hex(0xFF3C78F0));
            c.Polygon({{cx, cy - 10}, {cx + w * 0.5f, cy}, {cx, cy + 2}, {cx - w * 0.5f, cy}}, Hex(0xFFB8D8FF));
            break;
        }
        case 1:  // power: a red tile with P
        case 2: {  // bomb: a green tile with B
            const Rgba col = kind == 1 ? Hex(0xFFE83040) : Hex(0xFF30B050);
            c.RoundRect(cx - 10 * pulse, cy - 10 * pulse, cx + 10 * pulse, cy + 10 * pulse, 3,
                        VGradient(cy - 10, cy + 10, Mix(col, kWhite, 0.4f), Scale(col, 0.7f)));
            font.DrawCentred(c, cx, cy + 6.5f, kind == 1 ? U"P" : U"B", 17, Solid(kWhite), 0.6f);
            break;
        }
        default: {  // life: a pink heart
            const float s = 9 * pulse;
            c.Disc(cx - s * 0.48f, cy - s * 0.25f, s * 0.55f, Hex(0xFFFF5A96));
            c.Disc(cx + s * 0.48f, cy - s * 0.25f, s * 0.55f, Hex(0xFFFF5A96));
            c.Polygon({{cx - s * 1.0f, cy - s * 0.05f}, {cx + s * 1.0f, cy - s * 0.05f}, {cx, cy + s * 1.0f}}, Hex(0xFFFF5A96));
            c.Disc(cx - s * 0.5f, cy - s * 0.4f, s * 0.2f, Hex(0xFFFFE0EC));
            break;
        }
    }
}

Canvas BurstSheet() {
    Canvas c(512, 192);
    for (int f = 0; f < 24; ++f) {
        const float cx = (f % 8) * 64 + 32.0f, cy = (f / 8) * 64 + 32.0f;
        const float t = f / 23.0f;
        // The square root makes the ring grow fast at first and slow down later: a quarter of the
        // way through, the radius is already 18, halfway between 6 and 30.
        const float r = 6 + 24 * std::sqrt(t);
        // Ends at 0.1 rather than 0, so the last frame still shows a faint trace.
        const float fade = 1 - t * 0.9f;
        c.Glow(cx, cy, r + 4, WithAlpha(Mix(Hex(0xFFFFF0A0), Hex(0xFFFF5020), t), fade), 1.2f);
        c.Ring(cx, cy, r, 2.5f * fade + 0.5f, WithAlpha(kWhite, fade));
        for (int s = 0; s < 8; ++s) {
            const float a = s * kPi / 4 + f * 0.05f;
            // The sparks start at 60% of the ring's radius and end at 110%, passing through the
            // ring at t = 0.8. The angle above also turns them slightly from frame to frame.
            const float d = r * (0.6f + 0.5f * t);
            c.Disc(cx + std::cos(a) * d, cy + std::sin(a) * d, 2.5f * fade + 0.3f, WithAlpha(Hex(0xFFFFD070), fade));
        }
    }
    return c;
}

Canvas Cloud(int w, int h, std::uint32_t seed) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel centres are mapped to -1..1 on both axes, so the falloff is an ellipse fitted
            // to the canvas. It reaches zero at the borders and in the corners, which keeps the
            // picture's straight edges from showing.
            const float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
            const float fall = std::max(0.0f, 1 - (u * u + v * v));
            const float n = Fbm(x * 0.012f, y * 0.012f, seed, 5);
            // Noise below 0.42 counts as clear sky and leaves gaps in the cloud. In the middle of
            // the canvas, noise of 0.62 gives a density of 0.52.
            const float density = std::max(0.0f, (n - 0.42f) * 2.6f) * fall;
            if (density <= 0) {
                continue;
            }
            const float shade = 0.82f + 0.18f * (1 - (y + 0.5f) / h);
            // The cap of 0.85 lets a little of the background through even the thickest part. The
            // shade runs from white at the top to 0.82 at the bottom, slightly blue.
            c.Blend(x, y, {shade, shade, std::min(1.0f, shade + 0.04f), 1}, std::min(0.85f, density));
        }
    }
    return c;
}

}  // namespace

void MakeFieldArt(DataSet& data) {
    data.AddPicture("Bullet.bmp", BulletSheet().ToPicture(), Encoding::Bmp32);
    data.AddPicture("laser.bmp", GreyMask(LaserMask()), Encoding::Bmp8);

    Canvas items(100, 100);
    for (int kind = 0; kind < 4; ++kind) {
        for (int frame = 0; frame < 4; ++frame) {
            ItemIcon(items, kind, frame);
        }
    }
    // One outline pass serves all sixteen icons, so it has to wait until they are all drawn and
    // must come before the canvas is keyed.
    items.Outline(1.0f, Hex(0xFF20202C));
    data.AddPicture("item.bmp", Keyed(items), Encoding::Bmp24);

    Canvas filter(256, 256);
    filter.Clear(kWhite);
    data.AddPicture("filter.bmp", GreyMask(filter), Encoding::GdfLzss8, Pack::Cg2);

    data.AddPicture("burst01.bmp", BurstSheet().ToPicture(), Encoding::Bmp32);
    Canvas focus(64, 64);
    for (int s = 0; s < 16; ++s) {
        // Sixteen spokes, 22.5 degrees apart, run from radius 12 to 31. The middle stays open and
        // the ends stop just inside the 64 pixel canvas.
        const float a = s * kPi / 8;
        focus.Line(32 + std::cos(a) * 12, 32 + std::sin(a) * 12, 32 + std::cos(a) * 31, 32 + std::sin(a) * 31, 1.5f,
                   WithAlpha(kWhite, 0.8f));
    }
    data.AddPicture("focusline.bmp", focus.ToPicture(), Encoding::Bmp32);
    Canvas particle(32, 32);
    particle.Glow(16, 16, 16, kWhite, 2.0f);
    data.AddPicture("particle01.bmp", GreyMask(particle), Encoding::Bmp8);

    data.AddPicture("cloud01.bmp", Cloud(500, 500, 101).ToPicture(), Encoding::GdfLzss32, Pack::Cg2);
    // The seed changes with the number in the name, 102 to 104, so each cloud gets its own noise
    // pattern; the larger first cloud uses 101.
    for (int i = 2; i <= 4; ++i) {
        data.AddPicture("cloud0" + std::to_string(i) + ".bmp", Cloud(452, 330, 100u + i).ToPicture(), Encoding::Bmp32);
    }
    MakeStageBackgrounds(data);
}

}  // namespace sorine::art
