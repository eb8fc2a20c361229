/*
 * Holds one picture's raw bytes and finds the decoder that fits them. LoadFile fills file_ and
 * extension_, and the size and decode calls look the decoder up again from those two fields, so
 * they answer false until a load has put bytes there. The decoders are members of the loader, and
 * the codec table keeps plain pointers to them.
 */
#include "config_tool/tool_image_loader.h"

#include <cstring>

#include "game/engine/module_path.h"
#include "game/engine/pack_file.h"
#include "platform/win32.h"

namespace {

enum class Loose { kRead, kMissing, kUnreadable };

// An empty or unreadable loose file does not fall back to the archive.
Loose ReadLooseFile(const std::string& path, std::vector<BYTE>& out) {
    // A failed open counts as missing whatever the cause, a sharing conflict included, and
    // LoadFile then turns to the archive.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Loose::kMissing;
    }
    Loose result = Loose::kUnreadable;
    const DWORD size = GetFileSize(file, nullptr);
    if (size != 0 && size != INVALID_FILE_SIZE) {
        // The bytes go into a local buffer first, so a short read leaves the caller's vector as it
        // was.
        std::vector<BYTE> data(size);
        DWORD read = 0;
        if (ReadFile(file, data.data(), size, &read, nullptr) != FALSE && read == size) {
            out.swap(data);
            result = Loose::kRead;
        }
    }
    CloseHandle(file);
    return result;
}

}  // namespace

CToolImageLoader::CToolImageLoader() {
    RegisterCodec("bmp", "BM", &bmp_);
    RegisterCodec("gdf", "GDF", &gdf_);
}

bool CToolImageLoader::RegisterCodec(const char* extension, const char* magic, CImageCodec* codec) {
    if (codec_count_ >= kMaxCodecs || codec == nullptr) {
        return false;
    }
    // Null texts are stored as empty ones; FindCodec skips an empty magic.
    codecs_[codec_count_++] = CodecEntry{extension != nullptr ? extension : "", magic != nullptr ? magic : "", codec};
    return true;
}

int CToolImageLoader::FindCodec(const std::string& extension, const BYTE* data, std::size_t size) const {
    for (int i = 0; i < codec_count_; ++i) {
        const std::string& magic = codecs_[i].magic;
        // The length test keeps memcmp inside short data: two bytes can match "BM" but are not
        // compared with "GDF".
        if (!magic.empty() && data != nullptr && magic.size() <= size &&
            std::memcmp(data, magic.data(), magic.size()) == 0) {
            return i;
        }
    }
    for (int i = 0; i < codec_count_; ++i) {
        // Case is ignored, so "BMP" finds the codec registered as "bmp".
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, codecs_[i].extension.c_str(), -1,
                           extension.c_str(), -1) == CSTR_EQUAL) {
            return i;
        }
    }
    return -1;
}

bool CToolImageLoader::LoadFile(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    extension_ = path.substr(dot + 1);
    std::vector<BYTE> data;
    const Loose loose = ReadLooseFile(path, data);
    if (loose == Loose::kUnreadable) {
        file_.clear();
        return false;
    }
    if (loose == Loose::kMissing && !CPackFile(CModulePath().Join("\\cg.pak")).Load(path, data)) {
        return false;
    }
    // The swap comes before Current(), which chooses the codec from file_.
    file_.swap(data);
    CImageCodec* codec = Current();
    return codec != nullptr && codec->Open(file_.data(), static_cast<DWORD>(file_.size()));
}

CImageCodec* CToolImageLoader::Current() const {
    if (file_.empty()) {
        return nullptr;
    }
    const int index = FindCodec(extension_, file_.data(), file_.size());
    return index < 0 ? nullptr : codecs_[index].codec;
}

bool CToolImageLoader::GetImageSize(int& width, int& height) {
    CImageCodec* codec = Current();
    return codec != nullptr && codec->ReadHeader(file_.data(), width, height);
}

bool CToolImageLoader::Decode(DWORD* out, int out_width, int out_height, int out_bits) {
    CImageCodec* codec = Current();
    return codec != nullptr && out != nullptr && codec->Decode(file_.data(), out, out_width, out_height, out_bits);
}
