// The Windows shell's ShellExecuteA, as the two tools call it: starting a program (the game, the
// installer's own copy) and opening an address in the user's browser.
#pragma once

#include <string>

#include "platform/win_types.h"
#include "platform/win_user.h"

// Results of 32 or less are failures, as on Windows.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;

// `file` is either an address ("http:", "https:", "file:"), handed whole as one argument to
// xdg-open, or a program path in the Windows form ("X.exe" finds "X"), started directly with
// an argument vector (never through a shell) in `directory` (none: the current folder).
// `parameters` are split at blanks outside double quotes (the quotes are dropped, backslashes
// stay as they are) and handed over as UTF-8. The operation must be "open" or none; the show
// command is not used. The started program runs on its own; it is never waited for.
// Returns a value above 32 on success, else SE_ERR_*.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int show);

namespace sorine {

// The command line a program started by ShellExecuteA receives: its arguments (UTF-8) turned
// back into CP932 and joined with single blanks.
std::string CommandLineFromArguments(int argc, const char* const* argv);

}  // namespace sorine
