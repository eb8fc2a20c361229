/*
 * Keeps a texture's pixels in memory for the game to lock and converts them to ARGB for the
 * backend. LockRect exposes the bytes, UnlockRect marks them dirty, and the next TakeDirtyArgb
 * converts the whole texture and clears the mark.
 */
#include <cstring>

#include "platform/src/d3d/device.h"
#include "platform/src/d3d/video_hooks.h"

namespace sorine::platform {

Texture::Texture(Device* device, int width, int height, D3DFORMAT format, int backend_id)
    : device_(device),
      width_(width),
      height_(height),
      format_(format),
      backend_id_(backend_id),
      bytes_(static_cast<std::size_t>(width) * height * BytesPerPixel(format), 0) {
    device_->AddRef();
}

Texture::~Texture() {
    // The device's Release must come last: it may drop the final reference, and the two calls
    // before it still need the device and its backend.
    device_->ForgetTexture(this);
    device_->Backend().DestroyTexture(backend_id_);
    device_->Release();
}

ULONG Texture::AddRef() { return ++references_; }

ULONG Texture::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level != 0 || desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, 0, D3DPOOL_MANAGED, D3DMULTISAMPLE_NONE, 0,
                            static_cast<UINT>(width_), static_cast<UINT>(height_)};
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT*, DWORD) {
    // A second lock before UnlockRect is refused.
    if (level != 0 || locked == nullptr || locked_ || GetVideoHooks().script.lock_fails) {
        return D3DERR_INVALIDCALL;
    }
    locked_ = true;
    locked->Pitch = Pitch();
    locked->pBits = bytes_.data();
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level != 0 || !locked_) {
        return D3DERR_INVALIDCALL;
    }
    locked_ = false;
    dirty_ = true;
    return D3D_OK;
}

bool Texture::TakeDirtyArgb(std::vector<std::uint32_t>& argb) {
    // Without a new UnlockRect, argb is left as it was.
    if (!dirty_) {
        return false;
    }
    dirty_ = false;
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    argb.resize(count);
    if (format_ == D3DFMT_A8R8G8B8) {
        std::memcpy(argb.data(), bytes_.data(), count * 4);
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The low byte comes first in memory.
        const std::uint32_t p = bytes_[2 * i] | (bytes_[2 * i + 1] << 8);
        const std::uint32_t a = (p >> 12) & 15;
        const std::uint32_t r = (p >> 8) & 15;
        const std::uint32_t g = (p >> 4) & 15;
        const std::uint32_t b = p & 15;
        // Multiplying by 17 spreads 0..15 evenly over 0..255, with 15 giving 255: the pixel 0xF80A
        // becomes 0xFF8800AA.
        argb[i] = (a * 17) << 24 | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    }
    return true;
}

}  // namespace sorine::platform
