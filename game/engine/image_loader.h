// Reads one picture file (loose in the program folder, else from cg2.pak, else from cg.pak)
// and decodes it to 32-bit ARGB with the decoder its first bytes or its extension pick.
// Calling order: LoadFile, GetImageSize, Decode into width x height pixels with 32 bits.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/engine/image_codec.h"
#include "platform/win_types.h"

class CImageLoader {
public:
    CImageLoader();

    // At most 12 decoders; a thirteenth is not registered (false).
    bool RegisterCodec(const char* extension, const char* magic, DWORD magic_offset, CImageCodec* codec);
    // Magic before extension; -1 when neither matches.
    int FindCodec(const std::string& extension, const BYTE* data, DWORD size) const;
    bool LoadFile(std::string path);
    bool GetImageSize(int& width, int& height);
    bool Decode(DWORD* out, int out_width, int out_height, int out_bits);

    const std::string& Extension() const { return extension_; }

private:
    struct CodecEntry {
        std::string extension;
        std::string magic;
        DWORD magic_offset = 0;
        CImageCodec* codec = nullptr;
    };
    static constexpr int kMaxCodecs = 12;

    int codec_count_ = 0;
    std::array<CodecEntry, kMaxCodecs> codecs_;
    std::string extension_;
    std::vector<BYTE> file_;
    CBmpCodec bmp_;
    CGdfCodec gdf_;
};
