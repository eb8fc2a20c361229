/*
 * Collects textured quads in a vertex array and draws them with one device call per Flush. The
 * drawing methods work out four corners in the order top left, top right, bottom right, bottom
 * left, on which the indices built by AllocateBatch depend. Upright and tilted quads are built
 * locally and pass through AppendQuads, while the rotated forms write into space claimed by
 * NextQuad. Load or AllocateBatch has to succeed first: until then the capacity is 0 and quads are
 * dropped.
 */
#include "game/engine/sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/engine/debug_trace.h"
#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "platform/d3dx9.h"

namespace {

// Has to match the field order of SpriteVertex. XYZRHW marks the positions as already in screen
// space, so the device applies no transform to them.
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// 16384 quads have 65536 vertices, so the highest index is 65535, the largest a WORD can hold.
constexpr int kMaxQuads = 16384;

// An rhw of 1 means no perspective. The texture coordinates stay 0 until SetTexCoords fills them
// in.
SpriteVertex Flat(float x, float y, DWORD colour) { return SpriteVertex{x, y, 0.0f, 1.0f, colour, 0.0f, 0.0f}; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// The peak also counts appends that were dropped, so a value above the capacity shows that a batch
// was too small. It is updated only by a Flush that really draws.
CSprite::~CSprite() { DebugTrace("CSprite peak appends %d", peak_appends_); }

bool CSprite::AllocateBatch(int capacity) {
    // The batch is emptied and holds nothing until the new arrays exist.
    indices_.clear();
    indices_.shrink_to_fit();
    vertices_.clear();
    vertices_.shrink_to_fit();
    // Stays 0 on each failure path below, which makes NextQuad refuse every quad while the arrays
    // are missing.
    capacity_ = 0;
    vertex_count_ = 0;
    if (capacity < 1 || capacity > kMaxQuads) {
        DebugTrace("Vertex bad allocate");
        return false;
    }
    try {
        vertices_.resize(static_cast<std::size_t>(capacity) * 4);
    } catch (const std::bad_alloc&) {
        DebugTrace("Vertex bad allocate");
        return false;
    }
    try {
        indices_.resize(static_cast<std::size_t>(capacity) * 6);
    } catch (const std::bad_alloc&) {
        vertices_.clear();
        DebugTrace("Index bad allocate");
        return false;
    }
    // The indices never change after this, as they depend only on a quad's place in the batch.
    // Each quad becomes two triangles sharing the diagonal from corner 0 to corner 2: quad 1 gets
    // 4, 5, 6 and 4, 6, 7.
    for (int k = 0; k < capacity; ++k) {
        const auto base = static_cast<WORD>(4 * k);
        WORD* quad = &indices_[static_cast<std::size_t>(k) * 6];
        quad[0] = base;
        quad[1] = static_cast<WORD>(base + 1);
        quad[2] = static_cast<WORD>(base + 2);
        quad[3] = base;
        quad[4] = static_cast<WORD>(base + 2);
        quad[5] = static_cast<WORD>(base + 3);
    }
    capacity_ = capacity;
    return true;
}

bool CSprite::Load(const std::string& path, DWORD colour_key, bool use_colour_key, bool alpha_from_red) {
    vertex_count_ = 0;
    // Room for 512 quads, that is 2048 vertices and 3072 indices. If this fails, the image is not
    // loaded and the old file name stays.
    if (!AllocateBatch(512)) {
        return false;
    }
    file_name_ = path;
    return LoadImage(path, colour_key, use_colour_key, alpha_from_red);
}

// Scales pixel edges to texture coordinates: with inv_texture_width_ at 1/256, a right edge of 64
// becomes 0.25. Clamping limits only the right and bottom coordinates to 1 and leaves the corner
// positions alone, so a source that reaches past the texture is stretched over the full quad.
void CSprite::SetTexCoords(SpriteVertex (&quad)[4], const RECT& source, bool clamp) const {
    const float u0 = static_cast<float>(source.left) * inv_texture_width_;
    const float v0 = static_cast<float>(source.top) * inv_texture_height_;
    float u1 = static_cast<float>(source.right) * inv_texture_width_;
    float v1 = static_cast<float>(source.bottom) * inv_texture_height_;
    if (clamp) {
        u1 = std::min(u1, 1.0f);
        v1 = std::min(v1, 1.0f);
    }
    quad[0].u = u0;
    quad[0].v = v0;
    quad[1].u = u1;
    quad[1].v = v0;
    quad[2].u = u1;
    quad[2].v = v1;
    quad[3].u = u0;
    quad[3].v = v1;
}

// One source pixel covers one screen pixel. This is the only form that clamps its texture
// coordinates.
void CSprite::Draw(int x, int y, const RECT* source, DWORD colour) {
    CDeviceRef reference;
    const RECT src = source != nullptr ? *source : WholeImage();
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    const float right = left + static_cast<float>(Width(src));
    const float bottom = top + static_cast<float>(Height(src));
    SpriteVertex quad[4] = {Flat(left, top, colour), Flat(right, top, colour), Flat(right, bottom, colour),
                            Flat(left, bottom, colour)};
    SetTexCoords(quad, src, true);
    AppendQuads(quad, 4);
}

// The top left corner stays at (x, y) and the quad grows right and down from it: a width of 32 at
// scale 2 and x = 100 ends at 164.
void CSprite::DrawScaled(int x, int y, const RECT* source, float scale_x, float scale_y, DWORD colour) {
    CDeviceRef reference;
    const RECT src = source != nullptr ? *source : WholeImage();
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    const float right = left + static_cast<float>(Width(src)) * scale_x;
    const float bottom = top + static_cast<float>(Height(src)) * scale_y;
    SpriteVertex quad[4] = {Flat(left, top, colour), Flat(right, top, colour), Flat(right, bottom, colour),
                            Flat(left, bottom, colour)};
    SetTexCoords(quad, src, false);
    AppendQuads(quad, 4);
}

// A 64 x 32 source at scale 0.5 measures 32 x 16, so around (100, 100) it starts at (84, 92). The
// halves are not cut to whole pixels here, unlike in the rotated forms.
void CSprite::DrawScaledCentered(int x, int y, const RECT* source, float scale_x, float scale_y, DWORD colour) {
    CDeviceRef reference;
    const RECT src = source != nullptr ? *source : WholeImage();
    const float w = static_cast<float>(Width(src)) * scale_x;
    const float h = static_cast<float>(Height(src)) * scale_y;
    const float left = static_cast<float>(x) - w * 0.5f;
    const float top = static_cast<float>(y) - h * 0.5f;
    SpriteVertex quad[4] = {Flat(left, top, colour), Flat(left + w, top, colour), Flat(left + w, top + h, colour),
                            Flat(left, top + h, colour)};
    SetTexCoords(quad, src, false);
    AppendQuads(quad, 4);
}

// Counts the append before the room check, so that dropped quads show in the peak. The four
// vertices belong to the batch as soon as this returns, so the caller must fill all of them.
SpriteVertex* CSprite::NextQuad() {
    ++appends_since_flush_;
    if (vertex_count_ + 4 > capacity_ * 4) {
        return nullptr;
    }
    SpriteVertex* quad = vertices_.data() + vertex_count_;
    vertex_count_ += 4;
    return quad;
}

// Turns the corners about the origin and puts them at (x, y), straight into the batch.
void CSprite::AppendRotated(const float (&cx)[4], const float (&cy)[4], int angle, int x, int y,
                            const RECT& source, DWORD colour) {
    SpriteVertex* quad = NextQuad();
    if (quad == nullptr) {
        return;
    }
    const float s = AngleSin(angle);
    const float c = AngleCos(angle);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float u0 = static_cast<float>(source.left) * inv_texture_width_;
    const float v0 = static_cast<float>(source.top) * inv_texture_height_;
    const float u1 = static_cast<float>(source.right) * inv_texture_width_;
    const float v1 = static_cast<float>(source.bottom) * inv_texture_height_;
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    // Screen y grows downward, so a positive sine turns clockwise: with sine 1 and cosine 0 the
    // corner offset (10, 0) becomes (0, 10), below the pivot.
    for (int i = 0; i < 4; ++i) {
        const float rx = c * cx[i] - s * cy[i];
        const float ry = s * cx[i] + c * cy[i];
        quad[i] = SpriteVertex{rx + fx, ry + fy, 0.0f, 1.0f, colour, us[i], vs[i]};
    }
}

void CSprite::DrawRotated(int x, int y, const RECT* source, int angle, DWORD colour) {
    if (source == nullptr) {
        return;  // the rotated forms need a source rectangle
    }
    CDeviceRef reference;
    // Half sizes are cut to whole pixels: a width of 33 gives 16.5, then 16, and the quad is drawn
    // 32 wide.
    const auto hw = static_cast<float>(static_cast<int>(static_cast<float>(Width(*source)) * 0.5f));
    const auto hh = static_cast<float>(static_cast<int>(static_cast<float>(Height(*source)) * 0.5f));
    AppendRotated({-hw, hw, hw, -hw}, {-hh, -hh, hh, hh}, angle, x, y, *source, colour);
}

void CSprite::DrawRotatedScaled(int x, int y, const RECT* source, float scale_x, float scale_y, int angle,
                                DWORD colour) {
    CDeviceRef reference;
    const RECT src = source != nullptr ? *source : WholeImage();
    // The scale is applied before the cut, so 33 at scale 1.5 gives 24.75 and then 24.
    const auto hw = static_cast<float>(static_cast<int>(static_cast<float>(Width(src)) * scale_x * 0.5f));
    const auto hh = static_cast<float>(static_cast<int>(static_cast<float>(Height(src)) * scale_y * 0.5f));
    AppendRotated({-hw, hw, hw, -hw}, {-hh, -hh, hh, hh}, angle, x, y, src, colour);
}

void CSprite::DrawRotatedFromEdge(int x, int y, const RECT* source, float scale_x, float scale_y, int angle,
                                  DWORD colour) {
    CDeviceRef reference;
    const RECT src = source != nullptr ? *source : WholeImage();
    // Only the half height is cut to a whole pixel; the length keeps its fraction. The corners run
    // from 0 to length, so at any angle the near end stays on (x, y).
    const float length = static_cast<float>(Width(src)) * scale_x;
    const auto hh = static_cast<float>(static_cast<int>(static_cast<float>(Height(src)) * scale_y * 0.5f));
    AppendRotated({0.0f, length, length, 0.0f}, {-hh, -hh, hh, hh}, angle, x, y, src, colour);
}

void CSprite::DrawTilted(int x, int y, const RECT* source, float scale_x, float scale_y, float yaw, float pitch,
                         float roll, DWORD colour) {
    if (source == nullptr) {
        return;
    }
    CDeviceRef reference;
    const float hw = static_cast<float>(Width(*source)) * scale_x * 0.5f;
    const float hh = static_cast<float>(Height(*source)) * scale_y * 0.5f;
    // The eye stands three times the larger half size away. With positive half sizes a turned
    // corner moves at most about 1.42 times that size toward it, so q stays positive; a quad of
    // zero size gives q = 0 and is skipped.
    const float distance = 3.0f * std::max(hw, hh);
    D3DXMATRIX rotation;
    D3DXMatrixRotationYawPitchRoll(&rotation, yaw, pitch, roll);
    const D3DXVECTOR3 corners[4] = {{-hw, -hh, 0.0f}, {hw, -hh, 0.0f}, {hw, hh, 0.0f}, {-hw, hh, 0.0f}};
    // Built locally because the loop may give up halfway, whereas NextQuad would already have
    // added the quad to the batch.
    SpriteVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 turned;
        D3DXVec3TransformCoord(&turned, &corners[i], &rotation);
        // The screen offset is distance * x / q: with distance 120, a corner at x = 30 and z = 40
        // has q = 160 and lands at 22.5. Its rhw of 120 / 160 = 0.75 lets the device map the
        // texture in perspective.
        const float q = turned.z + distance;
        // A corner at or behind the eye has no place on the screen: the quad is skipped.
        if (!(q > 0.0f)) {
            return;
        }
        quad[i] = SpriteVertex{distance * turned.x / q + static_cast<float>(x),
                               distance * turned.y / q + static_cast<float>(y), q / distance, distance / q,
                               colour, 0.0f, 0.0f};
    }
    SetTexCoords(quad, *source, false);
    AppendQuads(quad, 4);
}

// The count is in vertices and should be a multiple of four, since the indices take them in fours.
// A block goes in whole or not at all: with 2040 of 2048 vertices used, 8 more fit but 12 are all
// refused. A negative count adds nothing.
void CSprite::AppendQuads(const SpriteVertex* vertices, int count) {
    ++appends_since_flush_;
    count = std::max(count, 0);
    // The limit counts vertices, so no append can run past the arrays.
    if (vertex_count_ + count > capacity_ * 4) {
        return;
    }
    std::copy(vertices, vertices + count, vertices_.begin() + vertex_count_);
    vertex_count_ += count;
}

void CSprite::Flush() {
    if (vertex_count_ == 0) {
        return;
    }
    CDeviceRef reference;
    SetBlendMode(blendMode);
    IDirect3DDevice9* device = GetD3DDevice();
    // Without a texture or device the quads stay in the batch and go on taking up room.
    if (texture_ == nullptr || device == nullptr) {
        return;
    }
    device->SetTexture(0, texture_);
    device->SetFVF(kVertexFormat);
    // Four vertices make two triangles, hence vertex_count_ / 2 primitives. The device has taken
    // the data by the time the call returns, so the arrays can be refilled at once.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertex_count_),
                                   static_cast<UINT>(vertex_count_ / 2), indices_.data(), D3DFMT_INDEX16,
                                   vertices_.data(), sizeof(SpriteVertex));
    peak_appends_ = std::max(peak_appends_, appends_since_flush_);
    appends_since_flush_ = 0;
    vertex_count_ = 0;
}
