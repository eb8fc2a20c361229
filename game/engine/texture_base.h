// One Direct3D texture of power-of-two size, loaded from a picture (BMP or GDF, loose or in
// the picture archives) or made empty for pixels the program draws (text). Pixels are turned
// into the device's texture format: A8R8G8B8 as they are, A4R4G4B4 with a 2x2 dither.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9.h"

class CTextureBase {
public:
    CTextureBase() = default;
    ~CTextureBase();
    CTextureBase(const CTextureBase&) = delete;
    CTextureBase& operator=(const CTextureBase&) = delete;

    void Release();
    // Transparency: alpha from the red channel wins over the colour key; a key turns the
    // pixels equal to it (all 32 bits) transparent black and makes every other one opaque.
    bool LoadImage(const std::string& path, DWORD colour_key, bool use_colour_key, bool alpha_from_red);
    bool Create(int width, int height);
    bool AllocatePixelBuffer();
    void Fill(DWORD argb);
    // A rectangle of 32-bit pixels to (x, y), clipped to the texture.
    void Set(const DWORD* pixels, int x, int y, int width, int height, int source_pitch);

    static void UploadPixels(void* destination, const DWORD* source, int width, int height,
                             int destination_pitch, int source_pitch, int texture_format);
    static void CopyA8R8G8B8(void* destination, const DWORD* source, int width, int height,
                             int destination_pitch, int source_pitch);
    static void ConvertToA4R4G4B4(void* destination, const DWORD* source, int width, int height,
                                  int destination_pitch, int source_pitch);

    IDirect3DTexture9* GetTexture() const { return texture_; }
    const std::string& FileName() const { return file_name_; }
    int ImageWidth() const { return image_width_; }
    int ImageHeight() const { return image_height_; }
    int TextureWidth() const { return texture_width_; }
    int TextureHeight() const { return texture_height_; }
    float InvTextureWidth() const { return inv_texture_width_; }
    float InvTextureHeight() const { return inv_texture_height_; }
    DWORD* PixelBuffer() { return pixel_buffer_.empty() ? nullptr : pixel_buffer_.data(); }

    // Bytes of all live textures (4 per texel whatever the format) and their peak.
    static DWORD TextureBytes();
    static DWORD PeakTextureBytes();

protected:
    IDirect3DTexture9* texture_ = nullptr;
    std::string file_name_;
    int image_width_ = 0;
    int image_height_ = 0;
    float inv_texture_width_ = 0.0f;
    float inv_texture_height_ = 0.0f;
    int texture_width_ = 0;
    int texture_height_ = 0;
    std::vector<DWORD> pixel_buffer_;

private:
    void ReleaseTexture();
    void CountBytes();
    void StoreSizes(int width, int height, int texture_width, int texture_height);
};
