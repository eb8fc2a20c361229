// A sound through COggDecoder: part 0 of the input is the Ogg file, part 1 its .sli loop-point
// file (absent when empty); the first byte of part 2 says whether the file is loose or an entry
// of sound.pak. The whole length is read as an effect does, then requests of odd sizes run
// through the loop as streamed music does.
#include <algorithm>
#include <vector>

#include "game/engine/ogg_decoder.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"
#include "tools/pack_writer.h"

namespace {
constexpr std::size_t kMostPcm = 16u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using sorine::fuzz::Parts;
    const Parts parts(data, size);
    const std::string ogg = parts.Get(0);
    const std::string sli = parts.Get(1);
    const bool packed = !parts.Get(2).empty() && (parts.Get(2)[0] & 1) != 0;
    sorine::fuzz::RemoveFile("bgm/test.ogg");
    sorine::fuzz::RemoveFile("sound.pak");
    if (packed) {
        sorine::tools::PackWriter pack;
        pack.Add("other.ogg", std::string("not this one"));
        pack.Add("TEST.OGG", ogg);
        const sorine::tools::Bytes image = pack.Build();
        sorine::fuzz::WriteFile("sound.pak", image.data(), image.size());
    } else {
        sorine::fuzz::WriteFile("bgm/test.ogg", reinterpret_cast<const std::uint8_t*>(ogg.data()), ogg.size());
    }
    if (sli.empty()) {
        sorine::fuzz::RemoveFile("bgm/test.ogg.sli");
    } else {
        sorine::fuzz::WriteFile("bgm/test.ogg.sli", reinterpret_cast<const std::uint8_t*>(sli.data()), sli.size());
    }
    COggDecoder decoder;
    if (!decoder.Open(sorine::fuzz::GamePath("bgm\\test.ogg"))) {
        return 0;
    }
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(decoder.GetPcmLength()), kMostPcm);
    std::vector<std::uint8_t> pcm(std::max<std::size_t>(length, 1));
    decoder.ReadPcm(pcm.data(), static_cast<int>(length));
    // Music: past the loop end and around again, in requests that leave carries.
    std::size_t served = 0;
    for (int i = 0; served < std::min<std::size_t>(2 * length + 10000, kMostPcm); ++i) {
        const int request = (i % 3 == 0) ? 4099 : (i % 3 == 1 ? 7 : 30000);
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(request));
        decoder.ReadPcm(chunk.data(), request);
        served += static_cast<std::size_t>(request);
    }
    return 0;
}
