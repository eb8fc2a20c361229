/*
 * Paints the screen frames around the play field, the strip of status icons, and the digit and
 * chain-counter sheets. MakeHudArt calls the builders, passes each canvas through Keyed and adds
 * the result to the DataSet. The two frames share one painter and differ only in the look and the
 * two panel colours given to it. Positions are absolute pixels, so a box and the labels inside it
 * have to be moved together.
 */
#include <cmath>
#include <string>

#include "tools/make_data/art.h"
#include "tools/make_data/figure.h"
#include "tools/make_data/font.h"

namespace sorine::art {

namespace {

const Rgba kWhite = Hex(0xFFFFFFFF);
const Rgba kInk = Hex(0xFF1A1424);

// Works for 0 to 9 only, since it counts on from the character zero; a larger number would give
// some other character.
std::u32string Digit(int d) { return std::u32string(1, static_cast<char32_t>(U'0' + d)); }

// The whole-screen frame: a panel around the play field, whose window (x 20..558) stays pure
// green so the field shows through the colour key.
Canvas HudFrame(const Look& look, const Rgba& base, const Rgba& deep) {
    // The painting order matters: background, stars, boxes, text and figure, then the border, and
    // the window last so that it wipes whatever was painted across it.
    Canvas c(800, 600);
    c.Fill([&](float x, float y) {
        const float n = Fbm(x * 0.01f, y * 0.01f, 77, 4);
        Rgba col = Mix(deep, base, 0.35f + 0.5f * n);
        // A faint diagonal weave.
        const float weave = 0.5f + 0.5f * std::sin((x + y) * 0.15f) * std::sin((x - y) * 0.15f);
        return Scale(col, 0.9f + 0.15f * weave);
    });
    // Stars drifting across the panel.
    for (int i = 0; i < 50; ++i) {
        // The remainders scatter the stars without a random source, so the picture is the same on
        // each run. Star 5 lands at x = 565 + 38.5 and y = 456.5. The x range of 565 to 795 keeps
        // the centres on the panel to the right of the window.
        const float x = 565 + std::fmod(i * 53.7f, 230.0f), y = std::fmod(i * 91.3f, 600.0f);
        c.Glow(x, y, 2 + (i % 3), WithAlpha(kWhite, 0.5f), 2.0f, true);
    }
    // Boxes behind the readouts.
    auto box = [&](float x0, float y0, float x1, float y1) {
        c.RoundRect(x0, y0, x1, y1, 6, Solid(WithAlpha(Scale(deep, 0.5f), 0.85f)));
        c.RoundRect(x0, y0, x1, y1, 6, [&](float, float) { return WithAlpha(look.accent, 0.0f); });
        c.Shape(x0, y0, x1, y1,
                [=](float x, float y) {
                    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
                    const float hx = (x1 - x0) / 2 - 6, hy = (y1 - y0) / 2 - 6;
                    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
                    const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 6;
                    return std::fabs(d) - 0.8f;
                },
                Solid(Mix(look.accent, kWhite, 0.4f)));
    };
    box(566, 150, 790, 218);
    box(564, 248, 790, 342);
    box(564, 346, 790, 380);
    // The gradient spans the full 600 pixel height rather than one label, so a label's tint
    // depends on where it stands: paler near the top, closer to the accent colour further down.
    const Paint label = VGradient(0, 600, Mix(look.accent, kWhite, 0.7f), Mix(look.accent, kWhite, 0.3f));
    Label(c, 574, 173, U"HI-SCORE", 11, label, 0.5f, 1.2f);
    Label(c, 574, 209, U"SCORE", 11, label, 0.5f, 1.2f);
    Label(c, 646, 268, U"BOMB", 12, label, 0.4f, 1.2f);
    Label(c, 658, 321, U"GRAZE", 12, label, 0.4f, 1.2f);
    Label(c, 572, 369, U"MAX CHAIN", 13, label, 0.4f, 1.2f);
    // The gauge's empty trough.
    c.Rect(657, 325, 774, 337, Hex(0xFF101018));
    // The heroine at the foot of the panel.
    c.Glow(680, 500, 130, WithAlpha(look.accent, 0.45f), 1.5f);
    // Half of the 50 pixel figure cell at scale 1.9 is taken off, which centres the figure on x =
    // 680, over the glow.
    DrawFigure(c, look, {0, 0, 0, 0, 0.3f}, 680 - 50 * 1.9f / 2, 395, 1.9f, 1.5f);
    // The game's name under the readouts.
    Label(c, 680, 128, U"星環乙女コルヴァ", 20, Solid(kWhite), 0.8f, 2.0f, Scale(deep, 0.4f), true);
    Label(c, 680, 92, U"そりね", 34, label, 1.0f, 2.5f, Scale(deep, 0.4f), true);
    // The field's border, then the window itself.
    c.Rect(16, 0, 563, 600, Mix(look.accent, kWhite, 0.3f));
    c.Rect(18, 0, 561, 600, Scale(deep, 0.4f));
    // No green is written here: the pixels are set to zero alpha, and MakeHudArt passes the frame
    // to Keyed before storing it. Set is used because blending a transparent colour would leave
    // the old pixels in place.
    for (int y = 0; y < 600; ++y) {
        for (int x = 20; x < 559; ++x) {
            c.Set(x, y, {0, 0, 0, 0});
        }
    }
    return c;
}

// Two discs form the lobes and a triangle forms the point, all scaled by s. Callers draw it twice,
// first larger in ink and then smaller in colour, to get an outline.
void Heart(Canvas& c, float cx, float cy, float s, const Rgba& fill) {
    c.Disc(cx - s * 0.48f, cy - s * 0.25f, s * 0.55f, fill);
    c.Disc(cx + s * 0.48f, cy - s * 0.25f, s * 0.55f, fill);
    c.Polygon({{cx - s * 1.0f, cy - s * 0.05f}, {cx + s * 1.0f, cy - s * 0.05f}, {cx, cy + s * 1.0f}}, fill);
}

Canvas FrameIcons() {
    Canvas c(512, 136);
    // Lives: for L lives, L of three hearts filled.
    for (int lives = 0; lives <= 3; ++lives) {
        // Each count has its own block, 70 pixels wide. For two lives the block starts at x = 140,
        // with hearts at heights 30, 49 and 68, of which the upper two are filled.
        const float x0 = 70.0f * lives;
        Label(c, x0 + 35, 14, U"LIFE", 11, Solid(Hex(0xFFFFC0D8)), 0.4f, 1.2f, kInk, true);
        for (int h = 0; h < 3; ++h) {
            const float cy = 30 + h * 19.0f;
            Heart(c, x0 + 35, cy, 8, kInk);
            Heart(c, x0 + 35, cy, 6.5f, h < lives ? Hex(0xFFFF4A86) : Hex(0xFF4A3A48));
            if (h < lives) {
                c.Disc(x0 + 31.5f, cy - 3, 1.6f, Hex(0xFFFFE0EC));
            }
        }
    }
    // Graze gauge, bomb icon, boss bar frame and the boss life strip.
    c.RoundRect(0, 80, 115, 90, 2, [](float x, float) {
        return Mix(Hex(0xFF40E0FF), Hex(0xFFFFE040), x / 115.0f);
    });
    c.Rect(0, 80, 115, 82, WithAlpha(kWhite, 0.5f));
    c.Disc(11, 101, 9.5f, kInk);
    c.Disc(11, 101, 8, Hex(0xFF30C060));
    Label(c, 11, 106, U"B", 12, Solid(kWhite), 0.6f, 0.0f, kInk, true);
    c.RoundRect(0, 116, 374, 126, 3, Solid(Hex(0xFF201828)));
    for (int seg = 0; seg < 3; ++seg) {
        // Segments are 120 wide with a gap of 3, so they cover 5 to 125, 128 to 248 and 251 to 371
        // inside the 374 pixel bar.
        const float x = 5.0f + 123 * seg;
        c.Rect(x, 118, x + 120, 124, Hex(0xFF3A2A40));
    }
    c.Rect(0, 116, 374, 117, Hex(0xFFE0C0FF));
    c.Rect(0, 125, 374, 126, Hex(0xFFE0C0FF));
    c.Rect(0, 128, 512, 135, [] {
        return Hex(0xFFFF4060);
    }());
    // Row 128 is lightened and row 134 darkened, the first and last rows of the strip, which makes
    // it look rounded.
    for (int x = 0; x < 512; ++x) {
        c.Blend(x, 128, Hex(0xFFFFC0C8), 0.8f);
        c.Blend(x, 134, Hex(0xFF901830), 0.8f);
    }
    return c;
}

Canvas Digits(int cw, int ch, int per_row, float size, const Paint& paint, const std::u32string& order, float outline) {
    // Rounds up so a partly filled last row still gets its space: ten digits at five a row give
    // (10 + 4) / 5 = 2 rows. per_row must be above zero.
    const int rows = static_cast<int>((order.size() + per_row - 1) / per_row);
    Canvas c(cw * per_row, ch * rows);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const float cx = (i % per_row) * cw + cw / 2.0f;
        // The baseline lies 0.36 of the text size below the cell's middle, which centres the
        // digits by eye. With cells of 13 by 15 and size 14, the digit 7 is centred on x = 32.5
        // with its baseline near 27.5.
        const float base = (i / per_row) * ch + ch / 2.0f + size * 0.36f;
        Label(c, cx, base, std::u32string(1, order[i]), size, paint, 0.6f, outline, kInk, true);
    }
    return c;
}

}  // namespace

void MakeHudArt(DataSet& data) {
    data.AddPicture("sorine_frame.bmp", Keyed(HudFrame(SorineLook(), Hex(0xFF3A5AA8), Hex(0xFF101A40))), Encoding::Bmp24);
    data.AddPicture("kesya_frame.bmp", Keyed(HudFrame(KesiLook(), Hex(0xFF8A2A50), Hex(0xFF2A0A1C))), Encoding::GdfLzss24,
                    Pack::Cg2);
    Canvas icons = FrameIcons();
    data.AddPicture("frame_icon.bmp", Keyed(icons), Encoding::Bmp24);
    data.AddPicture("frame_score.bmp",
                    Keyed(Digits(13, 15, 5, 14, VGradient(0, 30, kWhite, Hex(0xFFB8D0FF)), U"0123456789", 1.0f)),
                    Encoding::Bmp24);

    Canvas chain(80, 77);
    chain.Disc(10, 10, 9, kInk);
    chain.Disc(10, 10, 7.5f, Hex(0xFFFFB030));
    Label(chain, 10, 14.5f, U"C", 12, Solid(kWhite), 0.6f, 0.0f, kInk, true);
    // Runs from 20 to 56, exactly the two digit rows of 18 pixels each that start at y = 20, below
    // the round badge.
    const Paint warm = VGradient(20, 56, Hex(0xFFFFF0A0), Hex(0xFFFF8A20));
    for (int d = 0; d < 10; ++d) {
        Label(chain, (d % 5) * 16 + 8.0f, (d / 5) * 18 + 20 + 15.0f, Digit(d), 17, warm, 0.8f, 1.0f, kInk, true);
    }
    Label(chain, 20, 72, U"CHAIN", 11, warm, 0.5f, 1.0f, kInk, true);
    data.AddPicture("chain.bmp", Keyed(chain), Encoding::Bmp24);
}

}  // namespace sorine::art
