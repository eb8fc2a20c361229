// The installer's build of the image loader: one decoder, BMP. A picture is read as a loose
// file, else as the entry of its last path component in the source folder's setup.dat (so a
// missing picture shows the archive's error 0x17).
#pragma once

#include <string>
#include <vector>

#include "game/engine/image_codec.h"
#include "setup/dialog_kit/picture_loader.h"
#include "platform/win_types.h"

class CSetupImageLoader : public IPictureLoader {
public:
    bool LoadFile(const std::string& path) override;
    bool GetImageSize(int& width, int& height) override;
    bool Decode(DWORD* out, int out_width, int out_height, int out_bits) override;

private:
    bool Matches() const;

    std::vector<BYTE> file_;
    std::string extension_;
    CBmpCodec bmp_;
};

// Loads a whole picture as 32-bit ARGB, width x height pixels, rows top-down: what the
// canvas of the installer's dialogs shows.
bool LoadSetupPicture(const std::string& path, std::vector<DWORD>& pixels, int& width, int& height);
