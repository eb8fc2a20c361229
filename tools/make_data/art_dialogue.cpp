/*
 * Draws the dialogue portraits, name plates and text window and adds them to the data set.
 * MakeDialogueArt walks a table of speakers and makes a face and a plate from each entry; the tome
 * has no Look, so BookPortrait draws it from plain shapes. Faces and plates go out keyed at 24
 * bits, while the translucent window needs 32 bits for its alpha.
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

// A portrait: the upper body, 300x470, on the colour key (the window draws it whole).
Canvas Portrait(const Look& look) {
    // A figure that fills a 50x80 cell at scale 1 spans 300x480 here; starting at y 10, its lowest
    // 20 pixels fall off the canvas.
    Canvas c(300, 470);
    DrawFigure(c, look, {0, 0, 0, 0, 0.3f}, 0, 10, 6.0f, 3.0f);
    return c;
}

Canvas BookPortrait() {
    Canvas c(300, 470);
    const float cx = 150, cy = 230;
    c.Glow(cx, cy, 150, WithAlpha(Hex(0xFFB060FF), 0.6f), 1.4f);
    // Both halves come from the same shapes, mirrored by side. The cover reaches 130 pixels out at
    // the top and the pages only 120, so drawing the pages second leaves the cover showing as a
    // border.
    for (int side = -1; side <= 1; side += 2) {
        c.Polygon({{cx, cy - 90}, {cx + side * 130, cy - 110}, {cx + side * 135, cy + 100}, {cx, cy + 120}},
                  VGradient(cy - 110, cy + 120, Hex(0xFF6A2A8A), Hex(0xFF2A0E3A)));
        c.Polygon({{cx, cy - 82}, {cx + side * 120, cy - 100}, {cx + side * 124, cy + 90}, {cx, cy + 110}},
                  VGradient(cy - 100, cy + 110, Hex(0xFFFFF6E4), Hex(0xFFE0CCA8)));
        for (int l = 0; l < 7; ++l) {
            c.Line(cx + side * 18, cy - 60 + l * 25, cx + side * 100, cy - 72 + l * 25, 2.5f, WithAlpha(Hex(0xFF7A50A0), 0.6f));
        }
    }
    c.Ellipse(cx, cy - 120, 40, 24, Hex(0xFFFFF0FF));
    c.Disc(cx, cy - 120, 18, Hex(0xFFB020D0));
    c.Disc(cx, cy - 120, 8, Hex(0xFF200830));
    c.Disc(cx - 5, cy - 125, 3.5f, kWhite);
    // Has to follow the drawing above, so that it surrounds the finished book and eye.
    c.Outline(2.0f, kInk);
    return c;
}

// A name plate, drawn at (49, 480) over the left end of the text window.
Canvas NamePlate(const std::u32string& name, const Rgba& colour) {
    Canvas c(104, 26);
    c.RoundRect(1, 1, 103, 25, 8, VGradient(0, 26, Mix(colour, kWhite, 0.35f), Scale(colour, 0.55f)));
    // x 52 is the middle of the 104-pixel plate, as the label is centred.
    Label(c, 52, 19, name, 15, Solid(kWhite), 0.6f, 1.5f, kInk, true);
    return c;
}

// The text window: a translucent panel, 492x90, with room for the plate on the left.
Canvas TextWindow() {
    Canvas c(492, 90);
    c.RoundRect(0, 0, 492, 90, 12, VGradient(0, 90, WithAlpha(Hex(0xFF1A2050), 0.88f), WithAlpha(Hex(0xFF0A0C24), 0.92f)));
    c.Shape(0, 0, 492, 90,
            [](float x, float y) {
                const float qx = std::fabs(x - 246) - 234, qy = std::fabs(y - 45) - 33;
                const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 12;
                return std::fabs(d + 3) - 1.2f;
            },
            Solid(Hex(0xFFC8D8FF)));
    c.Line(112, 20, 112, 72, 1.2f, WithAlpha(Hex(0xFFC8D8FF), 0.6f));
    for (int i = 0; i < 5; ++i) {
        // Five dots fade to the left, from alpha 0.8 at x 470 to 0.32 at x 446.
        c.Glow(470 - i * 6.0f, 76, 3, WithAlpha(kWhite, 0.8f - i * 0.12f), 2.0f, true);
    }
    return c;
}

}  // namespace

void MakeDialogueArt(DataSet& data) {
    // One row of the table: key forms the file names, look gives the portrait and the plate's
    // colour, name is the text on the plate.
    struct Speaker {
        const char* key;
        Look look;
        const char32_t* name;
    };
    const Speaker speakers[] = {{"sorine", SorineLook(), U"そりね"},
                                {"kesi", KesiLook(), U"ケシャ"},
                                {"odra", BossLook("odra"), U"オドラ"},
                                {"sefa", BossLook("sefa"), U"セファ"},
                                {"pirelle", BossLook("pirelle"), U"ピレル"},
                                {"talvenna", BossLook("talvenna"), U"タルヴェンナ"},
                                {"morkel", BossLook("morkel"), U"モルケル"},
                                {"aldwenby", BossLook("aldwenby"), U"アルドウェン"}};
    for (const Speaker& s : speakers) {
        const std::string key = s.key;
        data.AddPicture("face_" + key + ".bmp", Keyed(Portrait(s.look)), Encoding::Bmp24, Pack::Cg2);
        data.AddPicture("name_" + key + ".bmp", Keyed(NamePlate(s.name, s.look.accent)), Encoding::Bmp24, Pack::Cg2);
    }
    // With no Look to supply an accent, the tome's plate colour is given directly.
    data.AddPicture("face_tome.bmp", Keyed(BookPortrait()), Encoding::Bmp24, Pack::Cg2);
    data.AddPicture("name_tome.bmp", Keyed(NamePlate(U"トキヴァレン", Hex(0xFF9A50D0))), Encoding::Bmp24, Pack::Cg2);
    data.AddPicture("textwindow.bmp", TextWindow().ToPicture(), Encoding::Bmp32);
}

}  // namespace sorine::art
