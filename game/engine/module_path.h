// The folder of the running program: every file the game reads or writes is named through
// CModulePath::Join, never through the current directory.
#pragma once

#include <string>

class CModulePath {
public:
    CModulePath();

    // The folder, a backslash unless `name` starts with one, then `name`.
    std::string Join(const std::string& name) const;
    // Without the trailing backslash ("C:\Games\App").
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};
