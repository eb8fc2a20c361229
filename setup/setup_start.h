// The installer's start-up: the first start copies the program into a private temporary
// folder and restarts it there with "-S " and the folder it came from; the copy reads
// config.txt and runs the main dialog.
#pragma once

#include <string>

// The start-up boxes (no owner, caption "エラー").
extern const char* const kStartCopyFailedText;   // 0x0001, two blanks before the code
extern const char* const kStartTooShortText;     // 0x0002
extern const char* const kStartNoSwitchText;     // 0x0003
extern const char* const kStartNoFolderText;     // 0x0004

// Copies the running program's folder's setup.exe into GetPrivateTempPathA as setup.exe: any
// earlier copy is removed first and the new one made exclusively (never through a link); it
// keeps its execute bits.
bool CopySelfToTemp(std::string& out_path);

// The parameters the temporary copy is started with: "-S " and the program folder with its
// trailing backslash, quoted so that blanks in it survive the argument vector.
std::string RestartParameters(const std::string& program_folder);

// The folder of the running program, without a trailing backslash.
std::string ProgramFolder();

// WinMain's steps; returns 0 in every case. `run_main_dialog` is the last step (the dialog
// program passes its main dialog; tests pass their own).
int SetupWinMain(const char* command_line, int (*run_main_dialog)());
