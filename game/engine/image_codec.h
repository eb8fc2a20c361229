// Picture decoders of the image loader: BMP (8-bit palette, 24- and 32-bit) and GDF, the
// system's own format whose pixels may be one LZSS stream. Both decode to 32-bit ARGB rows,
// top-down. Sizes the data cannot back are refused; pixels it cannot supply come out zero.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

class CImageCodec {
public:
    virtual ~CImageCodec() = default;
    // Called once per loaded file, before the other two; the size bounds every later read.
    virtual bool Open(const BYTE* data, DWORD size);
    virtual bool Close();
    virtual bool ReadHeader(const BYTE* data, int& width, int& height);
    virtual bool Decode(const BYTE* data, DWORD* out, int out_width, int out_height, int out_bits);

protected:
    DWORD file_size_ = 0;
};

class CBmpCodec : public CImageCodec {
public:
    bool Open(const BYTE* data, DWORD size) override;
    bool ReadHeader(const BYTE* data, int& width, int& height) override;
    bool Decode(const BYTE* data, DWORD* out, int out_width, int out_height, int out_bits) override;
};

class CGdfCodec : public CImageCodec {
public:
    bool ReadHeader(const BYTE* data, int& width, int& height) override;
    bool Decode(const BYTE* data, DWORD* out, int out_width, int out_height, int out_bits) override;
};

namespace sorine {

// Widths and heights whose pixel count, times 4 bytes, still fits a signed 32-bit count.
bool PictureSizeFits(long long width, long long height);
// The most bytes an LZSS stream of `input` bytes can decode to.
std::size_t LzssMaxOutput(std::size_t input);
// Whether `data_bytes` of pixel data (LZSS-packed or plain) can hold every pixel of the picture.
bool PixelsReachable(long long width, long long height, int bits, std::size_t data_bytes, bool lzss);

inline DWORD ReadLe32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}
inline WORD ReadLe16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

}  // namespace sorine
