/*
 * LoadFile reads the picture whole into file_ and keeps the extension beside it; GetImageSize and
 * Decode then work on that buffer without going back to the disk. LoadFile also passes the size to
 * the chosen decoder through Open, and the decoder bounds its later reads by it, so loading has to
 * come first. The decoder is looked up afresh at each step, with the same result as long as bytes,
 * extension and table are unchanged.
 */
#include "game/engine/image_loader.h"

#include <cstring>
#include <new>

#include "game/engine/module_path.h"
#include "game/engine/pack_file.h"
#include "game/engine/text_utils.h"
#include "platform/win_kernel.h"

namespace {

// Reads a loose file whole. False when it does not open; `opened` tells the two failures apart
// (an empty or unreadable loose file does not fall back to the archives).
bool ReadLooseFile(const std::string& path, std::vector<BYTE>& out, bool& opened) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    opened = file != INVALID_HANDLE_VALUE;
    if (!opened) {
        return false;
    }
    bool ok = false;
    const DWORD size = GetFileSize(file, nullptr);
    // INVALID_FILE_SIZE is the failure value of GetFileSize and must not reach resize as a length.
    if (size != 0 && size != INVALID_FILE_SIZE) {
        std::vector<BYTE> data;
        try {
            data.resize(size);
        } catch (const std::bad_alloc&) {
            // An empty buffer fails the size test below, so a failed allocation skips the read but
            // still reaches CloseHandle.
            data.clear();
        }
        DWORD read = 0;
        if (data.size() == size && ReadFile(file, data.data(), size, &read, nullptr) != FALSE && read == size) {
            out.swap(data);
            ok = true;
        }
    }
    CloseHandle(file);
    return ok;
}

// Archives are searched by bare name: bg\title.bmp becomes title.bmp, and a path without a
// backslash is used whole.
std::string LastComponent(const std::string& path) {
    const std::size_t slash = sorine::FindLastBackslash(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CImageLoader::CImageLoader() {
    // The table points at decoders that are members of this object, so its entries are valid only
    // while the loader lives.
    RegisterCodec("bmp", "BM", 0, &bmp_);
    RegisterCodec("gdf", "GDF", 0, &gdf_);
}

bool CImageLoader::RegisterCodec(const char* extension, const char* magic, DWORD magic_offset, CImageCodec* codec) {
    if (codec_count_ >= kMaxCodecs || codec == nullptr) {
        return false;
    }
    codecs_[codec_count_++] = CodecEntry{extension != nullptr ? extension : "", magic != nullptr ? magic : "",
                                        magic_offset, codec};
    return true;
}

int CImageLoader::FindCodec(const std::string& extension, const BYTE* data, DWORD size) const {
    for (int i = 0; i < codec_count_; ++i) {
        const CodecEntry& entry = codecs_[i];
        if (entry.magic.empty() || data == nullptr) {
            continue;
        }
        // The whole magic must lie inside the file before it is compared: "BM" at offset 0 ends at
        // 2, so a one-byte file is left to the extension pass. In both passes the entry registered
        // first wins.
        const std::size_t end = static_cast<std::size_t>(entry.magic_offset) + entry.magic.size();
        if (end <= size && std::memcmp(data + entry.magic_offset, entry.magic.data(), entry.magic.size()) == 0) {
            return i;
        }
    }
    for (int i = 0; i < codec_count_; ++i) {
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, codecs_[i].extension.c_str(), -1,
                           extension.c_str(), -1) == CSTR_EQUAL) {
            return i;
        }
    }
    return -1;
}

bool CImageLoader::LoadFile(std::string path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    extension_ = path.substr(dot + 1);
    bool opened = false;
    std::vector<BYTE> data;
    if (!ReadLooseFile(path, data, opened)) {
        if (opened) {
            // Dropping the previous picture makes later size and decode calls fail instead of
            // answering for it.
            file_.clear();
            return false;
        }
        const CModulePath folder;
        const std::string name = LastComponent(path);
        CPackFile pack(folder.Join("\\cg2.pak"));
        if (!pack.LoadQuiet(name, data)) {
            pack.SetPath(folder.Join("\\cg.pak"));
            if (!pack.Load(name, data)) {
                return false;
            }
        }
    }
    file_.swap(data);
    const int index = FindCodec(extension_, file_.data(), static_cast<DWORD>(file_.size()));
    if (index < 0) {
        return false;
    }
    return codecs_[index].codec->Open(file_.data(), static_cast<DWORD>(file_.size()));
}

bool CImageLoader::GetImageSize(int& width, int& height) {
    if (file_.empty()) {
        return false;
    }
    const int index = FindCodec(extension_, file_.data(), static_cast<DWORD>(file_.size()));
    return index >= 0 && codecs_[index].codec->ReadHeader(file_.data(), width, height);
}

// The buffer must hold out_width x out_height pixels, since rows are written out_width apart. True
// does not prove that pixels were written: both built-in decoders return it untouched for out_bits
// other than 32.
bool CImageLoader::Decode(DWORD* out, int out_width, int out_height, int out_bits) {
    if (file_.empty() || out == nullptr) {
        return false;
    }
    const int index = FindCodec(extension_, file_.data(), static_cast<DWORD>(file_.size()));
    return index >= 0 && codecs_[index].codec->Decode(file_.data(), out, out_width, out_height, out_bits);
}
