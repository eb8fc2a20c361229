// Private to platform/src/sdl: a textured triangle fill for the software renderer's back
// buffer that gives exactly the pixels of SDL's own software triangle (same edge rules,
// same texel choice, same blending arithmetic), only row spans at a time instead of testing
// every pixel of the bounding box with two 64-bit divisions each.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace sorine::platform {

enum class FillBlend { kNone, kBlend, kAdd, kMod };

struct FillSurface {
    std::uint32_t* pixels;  // ARGB8888
    int pitch;              // in pixels
    int width;
    int height;
};

struct FillTexture {
    const std::uint32_t* pixels;  // ARGB8888
    int pitch;                    // in pixels
    int width;
    int height;
};

struct FillVertex {
    float x, y;  // in the renderer's coordinates (pixel centres at half coordinates)
    float u, v;
};

// A triangle made ready to fill: what its rows need, worked out once.
struct FillSetup {
    int x0, y0, x1, y1;          // the box to fill, clipped: columns [x0, x1), rows [y0, y1)
    std::int64_t row[3];         // edge values at the centre of pixel (x0, y0)
    std::int64_t step_x[3];      // and their steps to the next column
    std::int64_t step_y[3];      // and to the next row
    std::int64_t bias[3];        // 0 or -1: the top-left rule
    std::int64_t su0, su1, sv0, sv1;  // texel positions of the first two corners less the last's
    std::int64_t s2u_area, s2v_area;  // the last corner's texel position times the area
    std::int64_t area;
    std::uint32_t argb;
    FillBlend blend;
};

// False, having set nothing, for a triangle this fill does not take (the caller then lets
// SDL draw it); true when `setup` is ready, an empty box when there is nothing to fill.
bool PrepareTriangle(const FillSurface& target, const FillTexture& texture, const FillVertex (&corners)[3],
                     std::uint32_t argb, FillBlend blend, FillSetup& setup);

// Fills the rows [top, bottom) of a prepared triangle.
void FillRows(const FillSurface& target, const FillTexture& texture, const FillSetup& setup, int top, int bottom);

// Draws one triangle of one colour (ARGB) into `target`; false, having drawn nothing, for a
// triangle this fill does not take.
bool FillTriangle(const FillSurface& target, const FillTexture& texture, const FillVertex (&corners)[3],
                  std::uint32_t argb, FillBlend blend);

// The span loops: several pixels blended at once where the processor can, or one at a time
// (kept for other processors, and chosen by tests to check both).
void UseWideSpans(bool on);

#if defined(__SSE2__)
// x / 255 exactly for eight 16-bit lanes at once: x * 0x8081 >> 23.
inline __m128i DivideBy255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
#endif

// A run of prepared triangles drawn by several threads at once: the target is cut into
// bands of rows, and whoever takes a band fills every triangle of the run that reaches it, in
// order, within the band; every pixel is then written by one thread in the order one thread
// alone would write it. Bands small enough to stay in a core's cache help one thread too.
class FillBands {
public:
    static constexpr int kBandRows = 16;

    // `threads` in all, the caller's included.
    explicit FillBands(int threads);
    ~FillBands();
    FillBands(const FillBands&) = delete;
    FillBands& operator=(const FillBands&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }
    // Returns when every band is filled.
    void Fill(const FillSurface& target, const FillTexture& texture, const FillSetup* setups, std::size_t count);

private:
    void Work();
    void Drain();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::uint64_t job_ = 0;
    int pending_ = 0;
    bool stop_ = false;
    // The job, set before waking the workers.
    FillSurface target_{};
    FillTexture texture_{};
    const FillSetup* setups_ = nullptr;
    int top_ = 0;
    int bands_ = 0;
    std::vector<std::size_t> band_start_;
    std::vector<std::size_t> band_fill_;
    std::vector<std::uint32_t> band_members_;
    std::atomic<int> next_band_{0};
};

}  // namespace sorine::platform
