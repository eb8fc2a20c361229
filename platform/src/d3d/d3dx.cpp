/*
 * Provides D3DX-style helpers for creating textures, building rotations and transforming points.
 * Vectors are rows multiplied from the left, so in a product the left matrix takes effect first
 * and translation sits in the fourth row.
 */
#include <cmath>

#include "platform/d3dx9.h"

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mip_levels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture) {
    if (device == nullptr || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Zero levels becomes one, and Device::CreateTexture refuses more than one.
    return device->CreateTexture(width, height, mip_levels == 0 ? 1 : mip_levels, usage, format,
                                 pool, texture, nullptr);
}

namespace {

// The result must not share storage with a or b, which are still read while it is written.
void Multiply3(const float (&a)[3][3], const float (&b)[3][3], float (&out)[3][3]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
}

}  // namespace

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    const float cr = std::cos(roll), sr = std::sin(roll);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    // Row-vector rotations about z, x and y, applied in that order.
    const float rz[3][3] = {{cr, sr, 0}, {-sr, cr, 0}, {0, 0, 1}};
    const float rx[3][3] = {{1, 0, 0}, {0, cp, sp}, {0, -sp, cp}};
    const float ry[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    float zx[3][3];
    float zxy[3][3];
    // Roll comes first, then pitch, then yaw. A yaw of 90 degrees alone turns (0, 0, 1) into (1,
    // 0, 0).
    Multiply3(rz, rx, zx);
    Multiply3(zx, ry, zxy);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out->m[r][c] = (r < 3 && c < 3) ? zxy[r][c] : (r == c ? 1.0f : 0.0f);
        }
    }
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const float x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + m->m[3][0];
    const float y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + m->m[3][1];
    const float z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + m->m[3][2];
    const float w = v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + m->m[3][3];
    // A w of 0 gives the origin instead of a division by zero. The coordinates are computed before
    // this write, so out may be the same vector as v.
    const float inv = w != 0.0f ? 1.0f / w : 0.0f;
    *out = D3DXVECTOR3{x * inv, y * inv, z * inv};
    return out;
}
