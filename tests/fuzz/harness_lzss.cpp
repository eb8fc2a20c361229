// LZSS from memory: the first two bytes give the output size (up to 64 KiB), the rest is the
// stream; decoded into a buffer of its own and into one the decoder allocates.
#include <vector>

#include "game/engine/lzss.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int output_size = data[0] | data[1] << 8;
    std::vector<BYTE> out(static_cast<std::size_t>(output_size));
    BYTE* target = out.data();
    LzssDecode(data + 2, size - 2, &target, output_size, false);
    BYTE* allocated = nullptr;
    if (LzssDecode(data + 2, size - 2, &allocated, output_size, true) >= 0 || allocated != nullptr) {
        delete[] allocated;
    }
    return 0;
}
