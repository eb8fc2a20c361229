// The configuration tool's own build of the picture loader: BMP and GDF only, looked up as a
// loose file, then as an entry of cg.pak in the program folder (cg2.pak is not consulted).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/engine/image_codec.h"
#include "platform/win_types.h"
#include "setup/dialog_kit/picture_loader.h"

class CToolImageLoader : public IPictureLoader {
public:
    CToolImageLoader();

    // Room for two decoders; a third is not registered (false). Magics sit at offset 0.
    bool RegisterCodec(const char* extension, const char* magic, CImageCodec* codec);
    // Magic before extension; -1 when neither matches.
    int FindCodec(const std::string& extension, const BYTE* data, std::size_t size) const;
    bool LoadFile(const std::string& path) override;
    bool GetImageSize(int& width, int& height) override;
    bool Decode(DWORD* out, int out_width, int out_height, int out_bits) override;

private:
    struct CodecEntry {
        std::string extension;
        std::string magic;
        CImageCodec* codec = nullptr;
    };
    static constexpr int kMaxCodecs = 2;
    CImageCodec* Current() const;

    int codec_count_ = 0;
    std::array<CodecEntry, kMaxCodecs> codecs_;
    std::string extension_;
    std::vector<BYTE> file_;
    CBmpCodec bmp_;
    CGdfCodec gdf_;
};
