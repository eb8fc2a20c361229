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
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sorine::platform {

enum class FillBlend : std::uint8_t { kNone, kBlend, kAdd, kMod };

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
    std::int32_t x0, y0, x1, y1;  // the box to fill, clipped: columns [x0, x1), rows [y0, y1)
    std::int64_t row[3];          // edge values at the centre of pixel (x0, y0)
    std::int32_t step_x[3];       // and their steps to the next column
    std::int32_t step_y[3];       // and to the next row
    std::int32_t limit_dq[3];     // step_y / |step_x|, floored, and its remainder: how far
    std::int32_t limit_dr[3];     // an edge's first or last column moves from row to row
    std::int32_t su0, su1, sv0, sv1;  // texel positions of the first two corners less the last's
    std::int32_t s2u_area, s2v_area;  // the last corner's texel position times the area
    std::int32_t area;
    std::uint32_t udr, vdr, step;     // texel walk of one pixel: remainders and whole offset
    std::uint32_t udr4, vdr4, step4;  // and of four
    std::uint32_t argb;
    std::int8_t bias[3];  // 0 or -1: the top-left rule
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

// The rows a prepared triangle fills, [top, bottom), kept apart from the setups so that
// sorting a run into bands reads little.
struct FillRowRange {
    std::int32_t top;
    std::int32_t bottom;
};

// A few threads for the fill, the caller's among them. A run of prepared triangles is drawn
// with the target cut into bands of rows: whoever takes a band fills every triangle of the
// run that reaches it, in order, within the band, so every pixel is written by one thread in
// the order one thread alone would write it. Bands small enough to stay in a core's cache
// help one thread too.
class FillBands {
public:
    static constexpr int kBandRows = 32;
    using Job = std::function<void(std::size_t, std::size_t)>;

    // `threads` in all, the caller's included.
    explicit FillBands(int threads);
    ~FillBands();
    FillBands(const FillBands&) = delete;
    FillBands& operator=(const FillBands&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }
    // Runs `work` over [begin, end) pieces of [0, count), `chunk` long, on every thread; returns
    // when all are done.
    void ForEach(std::size_t count, std::size_t chunk, const Job& work);
    // Returns when every band is filled. `rows` holds each setup's rows.
    void Fill(const FillSurface& target, const FillTexture& texture, const FillSetup* setups,
              const FillRowRange* rows, std::size_t count);

private:
    void Work();
    void Drain();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::atomic<std::uint64_t> job_{0};
    std::atomic<bool> open_{false};  // the job still hands out pieces
    std::atomic<int> active_{0};     // workers looking at the job
    std::atomic<bool> stop_{false};
    // The job, set before waking the workers.
    const Job* work_ = nullptr;
    std::size_t count_ = 0;
    std::size_t chunk_ = 1;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> finished_{0};
    std::vector<std::size_t> band_start_;
    std::vector<std::size_t> band_fill_;
    std::vector<std::uint32_t> band_members_;
};

}  // namespace sorine::platform
