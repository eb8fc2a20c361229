/*
 * Copies a file step by step: Open prepares both handles and the size, then the caller repeats
 * CopyChunk until it returns 0 or -1. position_ restarts with each file, while total_ keeps adding
 * up the bytes of all files copied through the object.
 */
#include "setup/file_copier.h"

#include <algorithm>
#include <new>

#include "platform/win32.h"

CFileCopier::CFileCopier() : target_(INVALID_HANDLE_VALUE), source_(INVALID_HANDLE_VALUE) {
    try {
        buffer_.resize(kChunk);
    } catch (const std::bad_alloc&) {
        // An empty buffer marks the failed allocation; Open then returns false.
        buffer_.clear();
    }
}

CFileCopier::~CFileCopier() { CloseBoth(); }

void CFileCopier::CloseBoth() {
    if (target_ != INVALID_HANDLE_VALUE) {
        CloseHandle(target_);
    }
    if (source_ != INVALID_HANDLE_VALUE) {
        CloseHandle(source_);
    }
    target_ = source_ = INVALID_HANDLE_VALUE;
    open_ = false;
}

bool CFileCopier::Open(const std::string& target, const std::string& source) {
    CloseBoth();
    if (buffer_.empty()) {
        return false;
    }
    // The source first: a missing one must not leave an empty target behind, and the target
    // takes the source's permission bits through the template handle.
    source_ = CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (source_ == INVALID_HANDLE_VALUE) {
        return false;
    }
    target_ = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, source_);
    if (target_ == INVALID_HANDLE_VALUE) {
        CloseBoth();
        return false;
    }
    target_path_ = target;
    DWORD high = 0;
    const DWORD low = GetFileSize(source_, &high);
    size_ = (static_cast<std::uint64_t>(high) << 32) | low;
    position_ = 0;
    if (size_ == 0) {
        // IsOpen is false after this successful return, and CopyChunk gives 0.
        CloseBoth();
        return true;
    }
    open_ = true;
    return true;
}

int CFileCopier::CopyChunk() {
    if (!open_) {
        return 0;
    }
    // Completion takes a call of its own: a 1.5 MiB file needs two calls for data and a third that
    // closes it.
    if (position_ == size_) {
        CloseBoth();
        return 1;
    }
    const auto n = static_cast<DWORD>(std::min<std::uint64_t>(size_ - position_, kChunk));
    DWORD read = 0;
    DWORD written = 0;
    const bool ok = ReadFile(source_, buffer_.data(), n, &read, nullptr) != FALSE && read == n &&
                    WriteFile(target_, buffer_.data(), n, &written, nullptr) != FALSE && written == n;
    if (!ok) {
        // The target was opened without sharing, so it must be closed before it can be deleted.
        CloseBoth();
        DeleteFileA(target_path_.c_str());
        return -1;
    }
    total_ += n;
    position_ += n;
    return 1;
}
