// Reader of the pack archives (cg.pak, cg2.pak, sound.pak, setup.dat): finds one entry by file
// name, walking the entries from the first; the first name equal without regard to case wins.
// Folders in the requested name never matter ("bgm\TITLE.OGG" finds "title.ogg").
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

class CPackFile {
public:
    CPackFile() = default;
    explicit CPackFile(const std::string& archive_path) : path_(archive_path) {}

    void SetPath(const std::string& archive_path) { path_ = archive_path; }
    const std::string& Path() const { return path_; }

    // Reads the entry's bytes into `data` (resized to the entry's size). On failure `data` is
    // left as it was. Load traces each failure; LoadQuiet does not.
    bool Load(const std::string& name, std::vector<BYTE>& data) const;
    bool LoadQuiet(const std::string& name, std::vector<BYTE>& data) const;
    // Where the entry's data lies in the archive, without reading it.
    bool Locate(const std::string& name, DWORD& offset, DWORD& size) const;

private:
    enum class Action { kLoad, kLocate };
    bool Find(const std::string& name, Action action, bool traced, std::vector<BYTE>* data,
              DWORD* offset, DWORD* size) const;

    std::string path_;
};
