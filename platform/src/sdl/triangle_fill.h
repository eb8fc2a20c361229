// Private to platform/src/sdl: a textured triangle fill for the software renderer's back
// buffer that gives exactly the pixels of SDL's own software triangle (same edge rules,
// same texel choice, same blending arithmetic), only row spans at a time instead of testing
// every pixel of the bounding box with two 64-bit divisions each.
#pragma once

#include <cstdint>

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

// Draws one triangle of one colour (ARGB) into `target`; false, having drawn nothing, for a
// triangle this fill does not take (the caller then lets SDL draw it).
bool FillTriangle(const FillSurface& target, const FillTexture& texture, const FillVertex (&corners)[3],
                  std::uint32_t argb, FillBlend blend);

}  // namespace sorine::platform
