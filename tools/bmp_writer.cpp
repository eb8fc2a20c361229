/*
 * Writes a picture as an uncompressed BMP of 8, 24 or 32 bits: headers, a palette for 8 bits, then
 * the padded rows. Everything that can be refused is checked before the output is cleared, so a
 * false return leaves out as it was.
 */
#include "tools/bmp_writer.h"

#include "tools/palette.h"

namespace sorine::tools {

bool EncodeBmp(const Picture& picture, int bits, Bytes& out) {
    if (bits != 8 && bits != 24 && bits != 32) {
        return false;
    }
    IndexedPicture indexed;
    if (bits == 8 && !IndexColours(picture, indexed)) {
        return false;
    }
    const int w = picture.width;
    const int h = picture.height;
    // Rows are rounded up to 4 bytes: three 24-bit pixels take 9 and become 12.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(w) * bits / 8) + 3) & ~3u;
    const std::uint32_t header = bits == 8 ? 54 + 1024 : 54;
    const std::uint32_t image = stride * static_cast<std::uint32_t>(h);

    out.clear();
    out.push_back('B');
    out.push_back('M');
    PutU32(out, header + image);
    PutU32(out, 0);
    PutU32(out, header);
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(w));
    PutU32(out, static_cast<std::uint32_t>(h));
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(bits));
    PutU32(out, 0);  // uncompressed
    PutU32(out, image);
    PutU32(out, 2835);  // 72 dpi
    PutU32(out, 2835);
    // The palette counts as full even when fewer colours are used, matching the 1024 bytes in
    // header.
    PutU32(out, bits == 8 ? 256 : 0);
    PutU32(out, 0);
    if (bits == 8) {
        PutPalette(out, indexed.palette);
    }
    // A positive height means the bottom row is stored first.
    for (int y = h - 1; y >= 0; --y) {
        const std::size_t row_start = out.size();
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = picture.at(x, y);
            if (bits == 8) {
                // The indices run top-down without padding, so the row step is w and not stride.
                out.push_back(indexed.indices[static_cast<std::size_t>(y) * w + x]);
                continue;
            }
            // Low byte first gives blue, green, red: 0x80445566 becomes 66 55 44, then 80 with 32
            // bits.
            out.push_back(static_cast<std::uint8_t>(p));
            out.push_back(static_cast<std::uint8_t>(p >> 8));
            out.push_back(static_cast<std::uint8_t>(p >> 16));
            if (bits == 32) {
                out.push_back(static_cast<std::uint8_t>(p >> 24));
            }
        }
        out.resize(row_start + stride, 0);
    }
    return true;
}

}  // namespace sorine::tools
