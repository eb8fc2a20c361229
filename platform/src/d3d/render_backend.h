// Private to platform/src: what a Direct3D device draws on. The device keeps every state and
// every texture's pixels itself; a backend only shows finished triangles (SDL's renderer) or
// nothing at all (the recording backend of the tests).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win_types.h"

namespace sorine::platform {

// Screen positions as Direct3D gives pre-transformed vertices: pixel centres at whole
// coordinates. A backend whose renderer has them elsewhere converts.
struct DrawVertex {
    float x;
    float y;
    std::uint32_t argb;
    float u;
    float v;
};

struct DrawState {
    bool blend_enabled;
    DWORD src_blend;   // D3DBLEND
    DWORD dest_blend;  // D3DBLEND
    DWORD filter;      // D3DTEXTUREFILTERTYPE of the magnifying filter
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Texture ids are positive; 0 means the texture could not be made.
    virtual int CreateTexture(int width, int height) = 0;
    virtual void DestroyTexture(int id) = 0;
    // `argb` holds width x height pixels, rows top-down.
    virtual void UploadTexture(int id, const std::uint32_t* argb) = 0;
    virtual void Clear(std::uint32_t argb) = 0;
    virtual void Draw(int texture, const std::vector<DrawVertex>& vertices,
                      const std::vector<int>& indices, const DrawState& state) = 0;
    // Shows the back buffer; the back buffer keeps its pixels, so presenting again (WM_PAINT)
    // shows the same frame.
    virtual void Present() = 0;
    virtual bool ReadBackBuffer(std::vector<std::uint32_t>& pixels, int& width, int& height) = 0;
};

// Accelerated: a hardware renderer only; otherwise the software renderer. Vsync: presenting
// waits for the display's refresh where the renderer can. Null on failure.
std::unique_ptr<RenderBackend> CreateSdlBackend(HWND window, int width, int height, bool windowed,
                                                bool accelerated, bool vsync);
std::unique_ptr<RenderBackend> CreateRecordingBackend();

}  // namespace sorine::platform
