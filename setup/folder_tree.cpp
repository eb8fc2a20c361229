/*
 * Creates the missing folders of a path from the outermost inwards. It tests each prefix by
 * entering it, so the process's current directory moves along.
 */
#include "setup/folder_tree.h"

#include "platform/win32.h"
#include "setup/setup_config.h"

bool CreateFolderTree(const std::string& path, std::vector<std::string>* made) {
    std::vector<std::size_t> ends;  // prefix lengths that end just after a backslash
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (setup::IsSjisLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            ++i;
        } else if (path[i] == '\\') {
            ends.push_back(i + 1);
        }
    }
    if (ends.empty() || ends.back() != path.size()) {
        ends.push_back(path.size());
    }
    std::size_t first_missing = 0;
    while (first_missing < ends.size() &&
           SetCurrentDirectoryA(path.substr(0, ends[first_missing]).c_str()) != FALSE) {
        ++first_missing;
    }
    for (std::size_t k = first_missing; k < ends.size(); ++k) {
        const std::string prefix = path.substr(0, ends[k]);
        if (CreateDirectoryA(prefix.c_str(), nullptr) == FALSE || SetCurrentDirectoryA(prefix.c_str()) == FALSE) {
            return false;
        }
        if (made != nullptr) {
            // Holds only folders created here, outermost first; after a failure the earlier
            // entries remain.
            made->push_back(prefix);
        }
    }
    return true;
}
