// D3DX 9, the three helpers the game calls: an empty texture, and a yaw-pitch-roll rotation
// applied to a point (row vectors, left-handed, as Direct3D's convention).
#pragma once

#include "platform/d3d9.h"

struct D3DXVECTOR3 {
    float x;
    float y;
    float z;
};

struct D3DXMATRIX {
    float m[4][4];
};

// One level, the given format and pool; mip levels other than 1 are not supported.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mip_levels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture);

// Roll about z first, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);

// (x, y, z, 1) times the matrix, divided by the resulting w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
