#include "game/engine/boot_log.h"

#include <cstdarg>
#include <mutex>
#include <string>

#include "game/engine/module_path.h"
#include "platform/win32.h"

namespace {

std::mutex g_mutex;
bool g_started = false;
std::string g_path;

}  // namespace

void WriteBootLog(const char* format, ...) {
    char line[1025];  // wvsprintfA writes at most 1024 characters and the NUL
    va_list args;
    va_start(args, format);
    wvsprintfA(line, format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_started) {
        g_started = true;
        g_path = CModulePath().Join("bootlog.txt");
        HANDLE h = CreateFileA(g_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
    // Opened and closed per line, so the log is complete on disk whenever the program stops.
    HANDLE h = CreateFileA(g_path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return;
    }
    SetFilePointer(h, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(h, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    WriteFile(h, "\r\n", 2, &written, nullptr);
    CloseHandle(h);
}

namespace sorine {

void RestartBootLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_started = false;
    g_path.clear();
}

}  // namespace sorine
