// The software renderer's own triangle fill against SDL's software triangles, pixel for
// pixel: random triangles over every blend mode and modulation, with one span loop or the
// other, one triangle at a time and in bands on several threads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/src/sdl/triangle_fill.h"

namespace sorine::platform {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Triangle {
    FillVertex corners[3];
    std::uint32_t argb;
    FillBlend blend;
};

SDL_BlendMode SdlMode(FillBlend blend) {
    switch (blend) {
    case FillBlend::kNone: return SDL_BLENDMODE_NONE;
    case FillBlend::kBlend: return SDL_BLENDMODE_BLEND;
    case FillBlend::kAdd: return SDL_BLENDMODE_ADD;
    case FillBlend::kMod: break;
    }
    return SDL_BLENDMODE_MOD;
}

// SDL's software renderer on a surface of its own, with one texture of random texels (a
// fifth fully transparent, a fifth opaque) and a random starting picture.
class TriangleFill : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kTexWidth,
                                     kTexHeight);
        ASSERT_NE(texture_, nullptr);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        std::vector<std::uint32_t> texels(kTexWidth * kTexHeight);
        for (std::uint32_t& t : texels) {
            t = Noise();
        }
        SDL_UpdateTexture(texture_, nullptr, texels.data(), kTexWidth * 4);
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(texture_, nullptr, &pixels, &pitch), 0);
        texels_ = FillTexture{static_cast<const std::uint32_t*>(pixels), pitch / 4, kTexWidth, kTexHeight};
        background_.resize(kWidth * kHeight);
        for (std::uint32_t& p : background_) {
            p = Noise();
        }
        ours_ = background_;
    }

    void TearDown() override {
        UseWideSpans(true);
        if (texture_ != nullptr) {
            SDL_UnlockTexture(texture_);
            SDL_DestroyTexture(texture_);
        }
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        SDL_FreeSurface(surface_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::uint32_t Noise() {
        std::uint32_t p = static_cast<std::uint32_t>(random_());
        const std::uint32_t kind = static_cast<std::uint32_t>(random_() % 5);
        if (kind == 0) {
            p &= 0x00FFFFFFu;
        } else if (kind == 1) {
            p |= 0xFF000000u;
        }
        return p;
    }

    float Coordinate(float low, float high) {
        // Whole and half coordinates now and then: the edge rules decide there.
        const float x = std::uniform_real_distribution<float>(low, high)(random_);
        switch (random_() % 4) {
        case 0: return std::floor(x);
        case 1: return std::floor(x) + 0.5f;
        default: return x;
        }
    }

    float TexelCoordinate() {
        switch (random_() % 6) {
        case 0: return 0.0f;
        case 1: return 1.0f;
        default: return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_);
        }
    }

    // Slanted (no edge along x or y, as the renderer hands this fill), of one colour.
    Triangle RandomTriangle(float reach) {
        static const FillBlend kBlends[] = {FillBlend::kNone, FillBlend::kBlend, FillBlend::kAdd, FillBlend::kMod};
        Triangle t{};
        for (;;) {
            const float cx = Coordinate(-20.0f, kWidth + 20.0f);
            const float cy = Coordinate(-20.0f, kHeight + 20.0f);
            for (FillVertex& v : t.corners) {
                v = FillVertex{cx + Coordinate(-reach, reach), cy + Coordinate(-reach, reach), TexelCoordinate(),
                               TexelCoordinate()};
            }
            const FillVertex* c = t.corners;
            if (c[0].x != c[1].x && c[1].x != c[2].x && c[2].x != c[0].x && c[0].y != c[1].y &&
                c[1].y != c[2].y && c[2].y != c[0].y) {
                break;
            }
        }
        const std::uint32_t colours[] = {0xFFFFFFFFu, static_cast<std::uint32_t>(random_()) | 0x00FFFFFFu,
                                         static_cast<std::uint32_t>(random_()),
                                         static_cast<std::uint32_t>(random_()) | 0xFF000000u};
        t.argb = colours[random_() % 4];
        t.blend = kBlends[random_() % 4];
        return t;
    }

    // SDL draws `t` into its surface, which starts as `before`.
    void SdlDraws(const Triangle& t) {
        SDL_SetTextureBlendMode(texture_, SdlMode(t.blend));
        const SDL_Color colour{static_cast<Uint8>(t.argb >> 16), static_cast<Uint8>(t.argb >> 8),
                               static_cast<Uint8>(t.argb), static_cast<Uint8>(t.argb >> 24)};
        const SDL_Color colours[3] = {colour, colour, colour};
        const int indices[3] = {0, 1, 2};
        const int stride = static_cast<int>(sizeof(FillVertex));
        SDL_RenderGeometryRaw(renderer_, texture_, &t.corners[0].x, stride, colours, sizeof(SDL_Color),
                              &t.corners[0].u, stride, 3, indices, 3, 4);
        SDL_RenderFlush(renderer_);
    }

    void SetSdlPixels(const std::vector<std::uint32_t>& pixels) {
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch, &pixels[y * kWidth],
                        kWidth * 4);
        }
    }

    std::vector<std::uint32_t> SdlPixels() const {
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(&pixels[y * kWidth], static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                        kWidth * 4);
        }
        return pixels;
    }

    FillSurface Ours() { return FillSurface{ours_.data(), kWidth, kWidth, kHeight}; }

    static constexpr int kTexWidth = 37;
    static constexpr int kTexHeight = 23;
    std::mt19937 random_{20261219};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    FillTexture texels_{};
    std::vector<std::uint32_t> background_;
    std::vector<std::uint32_t> ours_;
};

std::string FirstDifference(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& sdl) {
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] != sdl[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%zu, %zu): ours %08X, SDL %08X", i % kWidth, i / kWidth, ours[i], sdl[i]);
            return text;
        }
    }
    return {};
}

// Triangle after triangle onto the same picture, so each one blends over what the ones before
// left: small and large ones, reaching off the target, both span loops.
TEST_F(TriangleFill, EachTriangleGivesSdlsPixels) {
    const struct {
        float reach;
        int count;
    } kSizes[] = {{3.0f, 400}, {12.0f, 600}, {60.0f, 300}, {400.0f, 60}};
    for (const bool wide : {true, false}) {
        UseWideSpans(wide);
        ours_ = background_;
        SetSdlPixels(background_);
        int filled = 0;
        for (const auto& size : kSizes) {
            for (int i = 0; i < size.count; ++i) {
                const Triangle t = RandomTriangle(size.reach);
                const bool taken = FillTriangle(Ours(), texels_, t.corners, t.argb, t.blend);
                if (!taken) {
                    // Not ours to fill: SDL draws it on both pictures alike.
                    SdlDraws(t);
                    ours_ = SdlPixels();
                    continue;
                }
                ++filled;
                SdlDraws(t);
                const std::string difference = FirstDifference(ours_, SdlPixels());
                ASSERT_EQ(difference, "") << "wide " << wide << ", reach " << size.reach << ", triangle " << i
                                          << " argb " << std::hex << t.argb << " blend "
                                          << static_cast<int>(t.blend) << " corners " << t.corners[0].x << ","
                                          << t.corners[0].y << " " << t.corners[1].x << "," << t.corners[1].y << " "
                                          << t.corners[2].x << "," << t.corners[2].y;
            }
        }
        EXPECT_GT(filled, 1200);
    }
}

// Triangles far larger than the target (SDL takes those only with the last corner at texel
// 0): those whose area fits 31 bits are filled with SDL's pixels, with the four-lane walk or
// without; beyond, where SDL's pixels stop following its arithmetic, SDL draws them itself.
TEST_F(TriangleFill, HugeTrianglesGiveSdlsPixels) {
    const float kReaches[] = {3000.0f, 14000.0f, 40000.0f};
    for (const bool wide : {true, false}) {
        UseWideSpans(wide);
        int taken = 0;
        int left = 0;
        for (const float reach : kReaches) {
            ours_ = background_;
            SetSdlPixels(background_);
            for (int i = 0; i < 30; ++i) {
                Triangle t = RandomTriangle(reach);
                t.corners[2].u = 0.0f;
                t.corners[2].v = 0.0f;
                if (!FillTriangle(Ours(), texels_, t.corners, t.argb, t.blend)) {
                    ++left;
                    SdlDraws(t);
                    ours_ = SdlPixels();
                    continue;
                }
                ++taken;
                SdlDraws(t);
                ASSERT_EQ(FirstDifference(ours_, SdlPixels()), "") << "wide " << wide << ", reach " << reach << ", triangle " << i;
            }
        }
        EXPECT_GT(taken, 30);
        EXPECT_GT(left, 10);
    }
}

// A run of many triangles filled in bands by several threads is the picture SDL draws one
// triangle after another, however many threads share it.
TEST_F(TriangleFill, BandsOnSeveralThreadsGiveSdlsPixels) {
    std::vector<Triangle> run;
    for (int i = 0; i < 1500; ++i) {
        run.push_back(RandomTriangle(i % 50 == 0 ? 150.0f : 10.0f));
    }
    std::vector<FillSetup> setups;
    SetSdlPixels(background_);
    for (const Triangle& t : run) {
        FillSetup setup;
        if (PrepareTriangle(Ours(), texels_, t.corners, t.argb, t.blend, setup)) {
            setups.push_back(setup);
            SdlDraws(t);
        }
    }
    ASSERT_GT(setups.size(), 1000u);
    std::vector<FillRowRange> rows;
    for (const FillSetup& setup : setups) {
        rows.push_back(FillRowRange{setup.y0, setup.y1});
    }
    const std::vector<std::uint32_t> sdl = SdlPixels();
    for (const int threads : {1, 2, 5}) {
        FillBands bands(threads);
        for (int round = 0; round < 3; ++round) {
            ours_ = background_;
            bands.Fill(Ours(), texels_, setups.data(), rows.data(), setups.size());
            ASSERT_EQ(FirstDifference(ours_, sdl), "") << threads << " threads, round " << round;
        }
    }
}

// The four-pixel blending's division by 255, against the division itself over every 16-bit
// value (products of two bytes reach 65025).
TEST(DivideBy255, IsExactOverEveryProductOfTwoBytes) {
#if defined(__SSE2__)
    for (unsigned x = 0; x < 65536; x += 8) {
        alignas(16) std::uint16_t lanes[8];
        for (unsigned i = 0; i < 8; ++i) {
            lanes[i] = static_cast<std::uint16_t>(x + i);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                        DivideBy255(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes))));
        for (unsigned i = 0; i < 8; ++i) {
            ASSERT_EQ(lanes[i], (x + i) / 255) << x + i;
        }
    }
#endif
}

}  // namespace
}  // namespace sorine::platform
