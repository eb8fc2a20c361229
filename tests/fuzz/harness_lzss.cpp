// LZSS from memory: the first two bytes give the output size (up to 64 KiB), the rest is the
// stream; decoded into a buffer of its own and into one the decoder allocates, and both held
// to the ring decoded byte by byte (a difference stops the run).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/engine/lzss.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/lzss_ring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int output_size = data[0] | data[1] << 8;
    const std::size_t out_size = static_cast<std::size_t>(output_size);
    std::vector<BYTE> expected(out_size);
    const int expected_result = sorine::testing::RingDecode(data + 2, size - 2, expected.data(), out_size);
    std::vector<BYTE> out(out_size, 0xAA);
    BYTE* target = out.data();
    const int result = LzssDecode(data + 2, size - 2, &target, output_size, false);
    if (result != (output_size == 0 ? 1 : expected_result) || out != expected) {
        std::abort();
    }
    BYTE* allocated = nullptr;
    const int allocated_result = LzssDecode(data + 2, size - 2, &allocated, output_size, true);
    if (allocated_result != result || allocated == nullptr ||
        (out_size > 0 && std::memcmp(allocated, expected.data(), out_size) != 0)) {
        std::abort();
    }
    delete[] allocated;
    return 0;
}
