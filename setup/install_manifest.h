// What an install made, kept as the product key's value "InstallManifest", so that uninstall
// removes only that (and the files the three programs write beside themselves), never a
// folder tree named by a registry value.
#pragma once

#include <string>
#include <vector>

extern const char* const kManifestValue;

struct InstallManifest {
    std::string folder;                    // the install folder, ending with a backslash
    std::vector<std::string> made_above;   // folders made for the install folder, shallowest first
    std::vector<std::string> folders;      // made inside it, relative, shallowest first
    std::vector<std::string> files;        // written inside it, relative

    std::string Serialise() const;
    // False for a text that is not a manifest (no folder line).
    static bool Parse(const std::string& text, InstallManifest& out);
};

// The files the game and the configuration tool write beside themselves.
std::vector<std::string> ProgramWrittenFiles();

// A folder uninstall may remove things from: absolute, below a drive's root, not the home
// folder or one of its ancestors, an existing folder that is not a link.
bool IsRemovableInstallFolder(const std::string& path);

// Removes the manifest's files, the programs' own files, then the folders left empty (the
// install folder and the folders made above it included). Links are never followed nor
// removed. Returns what could not be removed (Windows-form paths); a refused or unrecorded
// folder is returned whole with nothing touched.
std::vector<std::string> RemoveInstalledFiles(const std::string& path, const InstallManifest* manifest);
