#include <cmath>
#include <string>

#include "tools/make_data/art.h"
#include "tools/make_data/font.h"
#include "tools/make_data/scenery.h"

namespace sorine::art {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kWhite = Hex(0xFFFFFFFF);

// A bullet: a soft glow filling its cell, a coloured body and a white core.
void Orb(Canvas& c, float x0, float y0, float x1, float y1, float body_rx, float body_ry, const Rgba& colour) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float gr = std::min(x1 - x0, y1 - y0) / 2;
    c.Glow(cx, cy, gr, WithAlpha(colour, 0.55f), 1.7f);
    c.EllipsePaint(cx, cy, body_rx, body_ry, [=](float x, float y) {
        const float d = std::hypot((x - cx) / body_rx, (y - cy) / body_ry);
        return Mix(kWhite, colour, std::min(1.0f, d * 1.25f));
    });
}

void Star(Canvas& c, float cx, float cy, float r, const Rgba& colour, float spin) {
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = spin + i * kPi / 5;
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    c.Glow(cx, cy, r * 1.25f, WithAlpha(colour, 0.5f), 1.6f);
    c.Polygon(pts, colour);
    c.Disc(cx, cy, r * 0.35f, kWhite);
}

Canvas BulletSheet() {
    Canvas c(512, 512);
    const Rgba colours[4] = {Hex(0xFFFF4868), Hex(0xFF4C8CFF), Hex(0xFF48E090), Hex(0xFFFFC838)};
    // Rows of four kinds (left, top, right, bottom of the first cell; 20 pixels apart).
    const int rows[10][4] = {{0, 0, 20, 16},   {0, 16, 20, 38},  {0, 40, 18, 54},  {2, 56, 20, 75},
                             {0, 78, 19, 95},  {4, 98, 18, 109}, {2, 112, 17, 127}, {1, 131, 17, 139},
                             {4, 146, 15, 158}, {4, 166, 15, 175}};
    for (int r = 0; r < 10; ++r) {
        for (int k = 0; k < 4; ++k) {
            const float x0 = static_cast<float>(rows[r][0] + 20 * k), y0 = static_cast<float>(rows[r][1]);
            const float x1 = static_cast<float>(rows[r][2] + 20 * k), y1 = static_cast<float>(rows[r][3]);
            const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            const float w = x1 - x0, h = y1 - y0;
            const Rgba col = colours[k];
            switch (r) {
                case 0: Orb(c, x0, y0, x1, y1, 4.5f, 4.5f, col); break;            // small pellets
                case 1: Orb(c, x0, y0, x1, y1, 8.0f, 8.0f, col); break;            // large orbs
                case 2: Orb(c, x0, y0, x1, y1, w * 0.42f, h * 0.3f, col); break;   // rice grains
                case 3: Orb(c, x0, y0, x1, y1, 6.5f, 6.5f, col); c.Ring(cx, cy, 7.2f, 1.2f, kWhite); break;
                case 4: Star(c, cx, cy, std::min(w, h) * 0.48f, col, k * 0.3f); break;
                case 5:  // needles along the heading
                    c.Glow(cx, cy, w / 2, WithAlpha(col, 0.5f), 1.6f);
                    c.Polygon({{x0 + 0.5f, cy}, {cx - 1, cy - 2.6f}, {x1 - 0.5f, cy}, {cx - 1, cy + 2.6f}}, col);
                    c.Line(x0 + 2, cy, x1 - 2, cy, 1.2f, kWhite);
                    break;
                case 6:  // rings
                    c.Glow(cx, cy, w / 2, WithAlpha(col, 0.45f), 1.5f);
                    c.Ring(cx, cy, 5.0f, 2.4f, col);
                    c.Ring(cx, cy, 5.0f, 0.9f, kWhite);
                    break;
                case 7:  // arrows
                    c.Glow(cx, cy, h, WithAlpha(col, 0.45f), 1.5f);
                    c.Polygon({{x1 - 0.5f, cy}, {x1 - 6, cy - 3.6f}, {x1 - 6, cy - 1.2f}, {x0 + 1, cy - 1.2f},
                               {x0 + 1, cy + 1.2f}, {x1 - 6, cy + 1.2f}, {x1 - 6, cy + 3.6f}},
                              col);
                    c.Line(x0 + 2, cy, x1 - 3, cy, 0.8f, kWhite);
                    break;
                case 8:  // sparkles, harmless
                    c.Glow(cx, cy, w / 2, WithAlpha(col, 0.7f), 2.0f);
                    c.Line(cx - 4, cy, cx + 4, cy, 1.0f, kWhite);
                    c.Line(cx, cy - 4, cx, cy + 4, 1.0f, kWhite);
                    break;
                default: Orb(c, x0, y0, x1, y1, 2.6f, 2.6f, col); break;  // tiny pellets
            }
        }
    }
    // Kinds 40-47, each in its own place.
    Orb(c, 0, 180, 80, 220, 30, 16, Hex(0xFFB060FF));                           // 40 broad wave
    Star(c, 20, 240, 15, Hex(0xFF70B8FF), 0.0f);                                 // 41 homing star
    Orb(c, 7, 264, 39, 286, 10, 7, Hex(0xFFFF80D0));                             // 42
    Orb(c, 7, 288, 47, 328, 11, 11, Hex(0xFFFF6A3A));                            // 43 big orb
    c.Glow(26, 343, 19, WithAlpha(Hex(0xFFFF5030), 0.6f), 1.5f);                 // 44 flame needle
    c.Polygon({{8, 343}, {30, 338}, {44, 343}, {30, 348}}, Hex(0xFFFF7040));
    c.Line(12, 343, 40, 343, 1.6f, Hex(0xFFFFF0C0));
    Orb(c, 7, 368, 58, 416, 19, 19, Hex(0xFF5060FF));                            // 45 huge orb
    Orb(c, 458, 16, 508, 50, 17, 11, Hex(0xFF40FFD0));                           // 46
    Orb(c, 0, 476, 36, 512, 12.5f, 12.5f, Hex(0xFFFFE060));                       // 47
    return c;
}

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

void ItemIcon(Canvas& c, int kind, int frame) {
    const float cx = frame * 25 + 12.5f, cy = kind * 25 + 12.5f;
    const float pulse = 1 + 0.08f * std::sin(frame * kPi / 2);
    const Font& font = ArtFont();
    switch (kind) {
        case 0: {  // score: a turning blue gem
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
        const float r = 6 + 24 * std::sqrt(t);
        const float fade = 1 - t * 0.9f;
        c.Glow(cx, cy, r + 4, WithAlpha(Mix(Hex(0xFFFFF0A0), Hex(0xFFFF5020), t), fade), 1.2f);
        c.Ring(cx, cy, r, 2.5f * fade + 0.5f, WithAlpha(kWhite, fade));
        for (int s = 0; s < 8; ++s) {
            const float a = s * kPi / 4 + f * 0.05f;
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
            const float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
            const float fall = std::max(0.0f, 1 - (u * u + v * v));
            const float n = Fbm(x * 0.012f, y * 0.012f, seed, 5);
            const float density = std::max(0.0f, (n - 0.42f) * 2.6f) * fall;
            if (density <= 0) {
                continue;
            }
            const float shade = 0.82f + 0.18f * (1 - (y + 0.5f) / h);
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
    items.Outline(1.0f, Hex(0xFF20202C));
    data.AddPicture("item.bmp", Keyed(items), Encoding::Bmp24);

    Canvas filter(256, 256);
    filter.Clear(kWhite);
    data.AddPicture("filter.bmp", GreyMask(filter), Encoding::GdfLzss8, Pack::Cg2);

    data.AddPicture("burst01.bmp", BurstSheet().ToPicture(), Encoding::Bmp32);
    Canvas focus(64, 64);
    for (int s = 0; s < 16; ++s) {
        const float a = s * kPi / 8;
        focus.Line(32 + std::cos(a) * 12, 32 + std::sin(a) * 12, 32 + std::cos(a) * 31, 32 + std::sin(a) * 31, 1.5f,
                   WithAlpha(kWhite, 0.8f));
    }
    data.AddPicture("focusline.bmp", focus.ToPicture(), Encoding::Bmp32);
    Canvas particle(32, 32);
    particle.Glow(16, 16, 16, kWhite, 2.0f);
    data.AddPicture("particle01.bmp", GreyMask(particle), Encoding::Bmp8);

    data.AddPicture("cloud01.bmp", Cloud(500, 500, 101).ToPicture(), Encoding::GdfLzss32, Pack::Cg2);
    for (int i = 2; i <= 4; ++i) {
        data.AddPicture("cloud0" + std::to_string(i) + ".bmp", Cloud(452, 330, 100u + i).ToPicture(), Encoding::Bmp32);
    }
    MakeStageBackgrounds(data);
}

}  // namespace sorine::art
