// Copies one file at a time in chunks of at most 1 MiB, so the progress dialog stays
// responsive. The copy keeps the source's permission bits (programs stay runnable).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CFileCopier {
public:
    static constexpr DWORD kChunk = 0x100000;

    CFileCopier();
    ~CFileCopier();
    CFileCopier(const CFileCopier&) = delete;
    CFileCopier& operator=(const CFileCopier&) = delete;

    // False when either file cannot be opened; nothing is left behind then. An empty source
    // makes an empty target and leaves nothing open.
    bool Open(const std::string& target, const std::string& source);
    // 0 no file open; 1 a chunk was copied or the file just completed; -1 a read or write
    // failed: the partial target is removed and the file closed.
    int CopyChunk();

    bool IsOpen() const { return open_; }
    std::uint64_t Total() const { return total_; }
    const std::string& Target() const { return target_path_; }

private:
    void CloseBoth();

    std::uint64_t total_ = 0;
    HANDLE target_;
    HANDLE source_;
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
    std::vector<BYTE> buffer_;
    bool open_ = false;
    std::string target_path_;
};
