#include "game/engine/image_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/engine/lzss.h"

namespace sorine {

bool PictureSizeFits(long long width, long long height) {
    return width > 0 && height > 0 && width <= INT32_MAX / 4 && height <= INT32_MAX / 4 &&
           width * height <= INT32_MAX / 4;
}

// The most bytes an LZSS stream of `input` bytes can produce: one flag byte and eight
// references of two bytes, each copying 18 bytes, is the densest the format gets.
std::size_t LzssMaxOutput(std::size_t input) {
    return (input / 17 + 1) * 8 * 18;
}

bool PixelsReachable(long long width, long long height, int bits, std::size_t data_bytes, bool lzss) {
    const long long bytes_per_pixel = bits >= 8 ? bits / 8 : 1;
    const long long needed = width * height * bytes_per_pixel;
    const std::size_t available = lzss ? LzssMaxOutput(data_bytes) : data_bytes;
    return needed <= static_cast<long long>(available);
}

}  // namespace sorine

using sorine::ReadLe16;
using sorine::ReadLe32;

namespace {

constexpr DWORD kBmpHeader = 54;
constexpr DWORD kBmpPaletteHeader = 54 + 1024;
constexpr DWORD kGdfHeader = 24;
constexpr DWORD kGdfPaletteHeader = 24 + 1024;

DWORD FromPalette(const BYTE* palette, BYTE index) {
    const BYTE* entry = palette + static_cast<std::size_t>(index) * 4;
    return 0xFF000000u | static_cast<DWORD>(entry[2]) << 16 | static_cast<DWORD>(entry[1]) << 8 | entry[0];
}

// One pixel of 8, 24 or 32 bits from `p`: palette index, B G R, or B G R A.
DWORD PixelAt(const BYTE* p, int bits, const BYTE* palette) {
    switch (bits) {
    case 8: return FromPalette(palette, p[0]);
    case 24: return 0xFF000000u | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[1]) << 8 | p[0];
    default: return static_cast<DWORD>(p[3]) << 24 | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[1]) << 8 | p[0];
    }
}

// Decodes one row of `columns` pixels from `row`, of which only `available` bytes exist.
void DecodeRow(const BYTE* row, std::size_t available, int bits, const BYTE* palette, DWORD* out, int columns) {
    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    for (int x = 0; x < columns; ++x) {
        const std::size_t offset = static_cast<std::size_t>(x) * bytes;
        out[x] = offset + bytes <= available ? PixelAt(row + offset, bits, palette) : 0;
    }
}

}  // namespace

bool CImageCodec::Open(const BYTE*, DWORD size) {
    file_size_ = size;
    return true;
}

bool CImageCodec::Close() { return true; }
bool CImageCodec::ReadHeader(const BYTE*, int&, int&) { return false; }
bool CImageCodec::Decode(const BYTE*, DWORD*, int, int, int) { return false; }

bool CBmpCodec::Open(const BYTE* data, DWORD size) { return CImageCodec::Open(data, size); }

bool CBmpCodec::ReadHeader(const BYTE* data, int& width, int& height) {
    if (file_size_ < kBmpHeader || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    const int w = static_cast<std::int32_t>(ReadLe32(data + 18));
    const int h = static_cast<std::int32_t>(ReadLe32(data + 22));
    const int bits = ReadLe16(data + 28);
    if (bits < 8 || !sorine::PictureSizeFits(w, h) || (bits == 8 && file_size_ < kBmpPaletteHeader)) {
        return false;
    }
    // Every pixel must come from the file: a header alone cannot make a loader allocate for it.
    const DWORD header = bits == 8 ? kBmpPaletteHeader : kBmpHeader;
    if (file_size_ < header || !sorine::PixelsReachable(w, h, bits, file_size_ - header, false)) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool CBmpCodec::Decode(const BYTE* data, DWORD* out, int out_width, int out_height, int out_bits) {
    if (out_bits != 32) {
        return true;
    }
    int width = 0;
    int height = 0;
    if (!ReadHeader(data, width, height)) {
        return false;
    }
    const int bits = ReadLe16(data + 28);
    if (bits != 8 && bits != 24 && bits != 32) {
        return true;  // accepted by the header check, but no pixels are decoded
    }
    const DWORD header = bits == 8 ? kBmpPaletteHeader : kBmpHeader;
    // The stride is whatever the file holds per row, padding included.
    const std::size_t stride = (file_size_ - header) / static_cast<DWORD>(height);
    const int rows = std::min(out_height, height);
    const int columns = std::min(out_width, width);
    for (int k = 0; k < rows; ++k) {
        const std::size_t row = header + static_cast<std::size_t>(height - 1 - k) * stride;
        DecodeRow(data + row, stride, bits, data + kBmpHeader,
                  out + static_cast<std::size_t>(k) * static_cast<std::size_t>(out_width), columns);
    }
    return true;
}

bool CGdfCodec::ReadHeader(const BYTE* data, int& width, int& height) {
    if (file_size_ < kGdfHeader || std::memcmp(data, "GDF\0", 4) != 0) {
        return false;
    }
    const int w = static_cast<std::int32_t>(ReadLe32(data + 4));
    const int h = static_cast<std::int32_t>(ReadLe32(data + 8));
    const DWORD bits = ReadLe32(data + 12);
    if ((bits != 8 && bits != 24 && bits != 32) || !sorine::PictureSizeFits(w, h) ||
        (bits == 8 && file_size_ < kGdfPaletteHeader)) {
        return false;
    }
    // Every pixel must be reachable from the data: plain by its size, packed by the most the
    // stream could expand to. A 34-byte file must not claim half a gigabyte.
    const DWORD header = bits == 8 ? kGdfPaletteHeader : kGdfHeader;
    const bool compressed = (ReadLe32(data + 16) & 1) != 0;
    if (!sorine::PixelsReachable(w, h, static_cast<int>(bits), file_size_ - header, compressed)) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool CGdfCodec::Decode(const BYTE* data, DWORD* out, int out_width, int out_height, int out_bits) {
    int width = 0;
    int height = 0;
    if (out_bits != 32 || !ReadHeader(data, width, height)) {
        return true;
    }
    const int bits = static_cast<int>(ReadLe32(data + 12));
    const bool compressed = (ReadLe32(data + 16) & 1) != 0;
    const DWORD header = bits == 8 ? kGdfPaletteHeader : kGdfHeader;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bits / 8);
    const std::size_t pixel_bytes = row_bytes * static_cast<std::size_t>(height);
    std::vector<BYTE> unpacked;
    const BYTE* pixels = data + header;
    std::size_t available = file_size_ - header;
    if (compressed) {
        unpacked.resize(pixel_bytes);
        BYTE* target = unpacked.data();
        LzssDecode(pixels, available, &target, static_cast<int>(pixel_bytes), false);
        pixels = unpacked.data();
        available = pixel_bytes;
    }
    const int rows = std::min(out_height, height);
    const int columns = std::min(out_width, width);
    for (int y = 0; y < rows; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * row_bytes;
        const std::size_t left = start < available ? available - start : 0;
        DecodeRow(pixels + (left > 0 ? start : 0), std::min(left, row_bytes), bits, data + kGdfHeader,
                  out + static_cast<std::size_t>(y) * static_cast<std::size_t>(out_width), columns);
    }
    return true;
}
