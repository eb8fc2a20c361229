// Private to platform/src: our Direct3D device and texture. The device holds the states the
// game sets and turns each indexed draw into backend triangles (textures uploaded from their
// CPU copy when they changed; triangles with differing rhw subdivided so that textures keep
// their perspective).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9.h"
#include "platform/src/d3d/render_backend.h"

namespace sorine::platform {

class Device;

// Lives by its reference count: the private destructor leaves Release as the way to destroy it. It
// holds a reference on its device, while the device keeps only a plain pointer back, so the two do
// not form a cycle that would never be freed.
class Texture final : public IDirect3DTexture9 {
public:
    Texture(Device* device, int width, int height, D3DFORMAT format, int backend_id);

    ULONG AddRef() override;
    ULONG Release() override;
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    // Rows are packed without padding, so a 256-pixel row takes 1024 bytes in D3DFMT_A8R8G8B8 and
    // 512 in any other format. The size of bytes_ and the conversion in TakeDirtyArgb count on
    // this.
    int Pitch() const { return width_ * BytesPerPixel(format_); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    int BackendId() const { return backend_id_; }
    // Converts the CPU copy to ARGB when it changed since the last call; false when not.
    bool TakeDirtyArgb(std::vector<std::uint32_t>& argb);

    // Anything but D3DFMT_A8R8G8B8 counts as 16-bit, and TakeDirtyArgb decodes it as four 4-bit
    // channels; a further format needs a change in both places.
    static int BytesPerPixel(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 ? 4 : 2; }

private:
    ~Texture();

    Device* device_;
    int width_;
    int height_;
    D3DFORMAT format_;
    int backend_id_;
    std::vector<std::uint8_t> bytes_;
    bool locked_ = false;
    // Starts true so that the first TakeDirtyArgb hands over the zeroed pixels even if the texture
    // was never locked.
    bool dirty_ = true;
    // The creator owns this first reference, so one Release without an AddRef destroys the
    // texture.
    ULONG references_ = 1;
};

class Device final : public IDirect3DDevice9 {
public:
    Device(std::unique_ptr<RenderBackend> backend, int width, int height);

    ULONG AddRef() override;
    ULONG Release() override;
    UINT GetAvailableTextureMem() override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND override_window,
                    const void* dirty_region) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_index, UINT vertex_count,
                                   UINT primitive_count, const void* indices,
                                   D3DFORMAT index_format, const void* vertices,
                                   UINT stride) override;

    RenderBackend& Backend() { return *backend_; }
    // A texture going away unbinds itself (the device holds no reference to it).
    void ForgetTexture(Texture* texture) {
        // A different texture that is bound meanwhile stays bound; without the reset texture_
        // would point at a deleted object.
        if (texture_ == texture) texture_ = nullptr;
    }
    DWORD RenderState(int state) const;
    DWORD SamplerState(int state) const;

private:
    ~Device();
    void BuildTriangles(const std::uint8_t* vertices, const WORD* indices, UINT triangles);

    // Textures call into the backend from their destructor, so it must live as long as any of
    // them; their references on the device see to that.
    std::unique_ptr<RenderBackend> backend_;
    int width_;
    int height_;
    ULONG references_ = 1;
    // The braces zero the three state arrays; defaults other than zero have to be written
    // explicitly.
    std::array<DWORD, 256> render_states_{};
    std::array<DWORD, 16> sampler_states_{};
    std::array<DWORD, 16> stage_states_{};
    // Not counted as a reference: it stays valid because a texture calls ForgetTexture before it
    // goes.
    Texture* texture_ = nullptr;
    DWORD fvf_ = 0;
    bool in_scene_ = false;
    std::vector<DrawVertex> draw_vertices_;
    std::vector<int> draw_indices_;
    std::vector<std::uint32_t> upload_;
};

}  // namespace sorine::platform
