// Colour indexing shared by the 8-bit BMP and GDF writers.
#pragma once

#include <array>

#include "tools/pack_writer.h"
#include "tools/picture.h"

namespace sorine::tools {

struct IndexedPicture {
    std::array<std::uint32_t, 256> palette{};  // 0x00RRGGBB
    std::vector<std::uint8_t> indices;          // one per pixel, rows top-down
};

// Colours (alpha dropped) in order of first appearance; false beyond 256 of them.
bool IndexColours(const Picture& picture, IndexedPicture& out);

// 256 entries of blue, green, red, 0.
void PutPalette(Bytes& out, const std::array<std::uint32_t, 256>& palette);

}  // namespace sorine::tools
