// Pictures through the image loader as a texture load uses it (BMP and GDF, plain or LZSS):
// the file under test, its size, then its pixels, also into a narrower and a wider buffer.
#include <vector>

#include "game/engine/image_loader.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

#ifndef SORINE_PICTURE_NAME
#define SORINE_PICTURE_NAME "test.bmp"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorine::fuzz::WriteFile(SORINE_PICTURE_NAME, data, size);
    CImageLoader loader;
    if (!loader.LoadFile(sorine::fuzz::GamePath(SORINE_PICTURE_NAME))) {
        return 0;
    }
    int width = 0;
    int height = 0;
    if (!loader.GetImageSize(width, height)) {
        return 0;
    }
    for (const int out_width : {width, width / 2 + 1, width + 3}) {
        std::vector<DWORD> pixels(static_cast<std::size_t>(out_width) * static_cast<std::size_t>(height));
        loader.Decode(pixels.data(), out_width, height, 32);
    }
    return 0;
}
