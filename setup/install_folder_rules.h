// The install folder dialog's rules without the dialog: the drive rows, the required-space
// line, picking a drive from the list, and the checks of the chosen folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DriveRow {
    std::string root;  // "C:\"
    std::uint64_t free_bytes = 0;
    std::string free_text;   // "%d MB" of the free space
    std::string after_text;  // "%d MB" left after installing, 0 when negative
};

// Fixed drives A to Z whose free space can be read, in letter order (at most 26).
std::vector<DriveRow> CollectDriveRows(std::uint64_t install_size);

// "必要空き容量　%.1f MB" below 1 GiB, else "必要空き容量　%.3f GB".
std::string RequiredSpaceText(std::uint64_t install_size);

// Everything up to and including the first backslash becomes `root`; without a backslash the
// root goes in front.
std::string ReplaceDrive(const std::string& text, const std::string& root);

enum class FolderCheck { kOk, kTooShort, kNotFixed, kNoFreeSpace, kTooLittleSpace, kMissing };

// The checks before the existence of the folder is asked about, in the dialog's order.
FolderCheck CheckInstallFolder(const std::string& text, std::uint64_t install_size);
// The message of a failed check (caption "エラー").
const char* FolderCheckMessage(FolderCheck check);
