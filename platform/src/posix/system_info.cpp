// The system report's version and memory figures, from uname, os-release and sysinfo.
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/src/text_codec.h"
#include "platform/win_kernel.h"

namespace {

// Fills Windows structures with the host's own figures: uname's release gives the version numbers,
// os-release the system's name, and sysinfo the memory. GetVersionExA carries the name in
// szCSDVersion, taken from OsName with its quotes removed, or "Linux" when no PRETTY_NAME line is
// found.
std::string OsName() {
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.compare(0, 12, "PRETTY_NAME=") == 0) {
            std::string value = line.substr(12);
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            return value;
        }
    }
    return "Linux";
}

}  // namespace

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
    // The caller must set the size field first; a smaller structure would be written past its end.
    if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    utsname name{};
    ::uname(&name);
    // "6.1.0-18-amd64": major, minor, build.
    DWORD parts[3] = {};
    const char* p = name.release;
    for (DWORD& part : parts) {
        char* end = nullptr;
        part = static_cast<DWORD>(std::strtoul(p, &end, 10));
        // Stops at the first number without a dot after it, leaving the rest 0: "6.8" gives 6, 8
        // and 0.
        if (end == p || *end != '.') {
            break;
        }
        p = end + 1;
    }
    info->dwMajorVersion = parts[0];
    info->dwMinorVersion = parts[1];
    info->dwBuildNumber = parts[2];
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::string text = sorine::platform::Utf8ToCp932(OsName());
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    // Copying at most one byte less than the field leaves a zero from memset as terminator.
    std::memcpy(info->szCSDVersion, text.data(),
                std::min(text.size(), sizeof info->szCSDVersion - 1));
    return TRUE;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    struct sysinfo si{};
    ::sysinfo(&si);
    const unsigned long long unit = si.mem_unit == 0 ? 1 : si.mem_unit;
    const unsigned long long total = si.totalram * unit;
    const unsigned long long free = (si.freeram + si.bufferram) * unit;
    status->dwLength = sizeof(MEMORYSTATUS);
    // Percentage in use, with the free share rounded down: 8 units in all and 3 free give 100 - 37
    // = 63. The test for 0 avoids a division by zero.
    status->dwMemoryLoad = total == 0 ? 0 : static_cast<DWORD>(100 - free * 100 / total);
    status->dwTotalPhys = total;
    status->dwAvailPhys = free;
    status->dwTotalPageFile = total + si.totalswap * unit;
    status->dwAvailPageFile = free + si.freeswap * unit;
    status->dwTotalVirtual = 0x7FFE0000u;  // the user address space of a 32-bit program
    status->dwAvailVirtual = 0x7FFE0000u;
}
