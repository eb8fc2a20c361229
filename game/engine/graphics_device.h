// The one Direct3D device of the game: created once for the game window with the start-up
// report in bootlog.txt, it fixes the texture format of every texture and the render states of
// all drawing. Drawing routines hold a CDeviceRef while they run; the last one releases it.
#pragma once

#include "platform/d3d9.h"

// Blend modes of CSprite::blendMode: the pair of factors SetBlendMode puts in place.
constexpr int BLEND_COPY = 0;
constexpr int BLEND_ALPHA = 1;
constexpr int BLEND_ADD = 2;
constexpr int BLEND_ALPHA2 = 3;
constexpr int BLEND_MULTIPLY = 4;
constexpr int BLEND_ADD_ONE = 5;
constexpr int BLEND_BRIGHTEN = 6;
constexpr int BLEND_INVERT = 7;

class CDeviceRef {
public:
    CDeviceRef();
    ~CDeviceRef();
    CDeviceRef(const CDeviceRef&) = delete;
    CDeviceRef& operator=(const CDeviceRef&) = delete;
};

// Null before CreateD3DDevice succeeded and after the last reference went.
IDirect3DDevice9* GetD3DDevice();
bool CreateD3DDevice(int width, int height, int windowed, int depth, int filter);
bool LogPixelFormat(int format);
bool SelectTextureFormat(int adapter_format, int wanted_format);
int GetTextureFormat();
int GetScreenWidth();
int GetScreenHeight();
// Any mode outside BLEND_COPY..BLEND_INVERT leaves the factors as they are.
void SetBlendMode(int mode);

class CGraphicsDevice {
public:
    bool Create(int width, int height, int windowed, int depth, int filter);
    void SetClearColor(int red, int green, int blue);
    void Clear();
    void BeginFrame();
    void EndFrame();
    void Present();
    D3DCOLOR ClearColor() const { return clear_colour_; }

private:
    CDeviceRef reference_;
    D3DCOLOR clear_colour_ = 0xFFC0C0C0;
};
