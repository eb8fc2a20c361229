/*
 * Answers the questions a game asks before it has a device (display mode, identity, caps,
 * formats), then creates the device on a recording or an SDL backend. Direct3DCreate9 is the entry
 * point and hands out a Direct3D object, whose CreateDevice picks the backend. Those answers are
 * steered by one shared VideoHooks, which the testing functions at the end write and read, so a
 * script has to be set before the call it should affect. The functions that read states and frames
 * back go through the current device pointer.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/src/d3d/device.h"
#include "platform/src/d3d/video_hooks.h"
#include "platform/src/gdi/desktop.h"
#include "platform/src/sdl/sdl_core.h"

namespace sorine::platform {
namespace {

// Holds no reference, so it must be set to null before the device is deleted; the read-back
// functions test for null.
Device* g_current_device = nullptr;

// A scripted format wins over the real desktop; D3DFMT_UNKNOWN in the script means that none was
// set. A depth other than 32, 24, 16 or 15 bits also yields D3DFMT_UNKNOWN.
D3DFORMAT DesktopFormat() {
    const D3DFORMAT scripted = GetVideoHooks().script.desktop_format;
    if (scripted != D3DFMT_UNKNOWN) {
        return scripted;
    }
    switch (DesktopBitsPerPixel()) {
    case 32: return D3DFMT_X8R8G8B8;
    case 24: return D3DFMT_R8G8B8;
    case 16: return D3DFMT_R5G6B5;
    case 15: return D3DFMT_X1R5G5B5;
    default: return D3DFMT_UNKNOWN;
    }
}

class Direct3D final : public IDirect3D9 {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // Kept in a local because references_ is gone once the object has deleted itself.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        if (adapter != 0 || mode == nullptr || GetVideoHooks().script.display_mode_fails) {
            return D3DERR_INVALIDCALL;
        }
        int width = 0;
        int height = 0;
        DesktopSize(width, height);
        *mode = D3DDISPLAYMODE{static_cast<UINT>(width), static_cast<UINT>(height), 60, DesktopFormat()};
        return D3D_OK;
    }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) override {
        const testing::VideoScript& script = GetVideoHooks().script;
        if (adapter != 0 || id == nullptr || script.identifier_fails) {
            return D3DERR_INVALIDCALL;
        }
        std::memset(id, 0, sizeof *id);
        std::string description = script.adapter_description;
        if (description.empty()) {
            if (GetVideoHooks().recording) {
                description = "Recording video device";
            } else {
                const char* driver = SDL_GetCurrentVideoDriver();
                description = std::string("SDL renderer on ") + (driver != nullptr ? driver : "no video");
            }
        }
        // The description goes through "%s" so that a percent sign in it is not taken as a format;
        // snprintf cuts text that is too long and still terminates it.
        std::snprintf(id->Description, sizeof id->Description, "%s", description.c_str());
        std::snprintf(id->Driver, sizeof id->Driver, "%s", "sorine");
        std::snprintf(id->DeviceName, sizeof id->DeviceName, "%s", "\\\\.\\DISPLAY1");
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        if (adapter != 0 || caps == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        const testing::VideoScript& script = GetVideoHooks().script;
        *caps = D3DCAPS9{type, 0, script.texture_caps, script.max_texture_size,
                         script.max_texture_size, script.max_aspect};
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE resource,
                              D3DFORMAT format) override {
        if (adapter != 0 || resource != D3DRTYPE_TEXTURE) {
            return D3DERR_INVALIDCALL;
        }
        const testing::VideoScript& script = GetVideoHooks().script;
        const auto listed = [format](const std::vector<D3DFORMAT>& list) {
            return std::find(list.begin(), list.end(), format) != list.end();
        };
        // Refusals are looked up first, so a script can refuse even D3DFMT_A4R4G4B4, which would
        // otherwise pass as one of our own.
        if (listed(script.refused_formats)) {
            return D3DERR_NOTAVAILABLE;
        }
        // Textures keep their pixels in one of the two formats the game asks for.
        const bool ours = format == D3DFMT_A8R8G8B8 || format == D3DFMT_A4R4G4B4;
        return ours || listed(script.accepted_formats) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
        // Checked apart from the other arguments because the output is nulled next; from there on
        // each error return leaves the caller a null pointer.
        if (device == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *device = nullptr;
        // A size of zero is refused, not replaced by the window's size.
        if (adapter != 0 || params == nullptr || params->BackBufferWidth < 1 ||
            params->BackBufferHeight < 1) {
            return D3DERR_INVALIDCALL;
        }
        const VideoHooks& hooks = GetVideoHooks();
        const bool refused = (type == D3DDEVTYPE_HAL && hooks.script.hal_fails) ||
                             (type == D3DDEVTYPE_REF && hooks.script.ref_fails) ||
                             (type == D3DDEVTYPE_SW && hooks.script.sw_fails);
        if (refused) {
            return D3DERR_NOTAVAILABLE;
        }
        const int width = static_cast<int>(params->BackBufferWidth);
        const int height = static_cast<int>(params->BackBufferHeight);
        std::unique_ptr<RenderBackend> backend;
        // Recording is tested before the type, so a D3DDEVTYPE_SW device can be made there too.
        // Without recording that type matches neither branch, backend stays null and the call ends
        // in D3DERR_NOTAVAILABLE.
        if (hooks.recording) {
            backend = CreateRecordingBackend();
        } else if (type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF) {
            // HAL is a hardware renderer, REF SDL's software renderer; no pluggable SW device.
            backend = CreateSdlBackend(focus_window, width, height, params->Windowed != FALSE,
                                       type == D3DDEVTYPE_HAL,
                                       params->PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
        }
        if (!backend) {
            return D3DERR_NOTAVAILABLE;
        }
        *device = new Device(std::move(backend), width, height);
        return D3D_OK;
    }

private:
    ~Direct3D() = default;
    ULONG references_ = 1;
};

}  // namespace

// The function-local static is built on first use, so the hooks are ready whichever source file
// asks first.
VideoHooks& GetVideoHooks() {
    static VideoHooks hooks;
    return hooks;
}

Device* CurrentDevice() { return g_current_device; }
void SetCurrentDevice(Device* device) { g_current_device = device; }

}  // namespace sorine::platform

IDirect3D9* Direct3DCreate9(UINT sdk_version) {
    using namespace sorine::platform;
    if (sdk_version != D3D_SDK_VERSION || GetVideoHooks().script.create_fails) {
        return nullptr;
    }
    // While recording, the condition short-circuits and SDL video is not started here, so this
    // step needs no display.
    if (!GetVideoHooks().recording && !EnsureSdl(SDL_INIT_VIDEO)) {
        return nullptr;
    }
    return new Direct3D();
}

namespace sorine::testing {

using platform::GetVideoHooks;

// Both values of the switch start from a fresh script and record, so SetVideoScript has to come
// after this call. The triangle fill settings are left as they were.
void UseRecordingVideo(bool on) {
    platform::VideoHooks& hooks = GetVideoHooks();
    hooks.recording = on;
    hooks.keep_draws = true;
    hooks.script = VideoScript{};
    hooks.record = VideoRecord{};
}

void SetDrawRecording(bool on) { GetVideoHooks().keep_draws = on; }

void UseOwnTriangleFill(bool on) {
    GetVideoHooks().own_triangle_fill = on;
    GetVideoHooks().own_fills = 0;
}

int OwnTriangleFills() { return GetVideoHooks().own_fills; }

void SetVideoScript(const VideoScript& script) { GetVideoHooks().script = script; }

// A reference to the live record, not a snapshot: ClearVideoRecord empties what the caller holds.
const VideoRecord& GetVideoRecord() { return GetVideoHooks().record; }

void ClearVideoRecord() { GetVideoHooks().record = VideoRecord{}; }

TextureImage ReadTexture(IDirect3DTexture9* texture) {
    TextureImage image;
    if (texture == nullptr) {
        return image;
    }
    // The cast does not test the type, so the texture must be one of this platform's own. The
    // bytes below are copied and outlive a Release of the texture.
    const auto* ours = static_cast<platform::Texture*>(texture);
    image.format = ours->Format();
    image.width = ours->Width();
    image.height = ours->Height();
    image.pitch = ours->Pitch();
    image.bytes = ours->Bytes();
    return image;
}

DWORD CurrentRenderState(D3DRENDERSTATETYPE state) {
    const platform::Device* device = platform::CurrentDevice();
    // Zero stands for no device as well as for a state that holds zero.
    return device != nullptr ? device->RenderState(state) : 0;
}

DWORD CurrentSamplerState(D3DSAMPLERSTATETYPE state) {
    const platform::Device* device = platform::CurrentDevice();
    return device != nullptr ? device->SamplerState(state) : 0;
}

bool ReadPresentedFrame(std::vector<std::uint32_t>& pixels, int& width, int& height) {
    platform::Device* device = platform::CurrentDevice();
    // Without a device the outputs stay untouched.
    return device != nullptr && device->Backend().ReadBackBuffer(pixels, width, height);
}

}  // namespace sorine::testing
