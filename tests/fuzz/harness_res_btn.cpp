// The configuration tool's res_btn.bmp: loaded into a canvas through the tool's own picture
// loader, as the key assignment dialog does (loose file first).
#include "config_tool/tool_image_loader.h"
#include "game/engine/module_path.h"
#include "setup/dialog_kit/dib_canvas.h"
#include "setup/dialog_kit/picture_loader.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CToolImageLoader loader;
    SetPictureLoader(&loader);
    sorine::fuzz::WriteFile("res_btn.bmp", data, size);
    CDibCanvas canvas;
    canvas.LoadPictureFromPack(nullptr, sorine::fuzz::GamePath("res_btn.bmp").c_str(), 0xFF000000u);
    SetPictureLoader(nullptr);
    return 0;
}
