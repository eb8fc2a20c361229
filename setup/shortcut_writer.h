// Writes one Start-menu shortcut through the shell link class.
#pragma once

#include <string>

#include "platform/shobjidl.h"

class CShortcutWriter {
public:
    CShortcutWriter() = default;
    ~CShortcutWriter() { Release(); }
    CShortcutWriter(const CShortcutWriter&) = delete;
    CShortcutWriter& operator=(const CShortcutWriter&) = delete;

    // The link to `target`, working in the target's folder, with `arguments`.
    bool Create(const std::string& target, const std::string& arguments);
    void Release();
    bool Save(const std::string& file, const std::string& target, const std::string& arguments);

private:
    IShellLinkA* link_ = nullptr;
    IPersistFile* file_ = nullptr;
    bool initialised_ = false;
};
