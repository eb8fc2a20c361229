// Direct3D 9, the subset the game draws with: one device of pre-transformed, textured,
// coloured triangles, its render, texture-stage and sampler states, and 2-D textures in
// A8R8G8B8 or A4R4G4B4 that keep their pixels on the CPU side (drawn on SDL's renderer).
#pragma once

#include "platform/win_types.h"

using D3DCOLOR = DWORD;

// Channel names run from the highest bits to the lowest, so opaque red is 0xFFFF0000 in A8R8G8B8
// and 0xFF00 in A4R4G4B4. D3DFMT_INDEX16 describes index data, not pixels.
enum D3DFORMAT : int {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_INDEX16 = 101,
};

enum D3DDEVTYPE : int {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};

enum D3DRESOURCETYPE : int {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_TEXTURE = 3,
};

enum D3DPOOL : int {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
};

enum D3DSWAPEFFECT : int {
    D3DSWAPEFFECT_DISCARD = 1,
};

enum D3DMULTISAMPLE_TYPE : int {
    D3DMULTISAMPLE_NONE = 0,
};

enum D3DRENDERSTATETYPE : int {
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_ALPHABLENDENABLE = 27,
};

// With blending enabled, the pixel written is source x D3DRS_SRCBLEND factor + destination x
// D3DRS_DESTBLEND factor. SRCALPHA with INVSRCALPHA is ordinary transparency: at alpha 0.25,
// source 200 over destination 100 gives 50 + 75 = 125. SRCALPHA with ONE adds light instead.
enum D3DBLEND : int {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

// Colour and alpha are combined separately, each by its own operation on its own two arguments, so
// a change to one leaves the other as it was.
enum D3DTEXTURESTAGESTATETYPE : int {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
};

enum D3DTEXTUREOP : int {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    // Multiplies the arguments as fractions of full scale: texture 128 by vertex colour 128 gives
    // about 64, and a white vertex leaves the texture unchanged.
    D3DTOP_MODULATE = 4,
};

constexpr DWORD D3DTA_DIFFUSE = 0;
// The result of the previous stage; in stage 0, which has none before it, this is the diffuse
// colour.
constexpr DWORD D3DTA_CURRENT = 1;
constexpr DWORD D3DTA_TEXTURE = 2;

enum D3DSAMPLERSTATETYPE : int {
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    // Takes effect only where a filter is set to D3DTEXF_ANISOTROPIC.
    D3DSAMP_MAXANISOTROPY = 10,
};

enum D3DTEXTUREFILTERTYPE : int {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

enum D3DPRIMITIVETYPE : int {
    // Each triangle takes three indices of its own, so a rectangle is 4 vertices, 6 indices and a
    // primitive count of 2.
    D3DPT_TRIANGLELIST = 4,
};

// These bits fix the vertex layout in memory: x, y, z, rhw as four floats, then a 4-byte colour,
// then two texture coordinates. Together they are 0x144 and 16 + 4 + 8 = 28 bytes, which the
// stride must match.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_TEX1 = 0x100;

constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr UINT D3D_SDK_VERSION = 31;
// When this bit is set, texture sides must be powers of two, so a 640 x 480 picture needs a 1024 x
// 512 texture and coordinates that stop short of 1.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x4;

constexpr HRESULT D3D_OK = S_OK;
// The top bit marks failure, so the cast gives a negative HRESULT that sign-based success tests
// reject.
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    DWORD VendorId;
    DWORD DeviceId;
};

// The capabilities this system reads; the rest of the real record is left out.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD TextureCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    // Limits the longer side divided by the shorter, separately from the size limits: 1024 x 64
    // has a ratio of 16.
    DWORD MaxTextureAspectRatio;
};

// Start from a zeroed record so that unused fields hold their defaults. When Windowed is true,
// FullScreen_RefreshRateInHz must be 0.
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;  // D3DPRESENT_INTERVAL_*
};

// The default and one-interval presentations wait for the display's refresh; immediate does not.
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 1;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// Pitch is in bytes, not pixels, so step rows through a byte pointer. In a 256-wide A8R8G8B8
// texture the pitch is 1024, and pixel (3, 2) starts at 2 x 1024 + 3 x 4 = 2060.
struct D3DLOCKED_RECT {
    INT Pitch;
    void* pBits;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

// Holds two corners rather than a size; the right and bottom edges are exclusive, so the width is
// x2 - x1.
struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

// Reference-counted like COM objects: the creator holds one reference, Release drops it.
class IDirect3DTexture9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual DWORD GetLevelCount() = 0;
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // The whole level is locked whatever the rectangle; its pitch is width x bytes per pixel.
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    // Ends the access begun by LockRect; the pBits pointer must not be used afterwards.
    virtual HRESULT UnlockRect(UINT level) = 0;

protected:
    // Protected and non-virtual, so deleting through the interface pointer does not compile and
    // Release is the way to give the object up.
    ~IDirect3DTexture9() = default;
};

// A frame runs Clear, BeginScene, the draws, EndScene, then Present. States and the bound texture
// stay in force until changed, so code that switches blending for one draw must restore it for the
// next.
class IDirect3DDevice9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                  HANDLE* shared) = 0;
    // A count of 0 with null rects clears the whole target. The flags choose what is cleared; with
    // D3DCLEAR_TARGET alone, z and stencil are unused.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
                          float z, DWORD stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND override_window,
                            const void* dirty_region) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                         DWORD value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture) = 0;
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    // Pre-transformed vertices (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1) only.
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_index,
                                           UINT vertex_count, UINT primitive_count,
                                           const void* indices, D3DFORMAT index_format,
                                           const void* vertices, UINT stride) = 0;

protected:
    ~IDirect3DDevice9() = default;
};

// Queries come before creation: the display mode supplies the adapter format that
// CheckDeviceFormat needs, and the caps and format answers guide the parameters given to
// CreateDevice.
class IDirect3D9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                         D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                      DWORD usage, D3DRESOURCETYPE resource,
                                      D3DFORMAT check_format) = 0;
    // The parameters are passed non-const because the call may write the values it settled on back
    // into them.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window,
                                 DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device) = 0;

protected:
    ~IDirect3D9() = default;
};

// Pass D3D_SDK_VERSION, and test the result for null before use. The caller owns the returned
// reference and gives it up with Release.
IDirect3D9* Direct3DCreate9(UINT sdk_version);
