/*
 * Takes the program's folder from its module path once, at construction, and joins file names to
 * it.
 */
#include "game/engine/module_path.h"

#include <vector>

#include "game/engine/text_utils.h"
#include "platform/win32.h"

namespace {

std::string ModuleFileName() {
    // Grows the buffer until the whole path fits, so long install paths work.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A truncated path returns the full buffer size, so only a smaller count proves it fitted.
        if (n < buffer.size()) {
            return std::string(buffer.data(), n);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

CModulePath::CModulePath() {
    std::string path = ModuleFileName();
    std::size_t slash = sorine::FindLastBackslash(path);
    // Without a backslash the folder is empty, and Join then gives a path starting with one.
    folder_ = slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string CModulePath::Join(const std::string& name) const {
    if (!name.empty() && name[0] == '\\') {
        return folder_ + name;
    }
    return folder_ + "\\" + name;
}
