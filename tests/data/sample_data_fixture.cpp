/*
 * Gives the sample-data tests their common access to the generated output. ProgramFolderAtOutput
 * points the program folder there, and LoadPicture depends on it, because it joins names to the
 * module path before using the game's loader. The other readers work on bytes: ReadFile fetches a
 * whole file, ReadScenarioPack splits an archive into scripts, and ScriptPictures walks the
 * commands of one script.
 */
#include "tests/data/sample_data_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "game/engine/image_loader.h"
#include "game/engine/module_path.h"
#include "platform/testing.h"

namespace sorine::datatest {

std::string OutDir() { return SORINE_TEST_OUT_DIR; }

ProgramFolderAtOutput::ProgramFolderAtOutput() { sorine::testing::SetProgramFolder(OutDir()); }
ProgramFolderAtOutput::~ProgramFolderAtOutput() { sorine::testing::SetProgramFolder(""); }

Decoded LoadPicture(const std::string& name) {
    Decoded d;
    CImageLoader loader;
    // The conditions run in order, so the size is asked for only after a successful load. On
    // failure ok stays false and no pixels are allocated.
    if (!loader.LoadFile(CModulePath().Join(name)) || !loader.GetImageSize(d.width, d.height) || d.width <= 0 ||
        d.height <= 0) {
        return d;
    }
    d.pixels.assign(static_cast<std::size_t>(d.width) * d.height, 0);
    d.ok = loader.Decode(d.pixels.data(), d.width, d.height, 32);
    return d;
}

// In one read: the packs are tens of megabytes, too many for a byte-at-a-time copy under ASan.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg return the file's size. A missing file, an empty one and a
    // failed read all give an empty vector.
    const std::streamoff size = f ? static_cast<std::streamoff>(f.tellg()) : -1;
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        f.seekg(0);
        if (!f.read(reinterpret_cast<char*>(bytes.data()), size)) {
            bytes.clear();
        }
    }
    return bytes;
}

namespace {
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    if (at + 4 > b.size()) {
        return 0;
    }
    // Little-endian; the top byte is widened to unsigned first, so that a value of 0x80 or more is
    // not shifted into the sign bit of an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
}  // namespace

std::vector<Script> ReadScenarioPack(const std::vector<std::uint8_t>& pak) {
    std::vector<Script> scripts;
    const std::uint32_t count = U32(pak, 0);
    // Entries start at byte 8, each with a 4-byte size, a 260-byte name and the data. A first
    // entry of 100 bytes has its data at 272 and its successor at 372.
    std::size_t pos = 8;
    for (std::uint32_t i = 0; i < count && pos + 264 <= pak.size(); ++i) {
        const std::uint32_t size = U32(pak, pos);
        Script s;
        s.name = std::string(reinterpret_cast<const char*>(&pak[pos + 4]));
        if (pos + 264 + size > pak.size()) {
            break;
        }
        s.bytes.assign(pak.begin() + static_cast<long>(pos + 264), pak.begin() + static_cast<long>(pos + 264 + size));
        scripts.push_back(s);
        pos += 264 + size;
    }
    return scripts;
}

std::vector<std::string> ScriptPictures(const std::vector<std::uint8_t>& script, char& last_command) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    last_command = 0;
    while (pos < script.size()) {
        const char c = static_cast<char>(script[pos]);
        last_command = c;
        // Each case skips the command letter and its operands. G and F take 1 + 4 + 128 = 133
        // bytes; T with a length of 10 takes 5 + 10 + 1 = 16.
        switch (c) {
            case 'G':
            case 'F':
                if (pos + 133 > script.size()) {
                    return names;
                }
                names.emplace_back(reinterpret_cast<const char*>(&script[pos + 5]), strnlen(reinterpret_cast<const char*>(&script[pos + 5]), 128));
                pos += 133;
                break;
            case 'M': pos += 17; break;
            case 'D':
            case 'E': pos += 9; break;
            case 'T': pos += 5 + U32(script, pos + 1) + 1; break;
            default: pos += 1; break;
        }
    }
    return names;
}

}  // namespace sorine::datatest
