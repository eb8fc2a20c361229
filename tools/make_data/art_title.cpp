/*
 * Paints the logo, the title, the menus and the character-select art, and adds them to a DataSet.
 * MakeScreenArt is the entry: it runs the local builders, chooses a conversion and an encoding for
 * their canvases, and ends by calling MakeResultArt with the same DataSet. Menu words are laid out
 * on a 16-pixel row grid, so the order of the strings is the order of the rows. Scenes are painted
 * back to front, since later calls cover earlier ones.
 */
#include <cmath>
#include <string>

#include "tools/make_data/art.h"
#include "tools/make_data/figure.h"
#include "tools/make_data/font.h"
#include "tools/make_data/scenery.h"

namespace sorine::art {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kWhite = Hex(0xFFFFFFFF);
const Rgba kInk = Hex(0xFF1A1424);

// Menu pictures are masks (alpha from red): white words on black, one per 16-pixel row.
Canvas MenuRows(int width, const std::vector<std::u32string>& rows, float size = 13) {
    // The height follows the row count: seven rows give 112 pixels. An empty string still takes
    // its row, so in the main menu HOW TO PLAY stays at index 3, with its base at 3 * 16 + 13 =
    // 61.
    Canvas c(width, static_cast<int>(rows.size()) * 16);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Label(c, width / 2.0f, i * 16 + 13.0f, rows[i], size, Solid(kWhite), 0.3f, 0.0f, kInk, true);
    }
    return c;
}

Canvas Logo() {
    Canvas c(800, 600);
    c.Fill(VGradient(0, 600, Hex(0xFF0A0C1E), Hex(0xFF1E1A3A)));
    DrawMagicCircle(c, 400, 250, 150, Hex(0xFF7AA8FF), 7, 5);
    Label(c, 400, 460, U"CORVANE WORKS", 44, VGradient(420, 460, kWhite, Hex(0xFFA8C8FF)), 1.2f, 2.0f, Hex(0xFF0A0C1E), true);
    Label(c, 400, 500, U"presents", 18, Solid(Hex(0xFFB0B8D8)), 0.2f, 0.0f, kInk, true);
    return c;
}

Canvas TitlePicture() {
    Canvas c(556, 413);
    Landscape l = StageLandscape(7);
    // The scene's own glow is moved to the middle of the 556-pixel width, so that it shines from
    // inside the ring drawn around (278, 150).
    l.glow_x = 278;
    l.glow_y = 120;
    l.glow_r = 90;
    DrawLandscape(c, l);
    // The star ring behind the two heroines.
    c.Ring(278, 150, 120, 3, WithAlpha(Hex(0xFFBFD8FF), 0.6f));
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees. Since y grows downward, i = 3 is the bottom of the ring, (278,
        // 270). The lights are additive, so they brighten the ring instead of covering it.
        const float a = i * kPi / 6;
        c.Glow(278 + std::cos(a) * 120, 150 + std::sin(a) * 120, 10, WithAlpha(kWhite, 0.9f), 2.0f, true);
    }
    // Their feet end well above the main menu, which is drawn over the picture's bottom.
    DrawFigure(c, SorineLook(), {0.3f, 0, 0.3f, 0, 0.4f}, 130, 128, 2.8f, 2.0f);
    // Mirrors the first heroine: at 2.8 a 50-unit figure is 140 wide, so the two centres are 200
    // and 356, both 78 from the middle at 278. The first and last pose values change sign for the
    // same reason.
    DrawFigure(c, KesiLook(), {-0.3f, 0, 0.3f, 0, -0.4f}, 286, 128, 2.8f, 2.0f);
    return c;
}

Canvas TitleLogo() {
    Canvas c(350, 270);
    // The radius is half the canvas width, and a glow falls to nothing at its radius, so no hard
    // edge shows at the left or right.
    c.Glow(175, 135, 175, WithAlpha(Hex(0xFF6A8CFF), 0.55f), 1.6f);
    c.Ring(175, 120, 100, 4, WithAlpha(Hex(0xFFE0ECFF), 0.85f));
    for (int i = 0; i < 8; ++i) {
        // Eight lights 45 degrees apart. The 0.3 radian offset turns them all, so none sits
        // exactly at the top or the sides.
        const float a = i * kPi / 4 + 0.3f;
        c.Glow(175 + std::cos(a) * 100, 120 + std::sin(a) * 100, 9, kWhite, 2.0f);
    }
    const Paint gold = VGradient(40, 200, Hex(0xFFFFF6D0), Hex(0xFFE0A040));
    Label(c, 175, 92, U"星環乙女", 40, gold, 1.4f, 3.0f, Hex(0xFF2A1A4A), true);
    Label(c, 175, 148, U"コルヴァ", 46, gold, 1.6f, 3.0f, Hex(0xFF2A1A4A), true);
    Label(c, 175, 208, U"そりね", 54, VGradient(160, 210, kWhite, Hex(0xFFB8D0FF)), 1.8f, 3.0f, Hex(0xFF1A2A6A), true);
    Label(c, 175, 250, U"- 弾幕ＳＴＧ -", 20, Solid(Hex(0xFFFFE8F0)), 0.6f, 2.0f, Hex(0xFF2A1A4A), true);
    return c;
}

Canvas OptionMenu() {
    Canvas c(256, 176);
    const std::u32string labels[5] = {U"MUSIC", U"SOUND", U"VOICE", U"HIT MARK", U"CONTINUE"};
    for (int i = 0; i < 5; ++i) {
        Label(c, 45, i * 16 + 13.0f, labels[i], 12, Solid(kWhite), 0.3f, 0.0f, kInk, true);
    }
    // This is row 5 of the 16-pixel grid, y 80 to 96, with a 2-pixel margin. The digits take row 6
    // (base 6 * 16 + 13 = 109), ON row 7 and OFF row 8.
    c.RoundRect(2, 82, 14, 94, 2, Solid(kWhite));  // one step of a volume bar
    for (int d = 0; d < 10; ++d) {
        Label(c, d * 16 + 8.0f, 109, std::u32string(1, static_cast<char32_t>(U'0' + d)), 13, Solid(kWhite), 0.4f, 0.0f,
              kInk, true);
    }
    // Centred on two 16-pixel columns, and OFF on three, so both words start at the left edge of
    // the digit grid.
    Label(c, 16, 125, U"ON", 13, Solid(kWhite), 0.4f, 0.0f, kInk, true);
    Label(c, 24, 141, U"OFF", 13, Solid(kWhite), 0.4f, 0.0f, kInk, true);
    return c;
}

Canvas Plate(int w, int h, const std::u32string& text, float size, const Rgba& colour) {
    Canvas c(w, h);
    // The bevel comes from two layers: this one runs from light to dark, and the next, 3 pixels
    // further in and nearly opaque, hides all but its rim. The corner radii follow the height,
    // 17.4 and 14.5 for a 58-pixel plate.
    c.RoundRect(2, 2, w - 2.0f, h - 2.0f, h * 0.3f, VGradient(0, static_cast<float>(h), Mix(colour, kWhite, 0.3f), Scale(colour, 0.5f)));
    c.RoundRect(5, 5, w - 5.0f, h - 5.0f, h * 0.25f, Solid(WithAlpha(Scale(colour, 0.3f), 0.9f)));
    Label(c, w / 2.0f, h / 2.0f + size * 0.38f, text, size, VGradient(0, static_cast<float>(h), kWhite, Mix(colour, kWhite, 0.6f)),
          0.8f, 2.0f, kInk, true);
    return c;
}

Canvas Arrow(bool left) {
    Canvas c(100, 100);
    // The sign mirrors the x offsets around 50, so the tip lies at 86 or at 14. Mirroring also
    // reverses the order of the points around the shape, which Polygon's inside test does not
    // depend on.
    const float d = left ? -1.0f : 1.0f;
    c.Glow(50, 50, 48, WithAlpha(Hex(0xFFFFE080), 0.5f), 1.5f);
    c.Polygon({{50 + d * 36, 50}, {50 - d * 20, 16}, {50 - d * 20, 36}, {50 - d * 34, 36}, {50 - d * 34, 64}, {50 - d * 20, 64},
               {50 - d * 20, 84}},
              VGradient(16, 84, Hex(0xFFFFF6C0), Hex(0xFFFF9A30)));
    // Outline grows from the alpha already on the canvas, so it has to follow the polygon. The
    // glow's alpha counts too and gets some ink beneath it.
    c.Outline(2.0f, kInk);
    return c;
}

Canvas SelectTile() {
    Canvas c(270, 182);
    c.Fill([](float x, float y) {
        // The pattern repeats every 266 by 178 pixels, and the 2-pixel border repeats the opposite
        // side: x 0.5 gives u 264.5, and x 268.5 gives 0.5. Adding the period first keeps the
        // value positive, because fmod keeps the sign of its first argument.
        const float u = std::fmod(x - 2 + 266, 266.0f), v = std::fmod(y - 2 + 178, 178.0f);
        const bool check = (static_cast<int>(u / 133) + static_cast<int>(v / 89)) % 2 == 0;
        Rgba col = check ? Hex(0xFF2A2450) : Hex(0xFF342C60);
        // Brightness falls from 1 at the centre of a 133 by 89 square to 0 at 10 pixels away; at 5
        // pixels the star colour is mixed in by half.
        const float star = std::max(0.0f, 1 - std::hypot(std::fmod(u, 133.0f) - 66, std::fmod(v, 89.0f) - 44) / 10);
        return Mix(col, Hex(0xFF8A7AD0), star);
    });
    return c;
}

Canvas Standing(const Look& look, int width) {
    Canvas c(width, 600);
    c.Glow(width / 2.0f, 320, width * 0.5f, WithAlpha(look.accent, 0.5f), 1.5f);
    // Centres a figure of 50 * 7.2 = 360 pixels: x is 42 for a width of 444 and 90 for 540.
    DrawFigure(c, look, {0, 0, 0, 0, 0.3f}, (width - 50 * 7.2f) / 2, 12, 7.2f, 3.5f);
    return c;
}

}  // namespace

void MakeScreenArt(DataSet& data) {
    data.AddPicture("logo.bmp", Logo().ToPicture(), Encoding::Bmp24);
    data.AddPicture("title.bmp", TitlePicture().ToPicture(), Encoding::Bmp24);
    // Kept with its alpha in 32 bits: Keyed would cut the soft glow off at half coverage, and
    // GreyMask would drop the gold and blue.
    data.AddPicture("title_logo.bmp", TitleLogo().ToPicture(), Encoding::Bmp32);
    data.AddPicture("title_main_menu.bmp",
                    GreyMask(MenuRows(128, {U"START", U"STAGE SELECT", U"", U"HOW TO PLAY", U"OPTION", U"QUIT", U"REPLAY"})),
                    Encoding::Bmp8);
    data.AddPicture("lvl_slct_menu.bmp",
                    GreyMask(MenuRows(128, {U"VeryEasy", U"Easy", U"Normal", U"Hard", U"VeryHard", U"Hell", U"Nightmare"})),
                    Encoding::Bmp8);
    data.AddPicture("stg_slct_menu.bmp",
                    GreyMask(MenuRows(256, {U"ALL STAGES", U"STAGE 1  Ember Skies", U"STAGE 2  Rose Garden", U"STAGE 3  Mire Wood",
                                            U"STAGE 4  Frozen Lake", U"STAGE 5  Knights' Hall", U"STAGE 6  Gold Sanctum",
                                            U"STAGE 7  Tome of Veil", U"EXTRA  Starlit Sea"})),
                    Encoding::Bmp8);
    data.AddPicture("option_menu.bmp", GreyMask(OptionMenu()), Encoding::Bmp8);

    // The tile is opaque throughout, so Keyed leaves its colours unchanged and the key green does
    // not appear.
    data.AddPicture("char_slctbk.bmp", Keyed(SelectTile()), Encoding::Bmp24);
    data.AddPicture("char_slct_plate1.bmp", Keyed(Plate(276, 58, U"そりね", 30, Hex(0xFF3A6EE8))), Encoding::Bmp24);
    data.AddPicture("char_slct_plate2.bmp", Keyed(Plate(276, 58, U"ケシャ", 30, Hex(0xFFC02850))), Encoding::Bmp24);
    data.AddPicture("char_slct_plate3.bmp", Keyed(Plate(360, 63, U"CHARACTER SELECT", 28, Hex(0xFF7A50C0))), Encoding::Bmp24);
    data.AddPicture("sorinestanding.bmp", Keyed(Standing(SorineLook(), 444)), Encoding::Bmp24);
    data.AddPicture("kesistanding02.bmp", Keyed(Standing(KesiLook(), 540)), Encoding::GdfLzss24, Pack::Cg2);
    data.AddPicture("lefticon.bmp", Keyed(Arrow(true)), Encoding::Bmp24);
    data.AddPicture("righticon.bmp", Keyed(Arrow(false)), Encoding::Bmp24);
    MakeResultArt(data);
}

}  // namespace sorine::art
