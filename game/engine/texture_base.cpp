/*
 * Creates Direct3D textures from image files or at a given size, and writes 32-bit ARGB pixels
 * into them in the device's texture format. LoadImage and Set both end in UploadPixels, which
 * picks a plain copy or a dithered conversion to 16 bits; Fill goes through Set. Two global
 * counters follow the texture memory, and they stay right only if the stored sizes belong to the
 * texture being held. For that reason an old texture is released before new sizes are stored, and
 * the new one is counted after.
 */
#include "game/engine/texture_base.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "game/engine/debug_trace.h"
#include "game/engine/graphics_device.h"
#include "game/engine/image_loader.h"
#include "game/engine/math_tables.h"
#include "platform/d3dx9.h"

namespace {

DWORD g_texture_bytes = 0;
DWORD g_peak_texture_bytes = 0;

// Offsets for a 2 x 2 block of pixels, indexed by x parity plus twice the y parity.
constexpr std::array<DWORD, 4> kDither = {0, 2, 3, 1};

HRESULT NewTexture(int width, int height, IDirect3DTexture9** texture) {
    IDirect3DDevice9* device = GetD3DDevice();
    // Reports a missing device as a failed call, so callers need only test the result.
    if (device == nullptr) {
        *texture = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // One mip level, in the managed pool: Direct3D keeps a system-memory copy, so the texture can
    // be locked and survives a device reset.
    return D3DXCreateTexture(device, static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
                             static_cast<D3DFORMAT>(GetTextureFormat()), D3DPOOL_MANAGED, texture);
}

}  // namespace

CTextureBase::~CTextureBase() { Release(); }

DWORD CTextureBase::TextureBytes() { return g_texture_bytes; }
DWORD CTextureBase::PeakTextureBytes() { return g_peak_texture_bytes; }

void CTextureBase::Release() {
    ReleaseTexture();
    pixel_buffer_.clear();
    pixel_buffer_.shrink_to_fit();
}

void CTextureBase::ReleaseTexture() {
    CDeviceRef reference;
    if (texture_ != nullptr) {
        // Takes off exactly what CountBytes added, so the sizes must not have changed in between.
        // Setting the pointer to null keeps a second call from subtracting again.
        g_texture_bytes -= static_cast<DWORD>(texture_width_) * static_cast<DWORD>(texture_height_) * 4;
        texture_->Release();
        texture_ = nullptr;
    }
}

void CTextureBase::CountBytes() {
    // Counts four bytes per texel whatever the format, so a 512 x 256 texture adds 524288 even
    // when it is stored in 16 bits.
    g_texture_bytes += static_cast<DWORD>(texture_width_) * static_cast<DWORD>(texture_height_) * 4;
    if (g_texture_bytes > g_peak_texture_bytes) {
        g_peak_texture_bytes = g_texture_bytes;
        DebugTrace("texture memory peak %u bytes", static_cast<unsigned>(g_peak_texture_bytes));
    }
}

void CTextureBase::StoreSizes(int width, int height, int texture_width, int texture_height) {
    image_width_ = width;
    image_height_ = height;
    texture_width_ = texture_width;
    texture_height_ = texture_height;
    inv_texture_width_ = 1.0f / static_cast<float>(texture_width);
    inv_texture_height_ = 1.0f / static_cast<float>(texture_height);
}

bool CTextureBase::LoadImage(const std::string& path, DWORD colour_key, bool use_colour_key,
                             bool alpha_from_red) {
    CDeviceRef reference;
    // The old texture and pixel buffer go first, so a failed load leaves the object without
    // either.
    Release();
    CImageLoader loader;
    int width = 0;
    int height = 0;
    if (!loader.LoadFile(path) || !loader.GetImageSize(width, height)) {
        DebugTrace("CTextureBase::LoadImage");
        return false;
    }
    const int texture_width = NextPowerOfTwo(width);
    const int texture_height = NextPowerOfTwo(height);
    // A size no texture can take fails before anything is allocated for it.
    if (texture_width < 0 || texture_height < 0) {
        DebugTrace("CTextureBase::LoadImage--CreateTexture Failed %d,%d", texture_width, texture_height);
        return false;
    }
    std::vector<DWORD> pixels;
    try {
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        DebugTrace("CTextureBase::LoadImage--short by memory");
        return false;
    }
    if (!loader.Decode(pixels.data(), width, height, 32)) {
        return false;
    }
    // Held in a local until the upload has succeeded; each failure after its creation has to
    // release it, and texture_ never points to a half-filled texture.
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(NewTexture(texture_width, texture_height, &texture))) {
        DebugTrace("CTextureBase::LoadImage--CreateTexture Failed %d,%d", texture_width, texture_height);
        return false;
    }
    // Takes precedence over the colour key. Red becomes the alpha of a white pixel: 0x00804020
    // turns into 0x80FFFFFF. With neither option the decoded alpha is kept.
    if (alpha_from_red) {
        for (DWORD& p : pixels) {
            p = 0x00FFFFFFu | ((p & 0x00FF0000u) << 8);
        }
    } else if (use_colour_key) {
        for (DWORD& p : pixels) {
            // Compares the whole DWORD, so the key must match the decoder's top byte too. A match
            // becomes fully transparent, and the rest are made opaque.
            p = p == colour_key ? 0u : (p | 0xFF000000u);
        }
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        DebugTrace("CTextureBase::LoadImage--LockRect Failed %d,%d", texture_width, texture_height);
        texture->Release();
        return false;
    }
    // The smaller of the two sizes keeps the copy inside both the decoded image and the texture.
    // Texels beyond the image are not written here.
    UploadPixels(locked.pBits, pixels.data(), std::min(texture_width, width), std::min(texture_height, height),
                 locked.Pitch, width * 4, GetTextureFormat());
    if (FAILED(texture->UnlockRect(0))) {
        DebugTrace("CTextureBase::LoadImage--UnlockRect Failed %d,%d", texture_width, texture_height);
        texture->Release();
        return false;
    }
    texture_ = texture;
    file_name_ = path;
    StoreSizes(width, height, texture_width, texture_height);
    CountBytes();
    return true;
}

bool CTextureBase::Create(int width, int height) {
    CDeviceRef reference;
    const int texture_width = NextPowerOfTwo(width);
    const int texture_height = NextPowerOfTwo(height);
    // Must come before StoreSizes, because the release is counted with the old sizes.
    ReleaseTexture();  // the pixel buffer is left alone
    IDirect3DTexture9* texture = nullptr;
    if (texture_width < 0 || texture_height < 0 || FAILED(NewTexture(texture_width, texture_height, &texture))) {
        DebugTrace("CTextureBase::Create--CreateTexture Failed %d,%d", texture_width, texture_height);
        return false;
    }
    texture_ = texture;
    StoreSizes(width, height, texture_width, texture_height);
    CountBytes();
    return true;
}

bool CTextureBase::AllocatePixelBuffer() {
    // Frees the old buffer before asking for the new one, so the two need not fit in memory
    // together. A failure leaves the buffer empty, which makes Fill do nothing.
    pixel_buffer_.clear();
    pixel_buffer_.shrink_to_fit();
    try {
        // Sized from the texture, not the image, so call this after each Create: Fill reads
        // texture_width_ x texture_height_ pixels from it.
        pixel_buffer_.resize(static_cast<std::size_t>(texture_width_) * static_cast<std::size_t>(texture_height_));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return !pixel_buffer_.empty();
}

void CTextureBase::Fill(DWORD argb) {
    if (texture_ == nullptr || pixel_buffer_.empty()) {
        return;
    }
    std::fill(pixel_buffer_.begin(), pixel_buffer_.end(), argb);
    // Uploading through Set applies the format conversion. Set does not write back to this buffer,
    // so it holds the last fill and not what was drawn since.
    Set(pixel_buffer_.data(), 0, 0, texture_width_, texture_height_, texture_width_ * 4);
}

// Copies a rectangle over the texture without blending, cutting off what lies outside.
// source_pitch is in bytes.
void CTextureBase::Set(const DWORD* pixels, int x, int y, int width, int height, int source_pitch) {
    CDeviceRef reference;
    D3DSURFACE_DESC desc{};
    if (texture_ == nullptr || pixels == nullptr || FAILED(texture_->GetLevelDesc(0, &desc))) {
        return;
    }
    // Visible part of the rectangle, in 64 bits so that no position can overflow.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, texture_width_);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, texture_height_);
    if (right - left < 1 || bottom - top < 1) {
        return;
    }
    // Skips the part cut off at the top and left. With x = -3 and width 10, left is 0 and right is
    // 7, so each row starts 12 bytes in and 7 pixels are copied.
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels) +
                         (top - y) * static_cast<long long>(source_pitch) + (left - x) * 4;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture_->LockRect(0, &locked, nullptr, 0))) {
        DebugTrace("CTextureBase::Set--LockRect Failed");
        return;
    }
    // The whole level is locked, so the start is worked out by hand. Pitch over width gives the
    // bytes per texel: for an unpadded row of 256 texels, 1024 gives 4 and 512 gives 2.
    auto* destination = static_cast<std::uint8_t*>(locked.pBits) + locked.Pitch * top +
                        (locked.Pitch / texture_width_) * left;
    UploadPixels(destination, reinterpret_cast<const DWORD*>(source), static_cast<int>(right - left),
                 static_cast<int>(bottom - top), locked.Pitch, source_pitch, GetTextureFormat());
    texture_->UnlockRect(0);
}

void CTextureBase::UploadPixels(void* destination, const DWORD* source, int width, int height,
                                int destination_pitch, int source_pitch, int texture_format) {
    // With any other format nothing is written, and the caller is not told.
    if (texture_format == D3DFMT_A8R8G8B8) {
        CopyA8R8G8B8(destination, source, width, height, destination_pitch, source_pitch);
    } else if (texture_format == D3DFMT_A4R4G4B4) {
        ConvertToA4R4G4B4(destination, source, width, height, destination_pitch, source_pitch);
    }
}

void CTextureBase::CopyA8R8G8B8(void* destination, const DWORD* source, int width, int height,
                                int destination_pitch, int source_pitch) {
    auto* out = static_cast<std::uint8_t*>(destination);
    const auto* in = reinterpret_cast<const std::uint8_t*>(source);
    for (int row = 0; row < height; ++row) {
        // Copies only the visible pixels; both pitches may be longer than the row, so the pointers
        // advance by them instead.
        std::memcpy(out, in, static_cast<std::size_t>(width) * 4);
        out += destination_pitch;
        in += source_pitch;
    }
}

void CTextureBase::ConvertToA4R4G4B4(void* destination, const DWORD* source, int width, int height,
                                     int destination_pitch, int source_pitch) {
    auto* out_row = static_cast<std::uint8_t*>(destination);
    const auto* in_row = reinterpret_cast<const std::uint8_t*>(source);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            DWORD p;
            std::memcpy(&p, in_row + static_cast<std::size_t>(x) * 4, 4);
            // The pattern follows the position inside the copied rectangle, not in the texture.
            const DWORD d = kDither[(x & 1) | (y & 1) * 2];
            const DWORD a = p >> 24;
            // Scaling by 253/256 brings 255 down to 252, so adding up to 3 cannot exceed 255. A
            // value of 128 becomes 126, and the offsets make it 126, 128 in one row and 129, 127
            // in the next, which is 7, 8 and 8, 7 in four bits.
            const DWORD r = (((p >> 16) & 255) * 253 >> 8) + d;
            const DWORD g = (((p >> 8) & 255) * 253 >> 8) + d;
            const DWORD b = ((p & 255) * 253 >> 8) + d;
            // Alpha is cut to its upper four bits without dither, so 0 and 255 stay fully
            // transparent and fully opaque. 0xFF800000 at x = 1, y = 0 packs to 0xF800.
            const auto texel = static_cast<WORD>((a & 0xF0) << 8 | (r & 0xF0) << 4 | (g & 0xF0) | b >> 4);
            std::memcpy(out_row + static_cast<std::size_t>(x) * 2, &texel, 2);
        }
        out_row += destination_pitch;
        in_row += source_pitch;
    }
}
