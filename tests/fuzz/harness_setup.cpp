// The installer's readers. SORINE_SETUP_PART 0: setup.dat as the installer opens it (config.txt
// read and checked, install.txt read); 1: a config.txt text; 2: an install.txt script run step
// by step from a source folder of two files into an install folder, both inside the harness's
// folder.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/win_user.h"
#include "setup/install_script.h"
#include "setup/setup_archive.h"
#include "setup/setup_config.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

namespace {
constexpr int kSteps = 2000;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorine::testing::ScriptMessageBoxes(IDOK);
    const std::uint8_t bytes[] = {'d', 'a', 't', 'a'};
    sorine::fuzz::WriteFile("src/game.bin", bytes, sizeof bytes);
    sorine::fuzz::WriteFile("src/sub/readme.txt", bytes, sizeof bytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetSetupConfig();
    SetSourceFolder(sorine::testing::WindowsPath(sorine::fuzz::Folder() + "/src"));
    const std::string text(reinterpret_cast<const char*>(data), size);
#if SORINE_SETUP_PART == 0
    sorine::fuzz::WriteFile("src/setup.dat", data, size);
    if (ReadSetupConfig()) {
        SetupUsable();
    }
    std::vector<BYTE> script;
    CSetupArchive(SourcePath("setup.dat")).ReadEntry("install.txt", script);
#elif SORINE_SETUP_PART == 1
    ParseSetupConfigText(text.c_str());
    SetupUsable();
#else
    std::error_code ignored;
    std::filesystem::remove_all(sorine::fuzz::Folder() + "/inst", ignored);
    std::filesystem::create_directories(sorine::fuzz::Folder() + "/inst", ignored);
    InstallerConfig().install_folder = sorine::testing::WindowsPath(sorine::fuzz::Folder() + "/inst") + "\\";
    CInstallScript install(text);
    for (int step = 0; step < kSteps && !install.Done(); ++step) {
        install.Step();
    }
#endif
    ResetSetupConfig();
    return 0;
}
