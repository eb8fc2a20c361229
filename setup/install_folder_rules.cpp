/*
 * Works out what the folder dialog shows and which folders it accepts, without touching a window.
 * Sizes come in as bytes and are compared in whole megabytes, so the rows and the space check
 * round alike. The check returns a code, which FolderCheckMessage turns into text; kMissing has no
 * text because the dialog asks a question instead.
 */
#include "setup/install_folder_rules.h"

#include <cstdio>

#include "platform/win32.h"
#include "setup/setup_config.h"

std::vector<DriveRow> CollectDriveRows(std::uint64_t install_size) {
    std::vector<DriveRow> rows;
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26 && rows.size() < 26; ++i) {
        // Bit 0 of the mask is drive A, bit 1 is B, and so on.
        if ((drives & (1u << i)) == 0) {
            continue;
        }
        const std::string root = std::string(1, static_cast<char>('A' + i)) + ":\\";
        ULARGE_INTEGER free_bytes{};
        // The type is tested first, so drives that are not fixed are never asked for their free
        // space.
        if (GetDriveTypeA(root.c_str()) != DRIVE_FIXED ||
            GetDiskFreeSpaceExA(root.c_str(), &free_bytes, nullptr, nullptr) == FALSE) {
            continue;
        }
        DriveRow row;
        row.root = root;
        row.free_bytes = free_bytes.QuadPart;
        const std::uint64_t free_mb = row.free_bytes >> 20;
        const std::uint64_t need_mb = install_size >> 20;
        char text[64];
        std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(free_mb));
        row.free_text = text;
        // The comparison keeps the unsigned subtraction from wrapping: 500 MB free with 700 needed
        // shows 0 MB.
        std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(free_mb > need_mb ? free_mb - need_mb : 0));
        row.after_text = text;
        rows.push_back(row);
    }
    return rows;
}

std::string RequiredSpaceText(std::uint64_t install_size) {
    char text[128];
    // Counting in KiB keeps the decimals: 1572864 bytes are 1536 KiB, shown as 1.5 MB.
    const double kib = static_cast<double>(install_size >> 10);
    if (install_size < 0x40000000ull) {
        std::snprintf(text, sizeof text, "必要空き容量　%.1f MB", kib / 1024);
    } else {
        std::snprintf(text, sizeof text, "必要空き容量　%.3f GB", kib / 1048576);
    }
    return text;
}

std::string ReplaceDrive(const std::string& text, const std::string& root) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The second byte of a Shift-JIS character can equal the backslash, so both bytes are
        // skipped together.
        if (setup::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == '\\') {
            return root + text.substr(i + 1);
        }
    }
    return root + text;
}

FolderCheck CheckInstallFolder(const std::string& text, std::uint64_t install_size) {
    // Three characters are the root, so "C:\" alone is refused and "C:\a" is the shortest text to
    // pass.
    if (text.size() < 4) {
        return FolderCheck::kTooShort;
    }
    const std::string root = text.substr(0, 3);
    if (GetDriveTypeA(root.c_str()) != DRIVE_FIXED) {
        return FolderCheck::kNotFixed;
    }
    ULARGE_INTEGER free_bytes{};
    if (GetDiskFreeSpaceExA(root.c_str(), &free_bytes, nullptr, nullptr) == FALSE) {
        return FolderCheck::kNoFreeSpace;
    }
    // An install of 120 MB needs at least 170 whole megabytes free.
    if ((free_bytes.QuadPart >> 20) < (install_size >> 20) + 50) {
        return FolderCheck::kTooLittleSpace;
    }
    const DWORD attributes = GetFileAttributesA(text.c_str());
    // A file with this name counts as missing too. As this test comes last, kMissing also means
    // that the drive and space checks passed.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return FolderCheck::kMissing;
    }
    return FolderCheck::kOk;
}

const char* FolderCheckMessage(FolderCheck check) {
    switch (check) {
    case FolderCheck::kTooShort: return "有効なパスではありません";
    case FolderCheck::kNotFixed: return "インストールできないドライブです";
    case FolderCheck::kNoFreeSpace: return "容量チェックに失敗しました";
    case FolderCheck::kTooLittleSpace:
        return "ドライブの空き容量が足りません。必要容量 + 50MB以上の空きを作ってください";
    default: return "";
    }
}
