// The installer's folder browser: the chosen folder, ending with a backslash.
#pragma once

#include <string>

#include "platform/shlobj.h"

class CFolderBrowser {
public:
    // False when nothing was chosen, the shell allocator is missing, or the folder is a
    // network path (it begins with a backslash).
    bool Browse(HWND owner);
    static int BrowseCallback(HWND window, UINT message, LPARAM lparam, LPARAM data);

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
