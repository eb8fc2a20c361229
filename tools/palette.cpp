/*
 * Reduces a 32-bit picture to palette indices and writes the palette as four-byte entries.
 * IndexColours fills the palette in one pass, using a hash map to find colours already numbered.
 */
#include "tools/palette.h"

#include <unordered_map>

namespace sorine::tools {

bool IndexColours(const Picture& picture, IndexedPicture& out) {
    std::unordered_map<std::uint32_t, std::uint8_t> seen;
    std::size_t used = 0;
    out.palette.fill(0);
    out.indices.clear();
    out.indices.reserve(picture.pixels.size());
    for (std::uint32_t p : picture.pixels) {
        // Pixels that differ only in alpha, such as 0xFF102030 and 0x00102030, share one entry.
        const std::uint32_t rgb = p & 0xFFFFFFu;
        auto it = seen.find(rgb);
        if (it == seen.end()) {
            // Index 255 is the last that fits a byte, so the 257th distinct colour fails, leaving
            // `out` partly filled.
            if (used == 256) {
                return false;
            }
            out.palette[used] = rgb;
            it = seen.emplace(rgb, static_cast<std::uint8_t>(used)).first;
            ++used;
        }
        out.indices.push_back(it->second);
    }
    return true;
}

void PutPalette(Bytes& out, const std::array<std::uint32_t, 256>& palette) {
    for (std::uint32_t rgb : palette) {
        out.push_back(static_cast<std::uint8_t>(rgb));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        out.push_back(0);
    }
}

}  // namespace sorine::tools
