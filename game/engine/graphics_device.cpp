/*
 * Brings up Direct3D 9 and keeps one interface and one device in file-wide state, which the free
 * functions and CGraphicsDevice share. CreateD3DDevice checks the desktop format, creates the
 * device, picks the texture format and sets the fixed render states, reporting its progress to the
 * boot log. CDeviceRef objects count the users, and the last one releases both interfaces. A frame
 * runs BeginFrame, drawing, EndFrame, Present; without a device these calls do nothing.
 */
#include "game/engine/graphics_device.h"

#include <array>

#include "game/engine/boot_log.h"
#include "game/engine/game_window.h"

namespace {

struct DeviceState {
    int references = 0;
    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    int screen_width = 0;
    int screen_height = 0;
    int texture_format = D3DFMT_A8R8G8B8;
};

DeviceState g_state;

const char* TextureFormatLabel(int format) {
    switch (format) {
    case D3DFMT_R8G8B8: return "R:8 G:8 B:8     (24bit)";
    case D3DFMT_A8R8G8B8: return "A:8 R:8 G:8 B:8 (32bit)";
    case D3DFMT_X8R8G8B8: return "X:8 R:8 G:8 B:8 (32bit)";
    case D3DFMT_R5G6B5: return "R:5 G:6 B:6     (16bit)";
    case D3DFMT_X1R5G5B5: return "X:1 R:5 G:5 B:5 (16bit)";
    case D3DFMT_A1R5G5B5: return "A:1 R:5 G:5 B:5 (16bit)";
    case D3DFMT_A4R4G4B4: return "A:4 R:4 G:4 B:4 (16bit)";
    default: return "";
    }
}

const char* EnableText(HRESULT result) { return SUCCEEDED(result) ? "ENABLE" : "DISABLE"; }

// Sets how stage 0 samples textures: 1 is point, 2 linear, 3 anisotropic, and other values turn
// filtering off. In cases 1 to 3 the SetSamplerState calls are arguments of the log calls, so
// removing a log line also removes the setting.
void SetFilter(IDirect3DDevice9* device, int filter) {
    WriteBootLog("Type             :None");
    switch (filter) {
    case 1:
        WriteBootLog("Magnifying Filter:%s", EnableText(device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT)));
        WriteBootLog("D3DTSS_MINFILTER:%s", EnableText(device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT)));
        break;
    case 2:
        WriteBootLog("Magnifying Filter:%s", EnableText(device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR)));
        WriteBootLog("Diminution Filter:%s", EnableText(device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR)));
        break;
    case 3:
        WriteBootLog("Magnifying Filter:%s",
                     EnableText(device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC)));
        WriteBootLog("Diminution Filter:%s",
                     EnableText(device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC)));
        device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 2);
        break;
    default:
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
        WriteBootLog("Magnifying Filter:None");
        WriteBootLog("Diminution Filter:None");
        break;
    }
}

}  // namespace

CDeviceRef::CDeviceRef() {
    // The first reference only empties the pointers; the device comes into being in
    // CreateD3DDevice.
    if (g_state.references++ == 0) {
        g_state.direct3d = nullptr;
        g_state.device = nullptr;
    }
}

CDeviceRef::~CDeviceRef() {
    if (--g_state.references == 0) {
        // The device goes before the interface that created it. Nulling both pointers makes
        // GetD3DDevice return null and lets a later CreateD3DDevice start afresh.
        if (g_state.device != nullptr) {
            g_state.device->Release();
            g_state.device = nullptr;
        }
        if (g_state.direct3d != nullptr) {
            g_state.direct3d->Release();
            g_state.direct3d = nullptr;
        }
    }
}

IDirect3DDevice9* GetD3DDevice() { return g_state.device; }
int GetTextureFormat() { return g_state.texture_format; }
int GetScreenWidth() { return g_state.screen_width; }
int GetScreenHeight() { return g_state.screen_height; }

// Also decides whether start-up goes on: CreateD3DDevice stops when this returns false. A4R4G4B4
// is accepted without a log line.
bool LogPixelFormat(int format) {
    switch (format) {
    case D3DFMT_R8G8B8: WriteBootLog("[ PixelFormat ] \nR:8 G:8 B:8(24bit)"); break;
    case D3DFMT_A8R8G8B8: WriteBootLog("[ PixelFormat ] \nA:8 R:8 G:8 B:8(32bit)"); break;
    case D3DFMT_X8R8G8B8: WriteBootLog("[ PixelFormat ] \nA:0 R:8 G:8 B:8(32bit)"); break;
    case D3DFMT_R5G6B5: WriteBootLog("[ PixelFormat ] \nR:5 G:6 B:5(16bit)"); break;
    case D3DFMT_X1R5G5B5: WriteBootLog("[ PixelFormat ] \nA:0 R:5 G:5 B:5(16bit)"); break;
    case D3DFMT_A1R5G5B5: WriteBootLog("[ PixelFormat ] \nA:1 R:5 G:5 B:5(16bit)"); break;
    case D3DFMT_A4R4G4B4: break;
    default: return false;
    }
    return true;
}

// Logs what the adapter offers and stores the wanted format for GetTextureFormat. The format is
// stored whether or not the adapter lists it; only the result tells the difference. Needs the
// Direct3D interface to exist, while a missing device just reports 0 MB.
bool SelectTextureFormat(int adapter_format, int wanted_format) {
    D3DCAPS9 caps{};
    g_state.direct3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    const UINT memory = g_state.device != nullptr ? g_state.device->GetAvailableTextureMem() : 0;
    // Shifting right by 20 turns bytes into megabytes: 268435456 becomes 256.
    WriteBootLog("Texture Memory     :%d MB", static_cast<int>(memory >> 20));
    WriteBootLog("Max Texture Size   :%d x %d", static_cast<int>(caps.MaxTextureWidth),
                 static_cast<int>(caps.MaxTextureHeight));
    WriteBootLog("Alpha Pixel        :%s", (caps.TextureCaps & D3DPTEXTURECAPS_ALPHA) != 0 ? "Enable" : "Disable");
    WriteBootLog("Accept Rate        :%d", static_cast<int>(caps.MaxTextureAspectRatio));
    WriteBootLog("Texture Format List");
    bool found = false;
    // The D3DFMT values from R8G8B8 to A4R4G4B4 are consecutive, so counting up tests seven
    // formats, each of which has a label above.
    for (int format = D3DFMT_R8G8B8; format <= D3DFMT_A4R4G4B4; ++format) {
        const HRESULT result = g_state.direct3d->CheckDeviceFormat(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, static_cast<D3DFORMAT>(adapter_format), 0,
            D3DRTYPE_TEXTURE, static_cast<D3DFORMAT>(format));
        if (result == D3D_OK) {
            if (format == wanted_format) {
                WriteBootLog("[ %s -> ... OK ]", TextureFormatLabel(format));
                found = true;
            } else {
                WriteBootLog("　%s -> ... OK  ", TextureFormatLabel(format));
            }
        } else {
            WriteBootLog("　%s -> ... NG  ", TextureFormatLabel(format));
        }
    }
    g_state.texture_format = wanted_format;
    return found;
}

// GameWindowHandle must be set before this call, as it becomes the focus window. A failure after
// Direct3DCreate9 has succeeded keeps the interface, so further calls return false until the last
// CDeviceRef releases it. If Direct3DCreate9 itself fails, the next call tries again.
bool CreateD3DDevice(int width, int height, int windowed, int depth, int filter) {
    if (g_state.direct3d != nullptr) {
        // Only a device that exists is a success; an earlier failed attempt stays a failure.
        return g_state.device != nullptr;
    }
    WriteBootLog("Direct3D Initialize Section---------------------------");
    WriteBootLog("%s", "");
    g_state.direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (g_state.direct3d == nullptr) {
        WriteBootLog("Direct3D Create ... Failed");
        return false;
    }
    WriteBootLog("Direct3D Create ... Succussed");
    WriteBootLog(windowed != 0 ? "-> ... Window Mode" : "-> ... FullScreen Mode");

    D3DDISPLAYMODE mode{};
    if (FAILED(g_state.direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
        return false;
    }
    D3DADAPTER_IDENTIFIER9 identifier{};
    if (SUCCEEDED(g_state.direct3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier))) {
        WriteBootLog("Adapter :%s", identifier.Description);
    } else {
        WriteBootLog("Adapte  :%s", "Uknown");
    }
    if (!LogPixelFormat(mode.Format)) {
        WriteBootLog("Support Format None");
        return false;
    }

    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = static_cast<UINT>(width);
    params.BackBufferHeight = static_cast<UINT>(height);
    // The back buffer takes the desktop's format in both modes; depth only decides the texture
    // format further down.
    params.BackBufferFormat = mode.Format;
    params.BackBufferCount = 1;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    // After Present the back buffer's contents are undefined with this effect, so a frame has to
    // be drawn in full and cannot build on the one before.
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // Null makes Direct3D use the focus window given to CreateDevice.
    params.hDeviceWindow = nullptr;
    params.Windowed = windowed != 0 ? TRUE : FALSE;
    // There is no depth buffer, which is why z writes are turned off below and Clear touches the
    // colour target alone. What is drawn later lies on top.
    params.EnableAutoDepthStencil = FALSE;
    params.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    params.FullScreen_RefreshRateInHz = 0;
    params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    // Stored before the device is tried, so GetScreenWidth and GetScreenHeight report the
    // requested size even if creation fails.
    g_state.screen_width = width;
    g_state.screen_height = height;

    struct Attempt {
        D3DDEVTYPE type;
        const char* line;
    };
    // Tried in this order until one works: the hardware driver, the reference rasterizer, then a
    // software device. Vertices are processed in software for all three, so the card needs no
    // vertex hardware.
    constexpr std::array<Attempt, 3> attempts = {{{D3DDEVTYPE_HAL, "Mode    : HAL"},
                                                  {D3DDEVTYPE_REF, "Mode   : REF"},
                                                  {D3DDEVTYPE_SW, "Mode   : SOFTWARE"}}};
    bool created = false;
    for (const Attempt& attempt : attempts) {
        if (SUCCEEDED(g_state.direct3d->CreateDevice(D3DADAPTER_DEFAULT, attempt.type, GameWindowHandle,
                                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                                                     &g_state.device))) {
            WriteBootLog("%s", attempt.line);
            created = true;
            break;
        }
    }
    if (!created) {
        // Keeps GetD3DDevice at null, the value the frame calls and SetBlendMode test before they
        // draw or set anything.
        g_state.device = nullptr;
        WriteBootLog("-->CreateDevice Error");
        return false;
    }

    WriteBootLog("-> ...");
    WriteBootLog("Texture");
    // Runs after device creation because the texture memory figure comes from the device. A depth
    // of 16 picks 4 bits per channel, other values 8. The result is not checked, so an unlisted
    // format does not stop the start.
    SelectTextureFormat(mode.Format, depth == 16 ? D3DFMT_A4R4G4B4 : D3DFMT_A8R8G8B8);

    IDirect3DDevice9* device = g_state.device;
    // Blending stays on from here; SetBlendMode changes just the two factors.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // In stage 0 the current colour is the vertex's diffuse colour, so the texture is tinted by
    // it. Alpha is multiplied likewise: a texture alpha of 0.5 and a vertex alpha of 0.5 give
    // 0.25, which lets the vertex fade a sprite.
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    WriteBootLog("-> ...");
    WriteBootLog("Texture Filter");
    SetFilter(device, filter);
    return true;
}

void SetBlendMode(int mode) {
    struct Factors {
        DWORD src;
        DWORD dest;
    };
    // Indexed by mode; the result is source times src plus screen times dest. In mode 1 a source
    // alpha of 0.25 mixes 0.25 source with 0.75 screen. Mode 2 adds the source scaled by its
    // alpha, mode 4 multiplies the screen by the source, and mode 5 adds it unscaled. Mode 6 gives
    // screen times (1 + source), and mode 7 gives source times (1 - screen), so a white source
    // inverts the picture. Mode 3 equals mode 1.
    constexpr std::array<Factors, 8> table = {{
        {D3DBLEND_ONE, D3DBLEND_ZERO},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
        {D3DBLEND_ONE, D3DBLEND_ONE},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ONE},
        {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
    }};
    IDirect3DDevice9* device = g_state.device;
    // Without a device, or with a mode outside 0 to 7, the factors set last stay in force.
    if (device == nullptr || mode < 0 || mode >= static_cast<int>(table.size())) {
        return;
    }
    device->SetRenderState(D3DRS_SRCBLEND, table[mode].src);
    device->SetRenderState(D3DRS_DESTBLEND, table[mode].dest);
}

bool CGraphicsDevice::Create(int width, int height, int windowed, int depth, int filter) {
    if (!CreateD3DDevice(width, height, windowed, depth, filter)) {
        return false;
    }
    Clear();
    return true;
}

void CGraphicsDevice::SetClearColor(int red, int green, int blue) {
    // Each channel keeps its low 8 bits, so 256 becomes 0 rather than spilling into the next
    // channel. The top byte is full alpha: 255, 128, 0 gives 0xFFFF8000.
    clear_colour_ = 0xFF000000u | static_cast<DWORD>(red & 255) << 16 |
                    static_cast<DWORD>(green & 255) << 8 | static_cast<DWORD>(blue & 255);
}

void CGraphicsDevice::Clear() {
    if (IDirect3DDevice9* device = GetD3DDevice()) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour_, 1.0f, 0);
    }
}

// Opens the scene that EndFrame must close; drawing belongs between the two.
void CGraphicsDevice::BeginFrame() {
    Clear();
    if (IDirect3DDevice9* device = GetD3DDevice()) {
        device->BeginScene();
    }
}

void CGraphicsDevice::EndFrame() {
    if (IDirect3DDevice9* device = GetD3DDevice()) {
        device->EndScene();
    }
}

void CGraphicsDevice::Present() {
    if (IDirect3DDevice9* device = GetD3DDevice()) {
        // Comes after EndFrame, as Direct3D rejects a Present inside an open scene. The null
        // rectangles show the whole back buffer in the whole window, and the discard swap effect
        // requires them to be null.
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}
