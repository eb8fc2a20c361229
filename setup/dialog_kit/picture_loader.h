// How a canvas reads a picture: each tool sets its own image loader (the installer's reads
// loose files and setup.dat, the configuration tool's loose files and cg.pak). Without one,
// loading a picture fails.
#pragma once

#include <string>

#include "platform/win_types.h"

class IPictureLoader {
public:
    virtual ~IPictureLoader() = default;
    // Reads the picture's file; false when there is none or it cannot be read.
    virtual bool LoadFile(const std::string& path) = 0;
    virtual bool GetImageSize(int& width, int& height) = 0;
    // Decodes into out_width x out_height pixels of out_bits (32: 0xAARRGGBB rows top-down).
    virtual bool Decode(DWORD* out, int out_width, int out_height, int out_bits) = 0;
};

// The program's loader (not owned; null for none).
void SetPictureLoader(IPictureLoader* loader);
IPictureLoader* GetPictureLoader();
