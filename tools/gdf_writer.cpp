/*
 * Builds a GDF file in memory: pixel bytes are gathered first, then the header, the palette if
 * there is one, and the raw or packed pixels go to out. The failing returns come before out is
 * cleared, so a refused picture leaves it as it was.
 */
#include "tools/gdf_writer.h"

#include "tools/lzss_encoder.h"
#include "tools/palette.h"

namespace sorine::tools {

bool EncodeGdf(const Picture& picture, int bits, bool compressed, Bytes& out) {
    if (bits != 8 && bits != 24 && bits != 32) {
        return false;
    }
    IndexedPicture indexed;
    if (bits == 8 && !IndexColours(picture, indexed)) {
        return false;
    }
    Bytes pixels;
    pixels.reserve(picture.pixels.size() * static_cast<std::size_t>(bits / 8));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t p = picture.pixels[i];
        if (bits == 8) {
            pixels.push_back(indexed.indices[i]);
            continue;
        }
        // Lowest byte first: 0x11223344 becomes 44 33 22, followed by 11 at 32 bits.
        pixels.push_back(static_cast<std::uint8_t>(p));
        pixels.push_back(static_cast<std::uint8_t>(p >> 8));
        pixels.push_back(static_cast<std::uint8_t>(p >> 16));
        if (bits == 32) {
            pixels.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    }
    out.clear();
    PutBytes(out, "GDF", 4);  // with its terminating zero
    PutU32(out, static_cast<std::uint32_t>(picture.width));
    PutU32(out, static_cast<std::uint32_t>(picture.height));
    PutU32(out, static_cast<std::uint32_t>(bits));
    PutU32(out, compressed ? 1u : 0u);
    PutU32(out, 0);
    if (bits == 8) {
        PutPalette(out, indexed.palette);
    }
    // Only the pixels are packed; header and palette stay plain ahead of them.
    if (compressed) {
        const Bytes packed = LzssEncode(pixels);
        PutBytes(out, packed.data(), packed.size());
    } else {
        PutBytes(out, pixels.data(), pixels.size());
    }
    return true;
}

}  // namespace sorine::tools
