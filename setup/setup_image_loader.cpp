/*
 * Loads a bitmap from a loose file or, when that cannot be opened, from setup.dat, and decodes it
 * into pixels. LoadFile keeps the raw bytes in file_, and the size and decode calls work on them,
 * so it has to succeed first. LoadSetupPicture runs these steps in order on a loader of its own.
 */
#include "setup/setup_image_loader.h"

#include <cstring>
#include <new>

#include "platform/win32.h"
#include "setup/setup_archive.h"
#include "setup/setup_config.h"

namespace {

// Reports through opened whether the file could be opened, apart from whether it was read whole;
// an empty file counts as opened but failed.
bool ReadLoose(const std::string& path, std::vector<BYTE>& out, bool& opened) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    opened = file != INVALID_HANDLE_VALUE;
    if (!opened) {
        return false;
    }
    bool ok = false;
    const DWORD size = GetFileSize(file, nullptr);
    if (size != 0 && size != INVALID_FILE_SIZE) {
        try {
            std::vector<BYTE> data(size);
            DWORD read = 0;
            if (ReadFile(file, data.data(), size, &read, nullptr) != FALSE && read == size) {
                out.swap(data);
                ok = true;
            }
        } catch (const std::bad_alloc&) {
        }
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

// Either sign is enough: the bytes "BM" at the start, or the extension bmp in any letter case.
bool CSetupImageLoader::Matches() const {
    if (file_.size() >= 2 && file_[0] == 'B' && file_[1] == 'M') {
        return true;
    }
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, extension_.c_str(), -1, "bmp", -1) == CSTR_EQUAL;
}

bool CSetupImageLoader::LoadFile(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    extension_ = path.substr(dot + 1);
    std::vector<BYTE> data;
    bool opened = false;
    if (!ReadLoose(path, data, opened)) {
        // A loose file that opens but cannot be read does not fall back to the archive, and the
        // picture held before is dropped.
        if (opened) {
            file_.clear();
            return false;
        }
        // ReadEntry looks only for the part after the last backslash and shows an error box when
        // it fails.
        if (!CSetupArchive(SourcePath("setup.dat")).ReadEntry(path, data)) {
            return false;
        }
    }
    file_.swap(data);
    return Matches() && bmp_.Open(file_.data(), static_cast<DWORD>(file_.size()));
}

bool CSetupImageLoader::GetImageSize(int& width, int& height) {
    return !file_.empty() && Matches() && bmp_.ReadHeader(file_.data(), width, height);
}

bool CSetupImageLoader::Decode(DWORD* out, int out_width, int out_height, int out_bits) {
    return !file_.empty() && out != nullptr && Matches() &&
           bmp_.Decode(file_.data(), out, out_width, out_height, out_bits);
}

bool LoadSetupPicture(const std::string& path, std::vector<DWORD>& pixels, int& width, int& height) {
    CSetupImageLoader loader;
    int w = 0, h = 0;
    if (!loader.LoadFile(path) || !loader.GetImageSize(w, h) || !sorine::PictureSizeFits(w, h)) {
        return false;
    }
    std::vector<DWORD> out;
    try {
        out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!loader.Decode(out.data(), w, h, 32)) {
        return false;
    }
    // The outputs change together and only here, so a failed call leaves the caller's picture as
    // it was.
    pixels.swap(out);
    width = w;
    height = h;
    return true;
}
