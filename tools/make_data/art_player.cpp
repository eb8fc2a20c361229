/*
 * Paints the heroines' animation sheets, the bomb, wing, sparkle and magic-circle effects, and the
 * cut-in pictures for heroines and bosses. MakePlayerArt runs the whole set and adds each picture
 * to the DataSet. HeroineSheet fills the idle and shooting rows and leaves the bombing row to its
 * caller, which must draw it before the sheet is turned into a picture. Figures come from
 * DrawFigure, steered by a Look and a short list of pose values; the effects are built from plain
 * shapes. Animation frames are cells laid out from left to right, then down.
 */
#include <cmath>

#include "tools/make_data/art.h"
#include "tools/make_data/figure.h"

namespace sorine::art {

namespace {

constexpr float kPi = 3.14159265f;

// One heroine sheet: 50x80 cells, rows idle (three leans), shooting, bombing.
Canvas HeroineSheet(const Look& look, int width, int left_lean_first) {
    // Columns 0 to 2 stand straight, 3 to 5 lean one way, and the three from left_lean_first lean
    // the other way. The width must therefore be at least 50 * (left_lean_first + 3). The row at y
    // = 160 stays empty here.
    Canvas sheet(width, 240);
    for (int frame = 0; frame < 3; ++frame) {
        // Three samples a third of a turn apart, 0, 0.87 and -0.87, so the sway loops without a
        // jump from the last frame to the first.
        const float sway = std::sin(frame * 2 * kPi / 3);
        const float bob = frame == 1 ? -0.6f : 0.0f;
        DrawFigure(sheet, look, {0, 0, 0, bob, sway}, 50.0f * frame, 0, 1.0f);
        DrawFigure(sheet, look, {1, 0, 0, bob, sway}, 50.0f * (3 + frame), 0, 1.0f);
        DrawFigure(sheet, look, {-1, 0, 0, bob, sway}, 50.0f * (left_lean_first + frame), 0, 1.0f);
        DrawFigure(sheet, look, {0, 1, 0.25f * frame, bob, sway}, 50.0f * frame, 80, 1.0f);
    }
    return sheet;
}

void DrawFeather(Canvas& c, float cx, float cy, float len, float wid, float angle, const Rgba& colour) {
    // (dx, dy) is the unit vector along the feather and (px, py) the one across it, so the outline
    // can be built in the feather's own directions at any angle.
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float px = -dy, py = dx;
    std::vector<Point> pts;
    for (int i = 0; i <= 12; ++i) {
        const float t = i / 12.0f;
        // The sine closes the outline to a point at both ends, and the last factor thins it toward
        // the tip. Halfway along, this side is 0.8 of wid and the other side 0.56, which makes the
        // feather lopsided.
        const float w = std::sin(t * kPi) * wid * (1 - 0.4f * t);
        pts.push_back({cx + dx * len * (t - 0.5f) + px * w, cy + dy * len * (t - 0.5f) + py * w});
    }
    // Walks back from the tip to the root so the points form one closed loop; going forward again
    // would make the polygon cross itself.
    for (int i = 12; i >= 0; --i) {
        const float t = i / 12.0f;
        const float w = std::sin(t * kPi) * wid * 0.7f * (1 - 0.4f * t);
        pts.push_back({cx + dx * len * (t - 0.5f) - px * w, cy + dy * len * (t - 0.5f) - py * w});
    }
    c.Polygon(pts, colour);
    c.Line(cx - dx * len * 0.5f, cy - dy * len * 0.5f, cx + dx * len * 0.45f, cy + dy * len * 0.45f, 1.2f,
           WithAlpha(Hex(0xFFFFFFFF), 0.9f));
}

Canvas Feathers(int w, int h, const Rgba& colour) {
    Canvas c(w, h);
    // The feather follows the longer side, pointing up on tall canvases and to the right on wide
    // ones; a square counts as tall. At 100 by 180 it is 162 long with a width value of 33.
    const bool tall = h >= w;
    const float len = (tall ? h : w) * 0.9f, wid = (tall ? w : h) * 0.33f;
    DrawFeather(c, w / 2.0f, h / 2.0f, len, wid, tall ? -kPi / 2 : 0.0f, colour);
    c.Glow(w / 2.0f, h / 2.0f, std::max(w, h) * 0.5f, WithAlpha(colour, 0.35f), 1.5f, true);
    return c;
}

// The special mode's circle and power-up animation.
Canvas PowerUpSheet() {
    Canvas c(850, 360);
    for (int f = 0; f < 10; ++f) {
        const float cx = (f % 5) * 170 + 85.0f, cy = (f / 5) * 180 + 90.0f;
        const float t = (f + 1) / 10.0f;
        for (int k = 0; k < 3; ++k) {
            // Three rings run the same path a third of a cycle apart, each growing from 20 toward
            // 80 and then starting over. At t = 0.5 their radii are 50, 70 and 30. Fading against
            // 85 makes a ring almost invisible by the time it jumps back, yet keeps its alpha
            // above zero.
            const float r = 20 + 60 * std::fmod(t + k / 3.0f, 1.0f);
            c.Ring(cx, cy, r, 3, WithAlpha(Hex(0xFFFFE080), 0.9f * (1 - r / 85)));
        }
        for (int s = 0; s < 8; ++s) {
            const float a = s * kPi / 4 + t * 2;
            // The rays stretch and move outward together: at t = 0.5 they span 10 to 40 pixels
            // from the centre, at the last frame 20 to 80.
            c.Line(cx + std::cos(a) * 20 * t, cy + std::sin(a) * 20 * t, cx + std::cos(a) * 80 * t, cy + std::sin(a) * 80 * t,
                   3, WithAlpha(Hex(0xFFFFF4C0), 0.7f * (1 - t * 0.6f)));
        }
        c.Glow(cx, cy, 60 * (1.2f - t * 0.5f), WithAlpha(Hex(0xFFFFD060), 0.8f), 2.0f, true);
    }
    return c;
}

Canvas SparkleSheet(const Rgba& colour, int variant) {
    Canvas c(144, 96);
    for (int f = 0; f < 6; ++f) {
        const float cx = (f % 3) * 48 + 24.0f, cy = (f / 3) * 48 + 24.0f;
        const float t = f / 5.0f;
        const float r = 6 + 14 * t;
        c.Glow(cx, cy, r + 6, WithAlpha(colour, 1 - t * 0.7f), 1.8f, true);
        // Gives 4, 5, 6, 4 and 5 rays for variants 0 to 4. The variant also turns the rays, so
        // sheets with equal counts still differ.
        const int points = 4 + variant % 3;
        for (int s = 0; s < points; ++s) {
            const float a = s * 2 * kPi / points + t + variant;
            // The rays fade out completely by the sixth frame, while the glow behind them still
            // has 0.3 of its strength.
            c.Line(cx, cy, cx + std::cos(a) * r, cy + std::sin(a) * r, 2, WithAlpha(Hex(0xFFFFFFFF), 0.8f * (1 - t)));
        }
    }
    return c;
}

// A cut-in backdrop: a diagonal band of light across 540x260.
Canvas CutInBack(const Rgba& a, const Rgba& b) {
    Canvas c(540, 260);
    c.Shape(0, 0, 540, 260,
            [](float x, float y) {
                // Negative inside the band, which reaches 95 pixels above and below a slanted
                // centre line. That line passes through y = 197.5 at the left edge, 130 in the
                // middle and 62.5 at the right edge.
                const float d = std::fabs((y - 130) + (x - 270) * 0.25f) - 95;
                return d;
            },
            [=](float x, float y) {
                const float stripe = 0.5f + 0.5f * std::sin((x + y * 0.6f) * 0.08f);
                Rgba col = Mix(a, b, stripe * 0.6f);
                // Set after the mix, so the band has the same transparency whatever alpha the two
                // colours carry.
                col.a = 0.75f;
                return col;
            },
            18.0f);
    for (int i = 0; i < 40; ++i) {
        // Uses the slope of the band's centre line, with at most 70 pixels of offset, so the
        // centres of the lights stay within its 95 pixel reach.
        const float x = std::fmod(i * 97.0f, 540.0f), y = 130 - (x - 270) * 0.25f + std::sin(i * 3.1f) * 70;
        c.Glow(x, y, 10 + (i % 5) * 3, WithAlpha(Hex(0xFFFFFFFF), 0.6f), 2.0f, true);
    }
    return c;
}

}  // namespace

// A bomb column: cells of `cw` x 300, five a row; warm-up cells grow, burning cells flicker.
Canvas BombColumns(int cw, const Rgba& core, const Rgba& edge, bool wing) {
    Canvas sheet(cw * 5, 600);
    for (int cell = 0; cell < 10; ++cell) {
        const float ox = static_cast<float>((cell % 5) * cw), oy = static_cast<float>((cell / 5) * 300);
        // Cells 0 to 6 grow from one seventh to full size. Cells 7 to 9 stay at full size, and
        // flicker narrows them by up to about 5%.
        const float grow = cell < 7 ? (cell + 1) / 7.0f : 1.0f;
        const float flicker = cell < 7 ? 0.0f : (cell - 7) * 0.33f;
        const float cx = ox + cw / 2.0f;
        const float half = cw * 0.42f * grow * (1 - 0.08f * flicker);
        for (int y = 0; y < 300; ++y) {
            const float fy = y / 300.0f;
            // The column is about half as wide at the top as at the bottom, and the wave moves its
            // edge by up to 6%, shifted from cell to cell so that it seems to ripple.
            const float taper = 0.55f + 0.45f * fy;
            const float wave = std::sin(fy * 18 + cell * 1.7f) * 0.06f;
            const float w = half * taper * (1 + wave);
            for (int x = 0; x < cw; ++x) {
                // Distance from the axis, as a share of the half-width. The floor of 1 keeps a
                // very thin column from dividing by almost nothing.
                const float d = std::fabs(ox + x + 0.5f - cx) / std::max(1.0f, w);
                // This test also protects the powers below: past the edge 1 - d is negative, and
                // raising it to a fractional power would give NaN.
                if (d >= 1) {
                    continue;
                }
                // Brightness falls away from the axis and is then dimmed at both ends. The top
                // starts at 0.1 and is full from about row 34; the bottom begins to fade at about
                // row 260 and ends near 0.2.
                const float k = std::pow(1 - d, 1.6f) * std::min(1.0f, (1 - fy) * 6 + 0.2f) * std::min(1.0f, fy * 8 + 0.1f);
                sheet.AddLight(static_cast<int>(ox) + x, static_cast<int>(oy) + y, Mix(edge, core, std::pow(1 - d, 2.0f)), k);
            }
        }
        if (wing) {
            for (int f = 0; f < 6; ++f) {
                // Six feathers fan out around straight up, reaching about 50 degrees to each side.
                // The same angle places a feather on an ellipse around the column's middle and
                // points it outward.
                const float a = -kPi / 2 + (f - 2.5f) * 0.35f;
                DrawFeather(sheet, cx + std::cos(a) * 40 * grow, oy + 150 + std::sin(a) * 60 * grow, 60 * grow, 10 * grow,
                            a, WithAlpha(Mix(core, edge, 0.3f), 0.55f));
            }
        }
        for (int s = 0; s < 14; ++s) {
            const float sx = cx + std::sin(s * 12.9898f + cell) * half * 0.8f;
            // The remainder keeps the sparks between 20 and 280 within the cell. Each cell moves
            // them 23 pixels down, and those that pass the end come back in at the top.
            const float sy = oy + 20 + std::fmod(s * 37.0f + cell * 23.0f, 260.0f);
            sheet.Glow(sx, sy, 6 * grow + 2, WithAlpha(Hex(0xFFFFFFFF), 0.8f), 2.0f, true);
        }
    }
    return sheet;
}

void MakePlayerArt(DataSet& data) {
    Look sorine = SorineLook();
    Look kesi = KesiLook();
    // Nine cells of 50 pixels, with the second lean following directly after the first, at columns
    // 6 to 8.
    Canvas kesi_sheet = HeroineSheet(kesi, 450, 6);
    // Kesi's bombing row runs through five cells, her staff lit more in each.
    for (int frame = 0; frame < 5; ++frame) {
        // The third pose value climbs from 0.2 to 1.0 over the five cells while the fourth drifts
        // from 0 to -0.5.
        DrawFigure(kesi_sheet, kesi, {0, 2, 0.2f + 0.2f * frame, -0.5f * frame / 4, 0}, 50.0f * frame, 160, 1.0f);
    }
    for (int frame = 0; frame < 3; ++frame) {
        DrawFigure(kesi_sheet, kesi, {0, 1, 0.25f * frame, 0, 0}, 50.0f * frame, 80, 1.0f);
    }
    data.AddPicture("kesi.bmp", kesi_sheet.ToPicture(), Encoding::Bmp32);
    // Sorine's bombing row is a three-cell loop with wings of light.
    Canvas sorine_sheet = HeroineSheet(sorine, 500, 7);
    for (int frame = 0; frame < 3; ++frame) {
        // Works on a copy so that the plain look is still there for her cut-in further down.
        Look winged = sorine;
        winged.wings = true;
        winged.wing = Hex(0xC0C8E0FF);
        DrawFigure(sorine_sheet, winged, {0, 2, 0.6f + 0.2f * frame, -0.4f, std::sin(frame * 2.1f)}, 50.0f * frame, 160, 1.0f);
    }
    data.AddPicture("sorine.bmp", sorine_sheet.ToPicture(), Encoding::Bmp32);

    Canvas mato(8, 8);
    mato.Disc(4, 4, 3.6f, Hex(0xFFFFFFFF));
    mato.Disc(4, 4, 2.2f, Hex(0xFFE03050));
    data.AddPicture("mato.bmp", Keyed(mato), Encoding::Bmp24);

    data.AddPicture("bom01.bmp", BombColumns(172, Hex(0xFFFFFFFF), Hex(0xFF6A9CFF), true).ToPicture(), Encoding::Bmp32);
    data.AddPicture("bom02.bmp", BombColumns(150, Hex(0xFFFFF4D0), Hex(0xFFFF5A3A), false).ToPicture(), Encoding::Bmp32);
    // Width and height of each wing picture. The last two are wider than tall, so Feathers lays
    // those feathers on their side.
    const int wing_sizes[5][2] = {{100, 180}, {52, 120}, {100, 180}, {180, 100}, {120, 50}};
    for (int i = 0; i < 5; ++i) {
        const Rgba colour = i % 2 == 0 ? Hex(0xFFB8D0FF) : Hex(0xFFE8F0FF);
        data.AddPicture("Wing" + std::to_string(i + 1) + ".bmp", Feathers(wing_sizes[i][0], wing_sizes[i][1], colour).ToPicture(),
                        Encoding::Bmp32);
    }

    data.AddPicture("powerupeffect.bmp", PowerUpSheet().ToPicture(), Encoding::GdfLzss32, Pack::Cg2);
    const std::uint32_t sparkle[5] = {0xFF80C0FF, 0xFFFF80C0, 0xFFFFE060, 0xFF80FFB0, 0xFFC090FF};
    for (int i = 0; i < 5; ++i) {
        data.AddPicture("magicefecct0" + std::to_string(i + 1) + ".bmp", SparkleSheet(Hex(sparkle[i]), i).ToPicture(),
                        Encoding::Bmp32);
    }
    // The special mode's circle turns in two layers: an inner star and an outer ring of runes.
    for (int i = 0; i < 2; ++i) {
        Canvas circle(180, 180);
        // The inner layer has radius 58 and the outer one 88, with an extra ring at 70 in the
        // space between them, so the two can turn over each other without their edges meeting.
        if (i == 0) {
            DrawMagicCircle(circle, 90, 90, 58, Hex(0xFF70B0FF), 6, 11u);
        } else {
            DrawMagicCircle(circle, 90, 90, 88, Hex(0xFFFF80B0), 0, 12u);
            circle.Ring(90, 90, 70, 1.5f, WithAlpha(Hex(0xFFFFC0E0), 0.8f));
        }
        const std::string n = "magic0" + std::to_string(i + 1);
        data.AddPicture(n + ".bmp", circle.ToPicture(), Encoding::Bmp32);
        // The silhouette is taken from the same canvas as the picture, so the pair magic01.bmp and
        // magic01a.bmp match pixel for pixel. Changes to the circle must come before both calls.
        data.AddPicture(n + "a.bmp", Silhouette(circle), Encoding::Bmp8);
    }
    data.AddPicture("sorine_cutinbk.bmp", CutInBack(Hex(0xFF3A6EE8), Hex(0xFFBFD8FF)).ToPicture(), Encoding::Bmp32);
    data.AddPicture("cutinbk2.bmp", CutInBack(Hex(0xFFB02040), Hex(0xFFFFC060)).ToPicture(), Encoding::Bmp32);
    struct CutIn {
        const char* name;
        Look look;
    };
    // One row per cut-in: the file name and the look to draw. A new character needs only another
    // row, as the loop below treats them alike.
    const CutIn cutins[] = {{"sorine_cutin01.bmp", sorine},
                            {"kesi_cutin01.bmp", kesi},
                            {"odra_cutin01.bmp", BossLook("odra")},
                            {"pirelle_cutin01.bmp", BossLook("pirelle")},
                            {"talvenna_cutin01.bmp", BossLook("talvenna")},
                            {"morkel_cutin01.bmp", BossLook("morkel")},
                            {"aldwenby_cutin01.bmp", BossLook("aldwenby")},
                            {"sefa_cutin01.bmp", BossLook("sefa")}};
    for (const CutIn& ci : cutins) {
        Canvas c(540, 260);
        // A close-up: the figure scaled so the head and shoulders fill the band.
        c.Glow(380, 120, 160, WithAlpha(ci.look.accent, 0.5f), 1.5f);
        // At scale 5 the 50 by 80 figure cell covers x = 255 to 505, centred on the glow at 380,
        // and runs down to y = 390, so the canvas edge at 260 cuts off the lower part.
        DrawFigure(c, ci.look, {0.2f, 1, 0.5f, 0, 0.3f}, 255, -10, 5.0f, 2.5f);
        data.AddPicture(ci.name, c.ToPicture(), Encoding::Bmp32);
    }
}

}  // namespace sorine::art
