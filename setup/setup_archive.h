// The installer's reader of setup.dat (the pack container: a 32-bit count, then entries of a
// 260-byte name, a 32-bit size and the data). Every failure shows its coded error box.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

// Reader error codes, shown with "設定ファイルの読み込みに失敗しました".
enum SetupArchiveError : DWORD {
    SETUP_ERR_NO_PATH = 0x10,
    SETUP_ERR_OPEN = 0x11,
    SETUP_ERR_COUNT = 0x12,
    SETUP_ERR_NAME = 0x13,
    SETUP_ERR_SIZE = 0x14,
    SETUP_ERR_MEMORY = 0x15,
    SETUP_ERR_DATA = 0x16,
    SETUP_ERR_NOT_FOUND = 0x17,
    SETUP_ERR_CONFIG_MEMORY = 0x20,
};

class CSetupArchive {
public:
    CSetupArchive() = default;
    explicit CSetupArchive(const std::string& path) : path_(path) {}

    void SetPath(const std::string& path) { path_ = path; }
    const std::string& Path() const { return path_; }

    // The entry named by the text after the last backslash of `name`, found without regard to
    // case. Short reads count as failures; a size larger than what is left of the file is a
    // failed data read (0x16), found before anything is allocated.
    bool ReadEntry(const std::string& name, std::vector<BYTE>& data) const;

private:
    std::string path_;
};

// The installer's error box text for every setup.dat failure.
extern const char* const kSetupReadFailedText;
