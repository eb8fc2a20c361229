/*
 * Fills a CStageScript from the two stage files in the program folder, going through the parsers
 * in the sorine namespace. LoadPack wraps the open file as a byte stream and lets the pack parser
 * pull from it, while LoadText pushes chunks into the line reader. Both collect events in a local
 * list and move them to events_ only at the end, so a failed load leaves events_ untouched.
 */
#include "game/play/stage_script.h"

#include "game/engine/module_path.h"
#include "game/play/stage_script_format.h"
#include "platform/win32.h"

namespace {

// An open file of the program folder, closed when it goes.
class ProgramFile {
public:
    explicit ProgramFile(const char* name)
        : handle_(CreateFileA(CModulePath().Join(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~ProgramFile() {
        if (IsOpen()) {
            CloseHandle(handle_);
        }
    }
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return handle_; }
    // Up to n bytes; 0 at the end of the file or on an error.
    DWORD ReadSome(void* out, DWORD n) {
        DWORD got = 0;
        if (!ReadFile(handle_, out, n, &got, nullptr)) {
            return 0;
        }
        return got;
    }

private:
    HANDLE handle_;
};

class FileSource : public sorine::StageByteSource {
public:
    explicit FileSource(ProgramFile& file) : file_(file) {
        DWORD high = 0;
        DWORD low = GetFileSize(file.Handle(), &high);
        size_ = low == INVALID_FILE_SIZE ? 0 : (static_cast<std::uint64_t>(high) << 32 | low);
    }
    bool Read(void* out, std::size_t n) override {
        auto* p = static_cast<std::uint8_t*>(out);
        while (n > 0) {
            // ReadFile counts in a DWORD, so a large request is cut into pieces: 100000 bytes go
            // as 65536 and then 34464. A short read just continues the loop.
            DWORD got = file_.ReadSome(p, static_cast<DWORD>(n < 65536 ? n : 65536));
            if (got == 0) {
                return false;
            }
            p += got;
            n -= got;
            pos_ += got;
        }
        return true;
    }
    bool Skip(std::uint64_t n) override {
        // Moving the file pointer past the end is not an error for Windows, so a truncated pack
        // has to be caught here. Comparing with the remainder avoids overflow in pos_ + n.
        if (n > size_ - pos_) {
            return false;
        }
        pos_ += n;
        LONG high = static_cast<LONG>(pos_ >> 32);
        DWORD low = SetFilePointer(file_.Handle(), static_cast<LONG>(pos_ & 0xFFFFFFFFu), &high,
                                   FILE_BEGIN);
        // The failure value is also a possible low half of a good position, so only the last error
        // tells them apart.
        return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
    }

private:
    ProgramFile& file_;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
};

} // namespace

bool CStageScript::Load(const std::string& name) {
    return name.empty() ? LoadText() : LoadPack(name);
}

bool CStageScript::LoadPack(const std::string& name) {
    ProgramFile file("stage.pak");
    if (!file.IsOpen()) {
        return false;
    }
    FileSource source(file);
    sorine::StageEventList loaded;
    if (!sorine::ReadStagePackEntry(source, name, loaded)) {
        return false;
    }
    for (auto& e : loaded) {
        events_.push_back(std::move(e));
    }
    return true;
}

bool CStageScript::LoadText() {
    ProgramFile file("stage.bin");
    if (!file.IsOpen()) {
        return false;
    }
    sorine::StageEventList loaded;
    sorine::StageTextReader reader(loaded);
    char chunk[4096];
    while (DWORD got = file.ReadSome(chunk, sizeof chunk)) {
        reader.Feed(chunk, got);
    }
    // Must come before the events are moved, or a last line without a line break would be lost.
    reader.Finish();
    for (auto& e : loaded) {
        events_.push_back(std::move(e));
    }
    return true;
}
