/*
 * Implements a Direct3D 9 device that draws pre-transformed, textured triangles through a
 * RenderBackend. State setters mostly just store values; DrawIndexedPrimitiveUP checks its
 * arguments, records the draw if the video hooks ask for it, uploads a changed texture and has
 * BuildTriangles fill the arrays that go to the backend. The video hooks also count scenes and
 * presents and can script failures. The device registers itself as the current one when built and
 * deletes itself on its last Release.
 */
#include "platform/src/d3d/device.h"

#include <cmath>
#include <cstring>

#include "platform/src/d3d/video_hooks.h"

namespace sorine::platform {
namespace {

// The one vertex layout that draws accept: four position floats, a colour and two texture
// coordinates, 16 + 4 + 8 = 28 bytes.
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kVertexStride = 28;
// Edge divisions of a triangle whose corners have different depths.
constexpr int kPerspectiveSteps = 8;

struct SourceVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
// Vertices are copied as raw bytes, so the structure must match the stride exactly, without
// padding.
static_assert(sizeof(SourceVertex) == kVertexStride);

SourceVertex ReadVertex(const std::uint8_t* vertices, WORD index) {
    SourceVertex v;
    // Copied instead of cast, because the caller's bytes need not be aligned for this structure.
    std::memcpy(&v, vertices + static_cast<std::size_t>(index) * kVertexStride, sizeof v);
    return v;
}

DrawVertex Flat(const SourceVertex& v) { return DrawVertex{v.x, v.y, v.colour, v.u, v.v}; }

// Screen positions interpolate linearly; colour and texture coordinates divided by depth, as
// the hardware does for pre-transformed vertices.
DrawVertex PerspectivePoint(const SourceVertex (&t)[3], float a, float b) {
    // The three weights add up to 1: a = 1 is corner 0, b = 1 is corner 1, and both at 0 is corner
    // 2.
    const float c = 1.0f - a - b;
    // Weighting by rhw pulls the result towards the nearer corner. Halfway between rhw 1 with u 0
    // and rhw 0.25 with u 1, the weights are 0.5 and 0.125, so u is 0.125 / 0.625 = 0.2 and not
    // 0.5.
    const float w[3] = {a * t[0].rhw, b * t[1].rhw, c * t[2].rhw};
    const float sum = w[0] + w[1] + w[2];
    DrawVertex out{};
    out.x = a * t[0].x + b * t[1].x + c * t[2].x;
    out.y = a * t[0].y + b * t[1].y + c * t[2].y;
    out.u = (w[0] * t[0].u + w[1] * t[1].u + w[2] * t[2].u) / sum;
    out.v = (w[0] * t[0].v + w[1] * t[1].v + w[2] * t[2].v) / sum;
    std::uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float channel = 0.0f;
        for (int k = 0; k < 3; ++k) {
            channel += w[k] * static_cast<float>((t[k].colour >> shift) & 255);
        }
        const long rounded = std::lround(channel / sum);
        // The clamp keeps a channel inside its own byte, so rounding cannot spill into the
        // neighbouring one.
        colour |= static_cast<std::uint32_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded) << shift;
    }
    out.argb = colour;
    return out;
}

// With equal rhw the perspective weights reduce to linear ones, so such a triangle can be drawn
// whole. The comparison is exact: even a small difference takes the subdivided path.
bool SameDepth(const SourceVertex (&t)[3]) {
    return t[0].rhw == t[1].rhw && t[1].rhw == t[2].rhw;
}

}  // namespace

Device::Device(std::unique_ptr<RenderBackend> backend, int width, int height)
    : backend_(std::move(backend)), width_(width), height_(height) {
    // Source one and destination zero mean that a draw simply replaces what is there until the
    // program sets other factors.
    render_states_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    render_states_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    render_states_[D3DRS_ZWRITEENABLE] = TRUE;
    sampler_states_[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    sampler_states_[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sampler_states_[D3DSAMP_MAXANISOTROPY] = 1;
    SetCurrentDevice(this);
}

Device::~Device() {
    // Another device may have become current since, and its registration must stay.
    if (CurrentDevice() == this) {
        SetCurrentDevice(nullptr);
    }
}

ULONG Device::AddRef() { return ++references_; }

ULONG Device::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

UINT Device::GetAvailableTextureMem() {
    // A scripted value of 0 means none is set; the answer is then 512 MiB, which is 536870912
    // bytes.
    const UINT scripted = GetVideoHooks().script.texture_memory;
    return scripted != 0 ? scripted : 512u << 20;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format,
                              D3DPOOL, IDirect3DTexture9** texture, HANDLE*) {
    if (texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // Sides run from 1 to 4096, and a level count of 0 passes like 1. *texture is already null, so
    // each refusal leaves it null.
    if (width < 1 || height < 1 || width > 4096 || height > 4096 || levels > 1 ||
        (format != D3DFMT_A8R8G8B8 && format != D3DFMT_A4R4G4B4)) {
        return D3DERR_INVALIDCALL;
    }
    // Tested after the arguments, so a bad request still reports an invalid call while creation is
    // scripted to fail.
    if (GetVideoHooks().script.texture_creation_fails) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    const int id = backend_->CreateTexture(static_cast<int>(width), static_cast<int>(height));
    // The backend uses 0 for failure, which leaves 0 free to mean "no texture" when drawing.
    if (id == 0) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new Texture(this, static_cast<int>(width), static_cast<int>(height), format, id);
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT*, DWORD flags, D3DCOLOR colour, float, DWORD) {
    if (count != 0) {
        return D3DERR_INVALIDCALL;  // only whole-target clears are supported
    }
    // Without the target flag the call succeeds and does nothing; the depth and stencil values are
    // ignored.
    if ((flags & D3DCLEAR_TARGET) != 0) {
        VideoHooks& hooks = GetVideoHooks();
        if (hooks.recording) {
            hooks.record.clears.push_back(colour);
        }
        backend_->Clear(colour);
    }
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    // Scenes do not nest, and only calls that succeed are counted.
    if (in_scene_) {
        return D3DERR_INVALIDCALL;
    }
    in_scene_ = true;
    ++GetVideoHooks().record.scenes_begun;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!in_scene_) {
        return D3DERR_INVALIDCALL;
    }
    in_scene_ = false;
    ++GetVideoHooks().record.scenes_ended;
    return D3D_OK;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
    // Counted even when recording is off, unlike clears and draws, which are stored only while it
    // is on.
    ++GetVideoHooks().record.presents;
    backend_->Present();
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The state number is used directly as an array index, so it has to be checked first. Any
    // number in range is stored, whether or not drawing reads it.
    if (state < 0 || static_cast<std::size_t>(state) >= render_states_.size()) {
        return D3DERR_INVALIDCALL;
    }
    render_states_[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state < 0 || static_cast<std::size_t>(state) >= render_states_.size() || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = render_states_[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    // Only stage 0 exists, so its states need no stage index.
    if (stage != 0 || type < 0 || static_cast<std::size_t>(type) >= stage_states_.size()) {
        return D3DERR_INVALIDCALL;
    }
    stage_states_[type] = value;
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // A scripted failure looks to the caller like a bad argument and leaves the old value in
    // place.
    if (sampler != 0 || type < 0 || static_cast<std::size_t>(type) >= sampler_states_.size() ||
        GetVideoHooks().script.sampler_fails) {
        return D3DERR_INVALIDCALL;
    }
    sampler_states_[type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (sampler != 0 || type < 0 || static_cast<std::size_t>(type) >= sampler_states_.size() ||
        value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = sampler_states_[type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
    // A null texture is accepted and unbinds the current one; later draws then pass 0 to the
    // backend.
    if (stage != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Every texture of this layer is ours.
    texture_ = static_cast<Texture*>(texture);
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    fvf_ = fvf;
    return D3D_OK;
}

// For callers that want a plain value: a number out of range reads as 0 instead of giving an
// error.
DWORD Device::RenderState(int state) const {
    return state >= 0 && static_cast<std::size_t>(state) < render_states_.size() ? render_states_[state] : 0;
}

DWORD Device::SamplerState(int state) const {
    return state >= 0 && static_cast<std::size_t>(state) < sampler_states_.size() ? sampler_states_[state] : 0;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_index, UINT vertex_count,
                                       UINT primitive_count, const void* indices,
                                       D3DFORMAT index_format, const void* vertices, UINT stride) {
    // Everything but the supported kind of call is refused. The vertex format must have been set
    // through SetFVF first, and 16-bit indices can reach no more than 65536 vertices.
    if (type != D3DPT_TRIANGLELIST || index_format != D3DFMT_INDEX16 || stride != kVertexStride ||
        fvf_ != kVertexFormat || indices == nullptr || vertices == nullptr ||
        min_index + vertex_count > 65536) {
        return D3DERR_INVALIDCALL;
    }
    const auto* index_words = static_cast<const WORD*>(indices);
    const auto* vertex_bytes = static_cast<const std::uint8_t*>(vertices);
    const UINT index_count = primitive_count * 3;
    // All indices are checked before anything is recorded, uploaded or drawn, so a refused call
    // leaves no trace. With min_index 4 and vertex_count 4, only 4 to 7 pass.
    for (UINT i = 0; i < index_count; ++i) {
        if (index_words[i] < min_index || index_words[i] >= min_index + vertex_count) {
            return D3DERR_INVALIDCALL;
        }
    }

    VideoHooks& hooks = GetVideoHooks();
    if (hooks.recording && hooks.keep_draws) {
        testing::RecordedDraw draw;
        draw.texture = texture_;
        draw.src_blend = render_states_[D3DRS_SRCBLEND];
        draw.dest_blend = render_states_[D3DRS_DESTBLEND];
        draw.mag_filter = sampler_states_[D3DSAMP_MAGFILTER];
        draw.min_filter = sampler_states_[D3DSAMP_MINFILTER];
        draw.fvf = fvf_;
        draw.primitive_count = primitive_count;
        draw.indices.assign(index_words, index_words + index_count);
        // Vertices are stored from number 0, including those below min_index, so that the recorded
        // indices fit the recorded array unchanged.
        draw.vertices.resize(min_index + vertex_count);
        std::memcpy(draw.vertices.data(), vertex_bytes,
                    static_cast<std::size_t>(min_index + vertex_count) * kVertexStride);
        hooks.record.draws.push_back(std::move(draw));
    }

    int backend_texture = 0;
    if (texture_ != nullptr) {
        backend_texture = texture_->BackendId();
        // Changed pixels are sent only when a draw needs them, and they must arrive before that
        // draw. upload_ is a member, so its storage can be reused.
        if (texture_->TakeDirtyArgb(upload_)) {
            backend_->UploadTexture(backend_texture, upload_.data());
        }
    }
    BuildTriangles(vertex_bytes, index_words, primitive_count);
    const DrawState state{render_states_[D3DRS_ALPHABLENDENABLE] != FALSE,
                          render_states_[D3DRS_SRCBLEND], render_states_[D3DRS_DESTBLEND],
                          sampler_states_[D3DSAMP_MAGFILTER]};
    backend_->Draw(backend_texture, draw_vertices_, draw_indices_, state);
    return D3D_OK;
}

void Device::BuildTriangles(const std::uint8_t* vertices, const WORD* indices, UINT triangles) {
    // Written through pointers into arrays that keep their size from draw to draw: growing
    // zeroes only what is new, and the final size is set once at the end.
    constexpr int n = kPerspectiveSteps;
    // With 8 divisions the grid has 9 * 10 / 2 = 45 points and 64 small triangles, which take 192
    // indices.
    constexpr std::size_t kGridPoints = (n + 1) * (n + 2) / 2;
    constexpr std::size_t kGridIndices = 3 * n * n;
    std::size_t vertex_count = 0;
    std::size_t index_count = 0;
    // Room for the case that all triangles are flat. The flat path below writes without a check
    // and relies on this, and on the grid path keeping room for the triangles after it.
    if (draw_vertices_.size() < 3 * static_cast<std::size_t>(triangles)) {
        draw_vertices_.resize(3 * static_cast<std::size_t>(triangles));
    }
    if (draw_indices_.size() < 3 * static_cast<std::size_t>(triangles)) {
        draw_indices_.resize(3 * static_cast<std::size_t>(triangles));
    }
    DrawVertex* out_vertices = draw_vertices_.data();
    int* out_indices = draw_indices_.data();
    for (UINT t = 0; t < triangles; ++t) {
        const SourceVertex tri[3] = {ReadVertex(vertices, indices[3 * t]),
                                     ReadVertex(vertices, indices[3 * t + 1]),
                                     ReadVertex(vertices, indices[3 * t + 2])};
        const int base = static_cast<int>(vertex_count);
        if (SameDepth(tri)) {
            for (int k = 0; k < 3; ++k) {
                out_vertices[vertex_count + k] = Flat(tri[k]);
                out_indices[index_count + k] = base + k;
            }
            vertex_count += 3;
            index_count += 3;
            continue;
        }
        // Written as a negation so that a value that is not a number is dropped too. It also keeps
        // the divisor in PerspectivePoint above zero. The counts have not moved, so a dropped
        // triangle leaves no gap.
        if (!(tri[0].rhw > 0.0f && tri[1].rhw > 0.0f && tri[2].rhw > 0.0f)) {
            continue;  // behind the eye: nothing sensible to show
        }
        // Room for the grid and for every flat triangle still to come.
        const std::size_t rest = 3 * static_cast<std::size_t>(triangles - t - 1);
        // For the first of two triangles this asks for 45 + 3 = 48 vertices, more than the 6
        // reserved above.
        if (draw_vertices_.size() < vertex_count + kGridPoints + rest) {
            draw_vertices_.resize(vertex_count + kGridPoints + rest);
            // Growing may move the array, so the write pointer must be fetched again.
            out_vertices = draw_vertices_.data();
        }
        if (draw_indices_.size() < index_count + kGridIndices + rest) {
            draw_indices_.resize(index_count + kGridIndices + rest);
            out_indices = draw_indices_.data();
        }
        // Grid points (i, j) with i + j <= n; row i holds n + 1 - i points.
        std::array<int, n + 2> row_start{};
        // Row starts run 0, 9, 17, 24 and so on; the last entry, 45, is the total.
        for (int i = 0; i <= n; ++i) {
            row_start[i + 1] = row_start[i] + (n + 1 - i);
            for (int j = 0; j <= n - i; ++j) {
                out_vertices[vertex_count++] =
                    PerspectivePoint(tri, static_cast<float>(i) / n, static_cast<float>(j) / n);
            }
        }
        // Each grid point with a neighbour below starts one triangle, and a second fills the gap
        // beside it, except at the end of a row, where there is no gap. That makes 36 + 28 = 64,
        // all wound the same way.
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n - i; ++j) {
                const int p = base + row_start[i] + j;
                const int below = base + row_start[i + 1] + j;
                out_indices[index_count++] = p;
                out_indices[index_count++] = below;
                out_indices[index_count++] = p + 1;
                if (j < n - i - 1) {
                    out_indices[index_count++] = below;
                    out_indices[index_count++] = below + 1;
                    out_indices[index_count++] = p + 1;
                }
            }
        }
    }
    // The backend gets the whole arrays, so they are cut to what was written; entries left from a
    // larger draw would otherwise be drawn again.
    draw_vertices_.resize(vertex_count);
    draw_indices_.resize(index_count);
}

}  // namespace sorine::platform
