// Pack lookup: the archive under test, looked up by the name of its first entry, by names in
// other cases and folders, and by a name it lacks, through all three operations.
#include <cstring>
#include <string>
#include <vector>

#include "game/engine/pack_file.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorine::fuzz::WriteFile("test.pak", data, size);
    const CPackFile pack(sorine::fuzz::GamePath("test.pak"));
    std::string first;
    if (size >= 4 + 260) {
        const char* name = reinterpret_cast<const char*>(data + 4);
        first.assign(name, strnlen(name, 259));
    }
    std::vector<BYTE> bytes;
    DWORD offset = 0;
    DWORD length = 0;
    for (const std::string& name : {first, std::string("..\\foo\\TITLE.OGG"), std::string("bullet.bmp"),
                                    std::string("not-in-any-pack.bin")}) {
        pack.Load(name, bytes);
        pack.LoadQuiet(name, bytes);
        pack.Locate(name, offset, length);
    }
    return 0;
}
