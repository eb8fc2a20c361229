/*
 * Draws the pictures for the continue, pause, game-over, stage-clear, name-entry and ending
 * screens and hands them to a DataSet. The helpers paint a Canvas, and MakeResultArt then picks
 * its conversion: GreyMask keeps just the alpha, for lettering; Keyed swaps thin pixels for a flat
 * key green; ToPicture keeps the colours of whole scenes. Digits, ranks and glyphs sit in fixed
 * cells, so whatever reads a cell depends on the positions computed here.
 */
#include <cmath>
#include <string>

#include "tools/make_data/art.h"
#include "tools/make_data/figure.h"
#include "tools/make_data/font.h"
#include "tools/make_data/scenery.h"

namespace sorine::art {

namespace {

const Rgba kWhite = Hex(0xFFFFFFFF);
const Rgba kInk = Hex(0xFF1A1424);

// Holds for 0 to 9 only: the digit is added to the code of '0', so 10 would give a colon.
std::u32string Digit(int d) { return std::u32string(1, static_cast<char32_t>(U'0' + d)); }

Canvas Words(int w, int h, const std::u32string& text, float size, float bold) {
    Canvas c(w, h);
    // The text's y lies 0.36 of its size below the middle, so that the letters rather than their
    // base line are centred: size 72 on a height of 256 gives 128 + 25.92 = 153.92.
    Label(c, w / 2.0f, h / 2.0f + size * 0.36f, text, size, Solid(kWhite), bold, 0.0f, kInk, true);
    return c;
}

Canvas ContinuePicture() {
    Canvas c(300, 170);
    Label(c, 150, 38, U"CONTINUE?", 36, Solid(kWhite), 1.2f, 0.0f, kInk, true);
    Label(c, 91, 100, U"CREDIT", 34, Solid(kWhite), 1.0f, 0.0f, kInk, true);
    // The ten digit cells differ in width, so both edges are listed and the digit goes midway: 0
    // at (3 + 35) / 2 = 19, 1 at (36 + 56) / 2 = 46.
    const int left[10] = {3, 36, 62, 93, 123, 152, 183, 213, 241, 272};
    const int right[10] = {35, 56, 92, 122, 151, 180, 209, 240, 269, 298};
    for (int d = 0; d < 10; ++d) {
        Label(c, (left[d] + right[d]) / 2.0f, 164, Digit(d), 46, Solid(kWhite), 1.2f, 0.0f, kInk, true);
    }
    return c;
}

Canvas ClearPicture(const Look& look, int w, int h, int stage) {
    Canvas c(w, h);
    Landscape l = StageLandscape(stage);
    DrawLandscape(c, l);
    // The result screen shows the top-left 400x300 doubled, with its figures on the right; the
    // heroine stands at the left of that corner.
    c.Glow(60, 170, 110, WithAlpha(look.accent, 0.5f), 1.5f);
    DrawFigure(c, look, {0.2f, 2, 0.7f, 0, 0.4f}, -12, 80, 2.6f, 1.5f);
    return c;
}

// The replay slots draw this picture whole, dimmed, under twenty rows of grey text from (122, 20)
// down: a night sky and a dark panel behind the rows keep the list and its lit row readable.
// The result screen shows only its top-left corner, doubled, with the heroine left of the panel.
Canvas SorineClearPicture() {
    Canvas c(800, 600);
    // This is a local copy of the stage's scene, so the night colours below stay in this picture.
    // They must be set before DrawLandscape reads them.
    Landscape l = StageLandscape(3);
    l.sky_top = Hex(0xFF060A18);
    l.sky_bottom = Hex(0xFF1C2A44);
    l.glow = Hex(0xFF8EA4C8);
    l.glow_x = 690;
    l.glow_y = 470;
    l.glow_r = 46;
    l.far_hills = Hex(0xFF1A2438);
    l.near_hills = Hex(0xFF0E1422);
    l.stars = 0.35f;
    DrawLandscape(c, l);
    // At alpha 0.7 the panel lets 30 percent of the sky through. It starts 10 pixels left of and
    // above the first row of text.
    c.RoundRect(112, 10, 790, 592, 14, Solid(WithAlpha(Hex(0xFF070A14), 0.7f)));
    c.Glow(60, 170, 110, WithAlpha(SorineLook().accent, 0.35f), 1.5f);
    // Drawn after the panel and the glow, because the glow reaches x 170 and so spills over the
    // panel's left edge at 112.
    DrawFigure(c, SorineLook(), {0.2f, 2, 0.7f, 0, 0.4f}, -12, 80, 2.6f, 1.5f);
    return c;
}

Canvas ClearLayer() {
    Canvas c(400, 300);
    const Paint gold = VGradient(0, 300, Hex(0xFFFFF4C0), Hex(0xFFFFB040));
    Label(c, 200, 52, U"STAGE CLEAR", 34, gold, 1.2f, 2.5f, kInk, true);
    const std::u32string labels[6] = {U"CLEAR BONUS", U"BOMB BONUS", U"CHAIN BONUS", U"TIME BONUS", U"STAGE SCORE", U"TOTAL"};
    const float rows[6] = {91, 115, 139, 163, 185, 209};
    for (int i = 0; i < 6; ++i) {
        Label(c, 110, rows[i] + 11, labels[i], 12, Solid(kWhite), 0.5f, 1.5f, kInk);
    }
    // Half-pixel y puts the rule on the centres of pixel row 204, between the base lines of STAGE
    // SCORE at 196 and TOTAL at 220.
    c.Line(110, 204.5f, 340, 204.5f, 1.5f, Hex(0xFFFFE0A0));
    Label(c, 80, 262, U"RANK", 16, gold, 0.8f, 2.0f, kInk);
    return c;
}

Canvas RankPicture() {
    Canvas c(200, 120);
    const std::u32string ranks[6] = {U"S", U"A", U"B", U"C", U"D", U"E"};
    const std::uint32_t colours[6] = {0xFFFFE060, 0xFFFF80A0, 0xFF80C0FF, 0xFF80FFB0, 0xFFC0A0FF, 0xFFB0B0B0};
    for (int r = 0; r < 6; ++r) {
        // Cells are 100 by 40, two to a row: C, index 3, lands in column 1 of row 1, centred on
        // (150, 60). The gradient below is tied to cy so that it restarts in each row.
        const float cx = (r % 2) * 100 + 50.0f, cy = (r / 2) * 40 + 20.0f;
        const Rgba col = Hex(colours[r]);
        Label(c, cx, cy + 14, ranks[r], 38, VGradient(cy - 18, cy + 18, kWhite, col), 1.5f, 2.0f, kInk, true);
    }
    return c;
}

// The name-entry glyphs: digits, capitals, small letters, marks, a blank and the end cell.
Canvas GlyphSheet() {
    // Ten columns of 12 by nine rows of 24 make 90 cells. The string fills cells 0 to 87, and its
    // order is the cell order: 'A' is index 10, so column 0 of row 1, with its base at 41. One
    // more glyph would take the blank cell.
    Canvas c(120, 216);
    std::u32string glyphs = U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz[]<>{}()=+-*/!\"#$%&'~^_,.@";
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const float cx = (i % 10) * 12 + 6.0f, base = (i / 10) * 24 + 17.0f;
        if (glyphs[i] == U'_') {
            // With its round caps the line reaches 5.7 from the centre, just inside the half cell
            // of 6.
            c.Line(cx - 5, base + 2, cx + 5, base + 2, 1.4f, kWhite);
        } else if (glyphs[i] == U'~') {
            // The font's tilde is an overline; draw a wave instead.
            for (int k = 0; k < 10; ++k) {
                // Ten one-pixel pieces join end to end, since each x1 is the next x0. The sine is
                // subtracted because y grows downward, and it swings 2 pixels around base - 7.
                const float x0 = cx - 5 + k, x1 = x0 + 1;
                c.Line(x0, base - 7 - 2 * std::sin(x0 - cx), x1, base - 7 - 2 * std::sin(x1 - cx), 1.4f, kWhite);
            }
        } else {
            Label(c, cx, base, std::u32string(1, glyphs[i]), 16, Solid(kWhite), 0.3f, 0.0f, kInk, true);
        }
    }
    // Cell 88 is the blank; cell 89 ends the name: a small return arrow.
    const float ex = 9 * 12 + 6.0f, ey = 8 * 24 + 12.0f;
    // Cell 89 is column 9 of row 8, centred on (114, 204). The stem and the shaft meet at (118,
    // 206), and the shaft ends inside the arrow head so that no gap shows.
    c.Line(ex + 4, ey - 6, ex + 4, ey + 2, 1.4f, kWhite);
    c.Line(ex + 4, ey + 2, ex - 3, ey + 2, 1.4f, kWhite);
    c.Polygon({{ex - 5, ey + 2}, {ex - 1, ey - 1.5f}, {ex - 1, ey + 5.5f}}, kWhite);
    return c;
}

}  // namespace

// MakeScreenArt calls this last, with the same DataSet. Masks have three equal channels, so they
// go out in the 8-bit encodings, while keyed pictures need 24 bits for the key colour.
void MakeResultArt(DataSet& data) {
    data.AddPicture("continue.bmp", GreyMask(ContinuePicture()), Encoding::Bmp8);
    data.AddPicture("gameover.bmp", GreyMask(Words(512, 256, U"GAME OVER", 72, 2.0f)), Encoding::GdfLzss8, Pack::Cg2);
    data.AddPicture("nowloading.bmp", GreyMask(Words(256, 64, U"NOW LOADING...", 24, 0.8f)), Encoding::Bmp8);
    data.AddPicture("pause.bmp", GreyMask(Words(186, 73, U"PAUSE", 44, 1.5f)), Encoding::Bmp8);
    Canvas pause_menu(256, 64);
    Label(pause_menu, 128, 24, U"RESUME", 20, Solid(kWhite), 0.8f, 0.0f, kInk, true);
    Label(pause_menu, 128, 56, U"QUIT GAME", 20, Solid(kWhite), 0.8f, 0.0f, kInk, true);
    data.AddPicture("pause_menu.bmp", GreyMask(pause_menu), Encoding::Bmp8);

    data.AddPicture("sorine_clear.bmp", SorineClearPicture().ToPicture(), Encoding::Bmp24);
    data.AddPicture("kesya_clear.bmp", ClearPicture(KesiLook(), 400, 300, 0).ToPicture(), Encoding::Bmp24);
    data.AddPicture("clear_layer.bmp", Keyed(ClearLayer()), Encoding::Bmp24);
    Canvas bonus(150, 60);
    const Paint gold = VGradient(0, 60, Hex(0xFFFFF8D0), Hex(0xFFFFA030));
    for (int i = 0; i < 10; ++i) {
        // The digits run 1 to 9 and then 0, unlike the continue picture, which starts at 0. The
        // last, i = 9, gives (9 + 1) % 10 = 0 in column 4 of the second row.
        Label(bonus, (i % 5) * 30 + 15.0f, (i / 5) * 30 + 25.0f, Digit((i + 1) % 10), 28, gold, 1.0f, 1.5f, kInk, true);
    }
    data.AddPicture("bonusscore.bmp", Keyed(bonus), Encoding::Bmp24);
    data.AddPicture("rank.bmp", Keyed(RankPicture()), Encoding::Bmp24);

    data.AddPicture("font.bmp", GreyMask(GlyphSheet()), Encoding::Bmp8);
    Canvas cursor(15, 15);
    cursor.Polygon({{7.5f, 0.5f}, {14.5f, 7.5f}, {7.5f, 14.5f}, {0.5f, 7.5f}}, Hex(0xFFFFE060));
    // The smaller diamond must come second: its corners lie 3 pixels further in, which leaves a
    // yellow rim about 2 pixels thick.
    cursor.Polygon({{7.5f, 3.5f}, {11.5f, 7.5f}, {7.5f, 11.5f}, {3.5f, 7.5f}}, Hex(0xFFFF8030));
    data.AddPicture("name_entry_cursor.bmp", Keyed(cursor), Encoding::Bmp24);
    Canvas slot(12, 32);
    slot.Rect(1, 27, 11, 30, kWhite);
    data.AddPicture("name_entry.bmp", GreyMask(slot), Encoding::Bmp8);
    data.AddPicture("name_entry_cancel.bmp", GreyMask(Words(72, 24, U"CANCEL", 15, 0.5f)), Encoding::Bmp8);

    const struct {
        const char* name;
        Look look;
        int stage;
    } endings[] = {{"sorineedcg.bmp", SorineLook(), 1}, {"kesiedcg.bmp", KesiLook(), 5}};
    for (const auto& e : endings) {
        Canvas c(800, 600);
        DrawLandscape(c, StageLandscape(e.stage));
        c.Glow(400, 330, 260, WithAlpha(e.look.accent, 0.35f), 1.5f);
        // A figure is taken as 50 units wide, so half of 50 * 5.0 is subtracted to centre it on x
        // 400: it starts at 275, in front of the glow drawn just before.
        DrawFigure(c, e.look, {0, 0, 0.4f, 0, 0.5f, true}, 400 - 50 * 5.0f / 2, 190, 5.0f, 2.5f);
        data.AddPicture(e.name, c.ToPicture(), Encoding::Bmp24);
    }
}

}  // namespace sorine::art
