/*
 * Runs the shell's folder dialog and turns the chosen item into a path for Path(). While the
 * dialog is open, BrowseCallback shows the current selection in its status line. path_ changes
 * only when Browse returns true.
 */
#include "setup/dialog_kit/folder_browser.h"

namespace {

// The last character, read as CP932: a trail byte 0x5C is part of a character, not a
// separator.
bool EndsWithBackslash(const std::string& path) {
    bool last_is_backslash = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto b = static_cast<unsigned char>(path[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        last_is_backslash = !lead && b == '\\';
        // Skips the trail byte: a path ending in 0x83 0x5C yields false and still gets its
        // separator.
        if (lead) {
            ++i;
        }
    }
    return last_is_backslash;
}

}  // namespace

bool CFolderBrowser::Browse(HWND owner) {
    char display_name[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = display_name;
    info.lpszTitle = "インストール先パス";
    info.ulFlags = BIF_STATUSTEXT | BIF_VALIDATE;
    info.lpfn = &CFolderBrowser::BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);
    LPITEMIDLIST list = SHBrowseForFolderA(&info);
    if (list == nullptr) {
        return false;
    }
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)) || allocator == nullptr) {
        return false;
    }
    char path[MAX_PATH] = {};
    SHGetPathFromIDListA(list, path);
    // The id list comes from the shell's allocator and must be freed through it.
    allocator->Free(list);
    allocator->Release();
    std::string chosen = path;
    if (!EndsWithBackslash(chosen)) {
        chosen += '\\';
    }
    // An empty path became a lone backslash above, so a selection without a file system path is
    // turned down here too.
    if (chosen[0] == '\\') {
        return false;
    }
    path_ = chosen;
    return true;
}

int CFolderBrowser::BrowseCallback(HWND window, UINT message, LPARAM lparam, LPARAM) {
    switch (message) {
    case BFFM_SELCHANGED: {
        char path[MAX_PATH] = {};
        if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lparam), path) != FALSE) {
            SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
        }
        return 0;
    }
    case BFFM_VALIDATEFAILEDA:
        // Nonzero keeps the dialog open after an invalid name.
        return 1;
    default:
        return 0;
    }
}
