// Making every missing folder of a path, as the folder dialog and the install script need.
#pragma once

#include <string>
#include <vector>

// Walks the prefixes of `path` that end at a backslash; the ones that cannot be entered are
// made, and so is the whole path. The current folder is left at the deepest folder. The
// folders made are appended to `made` (shallowest first) when given.
bool CreateFolderTree(const std::string& path, std::vector<std::string>* made = nullptr);
