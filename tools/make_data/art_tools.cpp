#include <cmath>
#include <string>

#include "tools/make_data/art.h"
#include "tools/make_data/figure.h"
#include "tools/make_data/scenery.h"

namespace sorine::art {

namespace {

const Rgba kWhite = Hex(0xFFFFFFFF);

// Black is the tools' colour key, so opaque pixels keep at least one level of brightness.
tools::Picture NoBlack(const Canvas& c) {
    tools::Picture p = c.ToPicture();
    for (std::uint32_t& px : p.pixels) {
        if ((px & 0xFFFFFFu) == 0) {
            px |= 0x010101u;
        }
        px |= 0xFF000000u;
    }
    return p;
}

// A ring of light with eight small stars on it, the games' emblem shape.
void StarRing(Canvas& c, float cx, float cy, float r) {
    c.Glow(cx, cy, r * 1.4f, WithAlpha(Hex(0xFF9CB8FF), 0.35f), 2.0f, true);
    c.Ring(cx, cy, r, 2.5f, WithAlpha(Hex(0xFFE8F0FF), 0.9f));
    c.Ring(cx, cy, r * 0.78f, 1.2f, WithAlpha(Hex(0xFFB8D0FF), 0.7f));
    for (int i = 0; i < 8; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        const float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        c.Glow(x, y, r * 0.16f, Hex(0xFFFFF4C0), 2.0f, true);
        c.Disc(x, y, r * 0.045f + 1.0f, kWhite);
    }
}

}  // namespace

void MakeToolArt(DataSet& data) {
    // The key dialog's button monitor: eight round buttons, lit (top row) and dark (bottom).
    Canvas buttons(192, 48);
    for (int i = 0; i < 8; ++i) {
        for (int pressed = 0; pressed < 2; ++pressed) {
            const float cx = 24 * i + 12.0f, cy = pressed == 0 ? 12.0f : 36.0f;
            const Rgba body = pressed == 0 ? Hex(0xFFFF5A5A) : Hex(0xFF707888);
            buttons.Disc(cx, cy, 10.5f, Hex(0xFF30343C));
            buttons.EllipsePaint(cx, cy, 9, 9, VGradient(cy - 9, cy + 9, Mix(body, kWhite, 0.45f), body));
            Label(buttons, cx, cy + 4.5f, std::u32string(1, static_cast<char32_t>(U'1' + i)), 12, Solid(kWhite), 0.5f, 1.0f,
                  Hex(0xFF30343C), true);
        }
    }
    // The tool copies the cells without a colour key onto its white monitor, so the ground
    // around each button is that white.
    tools::Picture monitor = buttons.ToPicture();
    for (std::uint32_t& px : monitor.pixels) {
        const std::uint32_t a = px >> 24;
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t c = (px >> shift) & 0xFFu;
            out |= ((c * a + 255u * (255u - a) + 127u) / 255u) << shift;
        }
        px = out;
    }
    data.AddPicture("res_btn.bmp", monitor, Encoding::Bmp24, Pack::Loose);

    // The installer's three pictures, without text (the dialogs carry their own): the main
    // dialog's background, the folder dialog's side panel and the progress dialog's banner.
    Canvas bg(640, 400);
    DrawLandscape(bg, StageLandscape(7));
    StarRing(bg, 320, 92, 58);
    DrawFigure(bg, SorineLook(), {0.2f, 0, 0.3f, 0, 0.3f}, 40, 60, 3.6f, 2.0f);
    DrawFigure(bg, KesiLook(), {-0.2f, 0, 0.3f, 0, -0.3f}, 420, 60, 3.6f, 2.0f);
    // The buttons stand on a darker band at the bottom.
    bg.Shape(0, 318, 640, 400, [](float, float) { return -1.0f; },
             VGradient(318, 400, Hex(0x00101828), Hex(0xC0080C18)));
    data.AddPicture("setup_bg.bmp", NoBlack(bg), Encoding::Bmp24, Pack::Setup);

    // The folder dialog's panel at its left: tall, as high as the dialog's controls.
    Canvas panel(168, 372);
    DrawLandscape(panel, StageLandscape(1));
    StarRing(panel, 84, 70, 40);
    DrawFigure(panel, SorineLook(), {0.0f, 2.0f, 0.6f, 0, 0.2f}, 19, 132, 2.6f, 1.5f);
    panel.Shape(0, 0, 168, 372, [](float x, float) { return x < 164 ? 1.0f : -1.0f; }, Solid(Hex(0xFF8CA8E0)), 0.5f);
    data.AddPicture("setup_path.bmp", NoBlack(panel), Encoding::Bmp24, Pack::Setup);

    // The progress dialog's banner: the second heroine flying across a dusk sky.
    Canvas progress(400, 120);
    DrawLandscape(progress, StageLandscape(3));
    for (int i = 0; i < 14; ++i) {
        const float t = static_cast<float>(i) / 14.0f;
        progress.Glow(40 + 250 * t, 78 - 22 * t, 3.0f + 5.0f * t, WithAlpha(Hex(0xFFFFE0A0), 0.25f + 0.5f * t), 2.0f,
                      true);
    }
    DrawFigure(progress, KesiLook(), {0.8f, 1.0f, 0.5f, 0, 0.6f}, 290, 6, 1.35f, 1.2f);
    data.AddPicture("setup_prog.bmp", NoBlack(progress), Encoding::Bmp32, Pack::Setup);
}

tools::Picture MakeSupportBanner() {
    // Sized for the banner's place in the settings dialog (133 x 27 dialog units).
    Canvas banner(200, 40);
    DrawLandscape(banner, StageLandscape(1));
    banner.Fill(VGradient(0, 40, Hex(0x60101A40), Hex(0xA0101A40)));
    DrawFigure(banner, SorineLook(), {0.2f, 0, 0.3f, 0, 0.3f}, 6, 0, 0.5f, 1.0f);
    Label(banner, 113, 25, U"星環乙女コルヴァ　そりね", 12, VGradient(12, 27, kWhite, Hex(0xFFB8D0FF)), 0.5f, 1.5f,
          Hex(0xFF101030), true);
    banner.Rect(0, 0, 200, 1, Hex(0xFFB8D0FF));
    banner.Rect(0, 39, 200, 40, Hex(0xFF101030));
    return NoBlack(banner);
}

}  // namespace sorine::art
