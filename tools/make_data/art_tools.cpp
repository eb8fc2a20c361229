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

    // The installer: main dialog background, folder dialog banner, progress picture.
    Canvas bg(640, 400);
    DrawLandscape(bg, StageLandscape(7));
    DrawFigure(bg, SorineLook(), {0.2f, 0, 0.3f, 0, 0.3f}, 40, 60, 3.6f, 2.0f);
    DrawFigure(bg, KesiLook(), {-0.2f, 0, 0.3f, 0, -0.3f}, 420, 60, 3.6f, 2.0f);
    Label(bg, 320, 70, U"星環乙女コルヴァ　そりね", 30, VGradient(40, 72, kWhite, Hex(0xFFB8D0FF)), 1.0f, 2.5f,
          Hex(0xFF101030), true);
    Label(bg, 320, 104, U"セットアップ", 20, Solid(Hex(0xFFFFE8A0)), 0.6f, 2.0f, Hex(0xFF101030), true);
    data.AddPicture("setup_bg.bmp", NoBlack(bg), Encoding::Bmp24, Pack::Setup);

    Canvas banner(424, 60);
    banner.Fill(VGradient(0, 60, Hex(0xFF283C8C), Hex(0xFF101A40)));
    Label(banner, 212, 38, U"インストール先を選んでください", 18, Solid(kWhite), 0.5f, 1.5f, Hex(0xFF101030), true);
    data.AddPicture("setup_path.bmp", NoBlack(banner), Encoding::Bmp24, Pack::Setup);

    Canvas progress(400, 120);
    Landscape l = StageLandscape(3);
    DrawLandscape(progress, l);
    Label(progress, 200, 70, U"インストールしています…", 20, Solid(kWhite), 0.6f, 2.0f, Hex(0xFF101030), true);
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
