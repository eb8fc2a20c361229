// Shared helpers of the sample-data tests: the generated output folder as the program folder,
// pictures decoded through the game's image loader, and small readers of our archives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace sorine::datatest {

// build/out, where the build writes the programs and the sample data.
std::string OutDir();
// Points the program folder at OutDir() for the lifetime of the object.
class ProgramFolderAtOutput {
public:
    ProgramFolderAtOutput();
    ~ProgramFolderAtOutput();
};

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
    DWORD at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Through CImageLoader: loose file, then cg2.pak, then cg.pak.
Decoded LoadPicture(const std::string& name);

std::vector<std::uint8_t> ReadFile(const std::string& path);

// senario.pak: name and bytes of every script, in the archive's order.
struct Script {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
std::vector<Script> ReadScenarioPack(const std::vector<std::uint8_t>& pak);
// The picture names that the script's G and F commands load, and its last command letter.
std::vector<std::string> ScriptPictures(const std::vector<std::uint8_t>& script, char& last_command);

}  // namespace sorine::datatest
