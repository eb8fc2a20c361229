#include "tools/make_data/scenery.h"

#include <array>
#include <cmath>
#include <string>

#include "tools/make_data/art.h"

namespace sorine::art {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kWhite = Hex(0xFFFFFFFF);

float Ridge(float x, std::uint32_t seed, float scale) { return Fbm(x * scale, 0.5f, seed, 5); }

// How bright each stage's tile is drawn: the field is shown at full brightness under the
// bullets, which come in red, blue, green and gold with light cores; so every field stays dark
// and low in contrast, and its accents (veins, petals, cracks, inlay) are muted versions of
// those hues rather than bright ones.
constexpr std::array<float, 8> kTileBrightness = {0.8f, 0.8f, 0.9f, 0.9f, 0.7f, 0.85f, 1.0f, 1.0f};

// A tile that repeats every 256 pixels: `kind` picks the pattern of each stage.
Canvas Tile(int kind) {
    Canvas c(256, 256);
    const float k = 8.0f / 256;  // 8 lattice cells per tile at the first octave
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float n = TileFbm(x * k, y * k, 40u + kind, 8, 5);
            const float m = TileFbm(x * k * 2, y * k * 2, 90u + kind, 16, 3);
            Rgba col;
            switch (kind) {
                case 0: {  // embers: dark rock with glowing cracks
                    const float crack = 1 - std::min(1.0f, std::fabs(n - 0.5f) * 18);
                    col = Mix(Mix(Hex(0xFF1E0F0E), Hex(0xFF341A14), m), Hex(0xFF8A3A22), crack * 0.45f);
                    break;
                }
                case 1: {  // garden: grass with blossoms
                    col = Mix(Hex(0xFF16321C), Hex(0xFF2C4E2C), n);
                    if (m > 0.74f) {
                        col = Mix(col, Hex(0xFF6A4656), std::min(0.7f, (m - 0.74f) * 10));
                    }
                    break;
                }
                case 2:  // forest canopy
                    col = Mix(Hex(0xFF0A1412), Hex(0xFF1E2E26), std::pow(n, 1.3f));
                    col = Mix(col, Hex(0xFF2E3C2A), std::max(0.0f, m - 0.6f) * 2);
                    break;
                case 3: {  // ice with cracks
                    const float crack = 1 - std::min(1.0f, std::fabs(m - 0.5f) * 25);
                    col = Mix(Mix(Hex(0xFF121A28), Hex(0xFF233246), n), Hex(0xFF5E7088), crack * 0.35f);
                    break;
                }
                case 4: {  // castle floor: stone slabs of 64 pixels
                    const int bx = x % 64, by = y % 64;
                    const float edge = (bx < 2 || by < 2) ? 0.55f : 1.0f;
                    col = Scale(Mix(Hex(0xFF363440), Hex(0xFF54505E), n), edge * (0.9f + 0.2f * m));
                    break;
                }
                case 5: {  // sanctum: marble with gold inlay
                    const int bx = x % 128, by = y % 128;
                    const bool inlay = std::abs(bx - by) < 2 || std::abs(bx + by - 127) < 2;
                    col = Mix(Hex(0xFF241E1A), Hex(0xFF3C342C), n);
                    if (inlay) {
                        col = Hex(0xFF564228);
                    }
                    break;
                }
                case 6:  // library of the veil: dusky violet with faint script
                    col = Mix(Hex(0xFF1E1630), Hex(0xFF3E2C5A), n);
                    if ((y % 32) < 2 && m > 0.45f) {
                        col = Mix(col, Hex(0xFFB090E0), 0.25f);
                    }
                    break;
                default:  // stars
                    col = Mix(Hex(0xFF060A22), Hex(0xFF1A1448), n * 0.8f);
                    break;
            }
            col = Scale(col, kTileBrightness[static_cast<std::size_t>(kind)]);
            col.a = 1;
            c.Set(x, y, col);
        }
    }
    if (kind == 7 || kind == 6) {
        // Faint, so that no speck passes for a bullet.
        const float dust = kind == 6 ? 0.3f : 0.5f;
        for (int i = 0; i < 60; ++i) {
            const float sx = std::fmod(i * 73.13f, 256.0f), sy = std::fmod(i * 151.7f, 256.0f);
            const float r = 1.0f + (i % 4) * 0.6f;
            // Drawn at the wrapped positions too, so the tile stays seamless.
            for (int ox = -1; ox <= 1; ++ox) {
                for (int oy = -1; oy <= 1; ++oy) {
                    c.Glow(sx + ox * 256, sy + oy * 256, r * 3, WithAlpha(kWhite, dust), 2.0f);
                }
            }
        }
    }
    return c;
}

const char* const kTileNames[8] = {"bg_ember.bmp", "bg_garden.bmp", "bg_forest.bmp", "bg_ice.bmp",
                                   "bg_castle.bmp", "bg_sanctum.bmp", "bg_library.bmp", "bg_stars.bmp"};
const char* const kEmblemNames[8] = {"emblem_odra.bmp",   "emblem_pirelle.bmp",  "emblem_morkel.bmp",
                                     "emblem_talvenna.bmp", "emblem_knights.bmp", "emblem_aldwenby.bmp",
                                     "emblem_tome.bmp",   "emblem_sefa.bmp"};
const std::uint32_t kEmblemColours[8] = {0xFFFF8040, 0xFFFF70B0, 0xFFA070FF, 0xFF60C8FF,
                                         0xFFC0C8E0, 0xFFFFD060, 0xFFD080FF, 0xFF70FFC0};

}  // namespace

Landscape StageLandscape(int stage) {
    switch (stage) {
        case 0: return {Hex(0xFF3A1A3A), Hex(0xFFFF9A50), Hex(0xFFFFD080), 560, 380, 160, Hex(0xFF6A2A30), Hex(0xFF2A1018), 0.0f, 1};
        case 1: return {Hex(0xFF7AB8F0), Hex(0xFFFFE0EC), Hex(0xFFFFFFF0), 200, 120, 110, Hex(0xFF7AA070), Hex(0xFF3A6A40), 0.0f, 2};
        case 2: return {Hex(0xFF0A1A20), Hex(0xFF3A6A50), Hex(0xFFC0FF90), 620, 140, 70, Hex(0xFF1E3A2C), Hex(0xFF0A1A12), 0.3f, 3};
        case 3: return {Hex(0xFF2A5A9A), Hex(0xFFD8F0FF), Hex(0xFFFFFFFF), 400, 160, 90, Hex(0xFF8AB0D8), Hex(0xFF4A70A0), 0.0f, 4};
        case 4: return {Hex(0xFF1A1A2E), Hex(0xFF6A5A7A), Hex(0xFFE0E0FF), 150, 110, 60, Hex(0xFF3A3448), Hex(0xFF1A1624), 0.6f, 5};
        case 5: return {Hex(0xFFFFE8B0), Hex(0xFFFFFFF4), Hex(0xFFFFF0C0), 400, 90, 200, Hex(0xFFE0C890), Hex(0xFFB89A60), 0.0f, 6};
        case 6: return {Hex(0xFF140C24), Hex(0xFF4A2A6A), Hex(0xFFD0A0FF), 400, 260, 130, Hex(0xFF2A1A40), Hex(0xFF140A20), 0.8f, 7};
        default: return {Hex(0xFF04061A), Hex(0xFF24205A), Hex(0xFFB0FFE0), 600, 120, 80, Hex(0xFF141440), Hex(0xFF080A20), 1.0f, 8};
    }
}

void DrawLandscape(Canvas& c, const Landscape& l) {
    const int w = c.width(), h = c.height();
    c.Fill(VGradient(0, h * 0.75f, l.sky_top, l.sky_bottom));
    if (l.stars > 0) {
        for (int i = 0; i < 220; ++i) {
            const float x = std::fmod(i * 97.31f, static_cast<float>(w)), y = std::fmod(i * 57.77f, h * 0.7f);
            c.Glow(x, y, 1.5f + (i % 5) * 0.7f, WithAlpha(kWhite, l.stars * (0.4f + 0.15f * (i % 4))), 2.0f, true);
        }
    }
    c.Glow(l.glow_x, l.glow_y, l.glow_r * 2.2f, WithAlpha(l.glow, 0.45f), 1.8f, true);
    c.Disc(l.glow_x, l.glow_y, l.glow_r * 0.35f, WithAlpha(Mix(l.glow, kWhite, 0.5f), 0.9f));
    // Drifting cloud bands.
    for (int y = 0; y < h * 0.7f; ++y) {
        for (int x = 0; x < w; ++x) {
            const float n = Fbm(x * 0.006f, y * 0.018f, l.seed * 7u, 5);
            const float d = std::max(0.0f, n - 0.55f) * 2.2f;
            if (d > 0) {
                c.Blend(x, y, Mix(l.sky_bottom, kWhite, 0.5f), d * 0.8f);
            }
        }
    }
    // Two ridges of hills.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgba col = layer == 0 ? l.far_hills : l.near_hills;
        const float base = h * (layer == 0 ? 0.62f : 0.78f);
        const float amp = h * (layer == 0 ? 0.22f : 0.16f);
        for (int x = 0; x < w; ++x) {
            const float top = base - Ridge(x + 0.5f, l.seed + layer * 13u, layer == 0 ? 0.004f : 0.008f) * amp;
            for (int y = static_cast<int>(top); y < h; ++y) {
                const float cov = y == static_cast<int>(top) ? 1 - (top - std::floor(top)) : 1.0f;
                c.Blend(x, y, Mix(col, Scale(col, 0.6f), (y - top) / (h - top + 1)), cov);
            }
        }
    }
}

void MakeStageBackgrounds(DataSet& data) {
    for (int i = 0; i < 8; ++i) {
        data.AddPicture(kTileNames[i], Tile(i).ToPicture(), i == 4 ? Encoding::GdfLzss24 : Encoding::Bmp24,
                        i == 4 ? Pack::Cg2 : Pack::Cg);
        // The emblem turns behind the boss fight at nearly twice its size: drawn half see-through
        // so the bullets stay in front.
        Canvas circle(512, 512);
        DrawMagicCircle(circle, 256, 256, 250, Scale(Hex(kEmblemColours[i]), 0.6f), 5 + i % 4, 200u + i);
        Canvas emblem(512, 512);
        emblem.Draw(circle, 0, 0, 0.3f);
        data.AddPicture(kEmblemNames[i], emblem.ToPicture(), Encoding::Bmp32);
    }
    for (int i = 1; i <= 7; ++i) {
        Canvas wall(800, 600);
        DrawLandscape(wall, StageLandscape(i));
        data.AddPicture("kabe0" + std::to_string(i) + ".bmp", wall.ToPicture(), i == 3 ? Encoding::Gdf24 : Encoding::Bmp24);
    }
}

}  // namespace sorine::art
