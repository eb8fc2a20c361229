/*
 * Runs the installer in two passes told apart by the command line. An empty line copies the
 * program, starts the copy with the source folder as its parameter and ends; a line beginning with
 * the switch sets that folder, reads the settings and runs the dialog. Each rejected line shows
 * its own message box and ends the program with the same result, 0.
 */
#include "setup/setup_start.h"

#include <cstring>

#include "game/engine/text_utils.h"
#include "platform/objbase.h"
#include "platform/shellapi.h"
#include "platform/win32.h"
#include "setup/setup_config.h"

const char* const kStartCopyFailedText = "セットアップファイルの初期化に失敗しました  [Code:0x0001]";
const char* const kStartTooShortText = "セットアップファイルの初期化に失敗しました [Code:0x0002]";
const char* const kStartNoSwitchText = "セットアップファイルの初期化に失敗しました [Code:0x0003]";
const char* const kStartNoFolderText = "セットアップファイルの初期化に失敗しました [Code:0x0004]";

namespace {

void StartError(const char* text) { MessageBoxA(nullptr, text, "エラー", MB_ICONERROR); }

}  // namespace

std::string ProgramFolder() {
    char path[MAX_PATH * 4] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A result equal to the buffer size means the path was cut off; it is dropped, and the folder
    // comes out empty.
    std::string module(path, n < sizeof path ? n : 0);
    const std::size_t slash = sorine::FindLastBackslash(module);
    return slash == std::string::npos ? module : module.substr(0, slash);
}

bool CopySelfToTemp(std::string& out_path) {
    char folder[MAX_PATH] = {};
    const DWORD n = GetPrivateTempPathA(MAX_PATH, folder);
    // Zero is a failure, and MAX_PATH or more is the size that would have been needed, with
    // nothing usable in the buffer.
    if (n == 0 || n >= MAX_PATH) {
        return false;
    }
    std::string target(folder, n);
    if (target.back() != '\\') {
        target += '\\';
    }
    target += "setup.exe";
    // The folder is ours alone, so an earlier copy can simply go; the new one is then made
    // exclusively, which never writes through a link.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A read-only file cannot be deleted, hence the attribute change before it.
    DeleteFileA(target.c_str());
    if (CopyFileA(PathJoin(ProgramFolder(), "setup.exe").c_str(), target.c_str(), TRUE) == FALSE) {
        return false;
    }
    // CopyFileA carries the attributes over, so a read-only source would give a read-only copy.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    out_path = target;
    return true;
}

std::string RestartParameters(const std::string& program_folder) {
    const std::string folder = PathJoin(program_folder, "");
    // A folder holding a double quote cannot be quoted; blanks then stay single, as joined.
    if (folder.find('"') != std::string::npos) {
        return "-S " + folder;
    }
    return "-S \"" + folder + "\"";
}

int SetupWinMain(const char* command_line, int (*run_main_dialog)()) {
    const std::string line = command_line != nullptr ? command_line : "";
    if (line.empty()) {
        std::string copy;
        if (!CopySelfToTemp(copy)) {
            StartError(kStartCopyFailedText);
            return 0;
        }
        Sleep(100);
        ShellExecuteA(nullptr, "open", copy.c_str(), RestartParameters(ProgramFolder()).c_str(), nullptr, SW_SHOW);
        return 0;
    }
    // Switch, blank and one character of folder make four, the shortest line accepted.
    if (line.size() < 4) {
        StartError(kStartTooShortText);
        return 0;
    }
    if (line.compare(0, 3, "-S ") != 0) {
        StartError(kStartNoSwitchText);
        return 0;
    }
    const std::string rest = line.substr(3);
    if (rest.empty()) {
        StartError(kStartNoFolderText);
        return 0;
    }
    SetSourceFolder(rest);
    ReadSetupConfig();
    CoInitialize(nullptr);
    if (run_main_dialog != nullptr) {
        run_main_dialog();
    }
    CoUninitialize();
    return 0;
}
