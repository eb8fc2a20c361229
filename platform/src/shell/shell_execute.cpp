// ShellExecuteA on posix_spawn: programs get an argument vector, addresses go to xdg-open.
// Nothing here ever passes through a shell, so no text of a path or an address can become a
// command.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/shellapi.h"
#include "platform/src/posix/host_path.h"
#include "platform/src/text_codec.h"

// Starts a local program or hands an address to the desktop, and reports the outcome as
// ShellExecuteA's integer-in-a-handle, where values above 32 mean success. The entry point refuses
// empty files and operations other than "open", then branches on the file's prefix. Both branches
// build an argument vector, start it through Spawn and turn its errno into a shell error code.
// Text arrives in CP932 and is converted to UTF-8 before it reaches the new process.
extern char** environ;

namespace sorine::platform {
namespace {

HINSTANCE Result(int value) {
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(value));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && AsciiCaseEqual(text.substr(0, prefix.size()), prefix);
}

bool IsAddress(std::string_view file) {
    return StartsWithNoCase(file, "http://") || StartsWithNoCase(file, "https://") ||
           StartsWithNoCase(file, "file:");
}

// Splits at spaces and tabs outside double quotes; the quotes themselves are dropped. For example,
// -f "a b" "" gives three arguments: -f, a b and an empty one. An unclosed quote runs to the end
// of the text. Working on CP932 bytes is fine, because the second byte of a two-byte character is
// never a space, tab or quote.
std::vector<std::string> SplitParameters(std::string_view parameters) {
    std::vector<std::string> out;
    std::string current;
    bool in_word = false;
    bool quoted = false;
    for (char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone already begins a word, which is how "" survives as an empty argument.
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) {
                out.push_back(current);
                current.clear();
                in_word = false;
            }
        } else {
            current += c;
            in_word = true;
        }
    }
    if (in_word) {
        out.push_back(current);
    }
    return out;
}

// An errno with no shell counterpart becomes 0, still in the failure range of 32 and below.
int ErrorFor(int error) {
    switch (error) {
    case ENOENT:
        return SE_ERR_FNF;
    case ENOTDIR:
        return SE_ERR_PNF;
    case EACCES:
    case EPERM:
    case ENOEXEC:
        return SE_ERR_ACCESSDENIED;
    case ENOMEM:
    case EAGAIN:
        return SE_ERR_OOM;
    default:
        return 0;
    }
}

// The started program is reaped when it ends, so it never lingers as a zombie while the tool
// keeps running.
void ReapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// 0 on success, else the errno of the failed start.
int Spawn(const std::string& program, bool search_path, const std::vector<std::string>& args,
          const std::string* directory) {
    // These pointers borrow the strings in args, which must stay alive and unchanged until the
    // spawn call returns.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (directory != nullptr) {
        // The directory change happens in the child only, so this process keeps its own working
        // directory.
        posix_spawn_file_actions_addchdir_np(&actions, directory->c_str());
    }
    pid_t pid = 0;
    const int error = search_path
                          ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                          : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) {
        // Only a successful start has a pid to wait for.
        ReapLater(pid);
    }
    return error;
}

HINSTANCE OpenAddress(std::string_view address) {
    const int error = Spawn("xdg-open", true, {"xdg-open", Cp932ToUtf8(address)}, nullptr);
    // Without xdg-open nothing on this desktop can open an address.
    if (error == ENOENT) {
        return Result(SE_ERR_NOASSOC);
    }
    return Result(error == 0 ? 42 : ErrorFor(error));
}

HINSTANCE StartProgram(std::string_view file, LPCSTR parameters, LPCSTR directory) {
    std::optional<std::string> program = ToHostPath(file);
    if (!program) {
        return Result(SE_ERR_PNF);
    }
    struct stat st;
    if (::stat(program->c_str(), &st) != 0) {
        // A file used as a folder in the middle of the path gives "path not found"; other stat
        // failures count as "file not found".
        return Result(errno == ENOTDIR ? SE_ERR_PNF : SE_ERR_FNF);
    }
    if (!S_ISREG(st.st_mode)) {
        return Result(SE_ERR_ACCESSDENIED);
    }
    std::optional<std::string> folder;
    if (directory != nullptr && *directory != '\0') {
        folder = ToHostPath(directory);
        struct stat dst;
        // Checked before the start, since a failed directory change in the child would come back
        // as an errno and be blamed on the program.
        if (!folder || ::stat(folder->c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) {
            return Result(SE_ERR_PNF);
        }
    }
    // By convention the first argument is the program's own path; the split parameters follow it.
    std::vector<std::string> args{*program};
    if (parameters != nullptr) {
        for (const std::string& p : SplitParameters(parameters)) {
            args.push_back(Cp932ToUtf8(p));
        }
    }
    const int error = Spawn(*program, false, args, folder ? &*folder : nullptr);
    return Result(error == 0 ? 42 : ErrorFor(error));
}

}  // namespace
}  // namespace sorine::platform

HINSTANCE ShellExecuteA(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int /*show*/) {
    using namespace sorine::platform;
    if (file == nullptr || *file == '\0') {
        return Result(SE_ERR_FNF);
    }
    // A null operation means the default one, treated here as "open".
    if (operation != nullptr && !AsciiCaseEqual(operation, "open")) {
        return Result(SE_ERR_NOASSOC);
    }
    if (IsAddress(file)) {
        return OpenAddress(file);
    }
    return StartProgram(file, parameters, directory);
}

namespace sorine {

std::string CommandLineFromArguments(int argc, const char* const* argv) {
    std::string line;
    // Starts at 1 to leave out the program name: {"tool", "-x", "1"} becomes "-x 1". Without
    // arguments the result is empty.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += platform::Utf8ToCp932(argv[i]);
    }
    return line;
}

}  // namespace sorine
