// Test hooks of the user, GDI and Direct3D families: a recording Direct3D backend (states,
// texture CPU copies, draw calls; no SDL needed), scripted device answers for the start-up
// report, the desktop depth, the last presented frame, and the message boxes shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9.h"
#include "platform/win_types.h"

namespace sorine::testing {

// What the Direct3D object answers; defaults are the real answers of the backend.
struct VideoScript {
    bool create_fails = false;          // Direct3DCreate9 returns null
    bool display_mode_fails = false;    // GetAdapterDisplayMode fails
    D3DFORMAT desktop_format = D3DFMT_UNKNOWN;  // UNKNOWN: from the desktop's depth
    bool identifier_fails = false;
    std::string adapter_description;    // empty: the backend's own
    bool hal_fails = false;             // CreateDevice for each device type
    bool ref_fails = false;
    bool sw_fails = false;
    std::vector<D3DFORMAT> refused_formats;  // CheckDeviceFormat answers NOTAVAILABLE
    std::vector<D3DFORMAT> accepted_formats; // these answer D3D_OK (besides 21 and 26)
    UINT texture_memory = 0;            // 0: the backend's own
    DWORD texture_caps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA;
    DWORD max_texture_size = 2048;
    DWORD max_aspect = 2048;
    bool sampler_fails = false;         // SetSamplerState answers an error
    bool texture_creation_fails = false;
    bool lock_fails = false;
};

// Devices created from now on draw nothing and record instead (no SDL, no window needed).
// Also resets the script and the recording.
void UseRecordingVideo(bool on);
// With the recording backend: whether draw calls are kept (off for benchmarks).
void SetDrawRecording(bool on);
// The software renderer's own triangle fill (on by default; off: SDL fills every triangle),
// and how many triangles it has filled since the last call to UseOwnTriangleFill.
void UseOwnTriangleFill(bool on);
int OwnTriangleFills();
void SetVideoScript(const VideoScript& script);

struct RecordedVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

struct RecordedDraw {
    IDirect3DTexture9* texture;
    DWORD src_blend;
    DWORD dest_blend;
    DWORD mag_filter;
    DWORD min_filter;
    DWORD fvf;
    UINT primitive_count;
    std::vector<WORD> indices;
    std::vector<RecordedVertex> vertices;
};

struct VideoRecord {
    std::vector<RecordedDraw> draws;
    std::vector<D3DCOLOR> clears;
    int scenes_begun = 0;
    int scenes_ended = 0;
    int presents = 0;
};

// Everything recorded since UseRecordingVideo or the last ClearVideoRecord.
const VideoRecord& GetVideoRecord();
void ClearVideoRecord();

// A texture's CPU copy in its own format: pitch is exactly width x bytes per pixel.
struct TextureImage {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<std::uint8_t> bytes;
};
TextureImage ReadTexture(IDirect3DTexture9* texture);
// The render state a device holds now (the last device made).
DWORD CurrentRenderState(D3DRENDERSTATETYPE state);
DWORD CurrentSamplerState(D3DSAMPLERSTATETYPE state);

// The last frame that Present showed, as 0xAARRGGBB rows top-down (SDL backend; the
// recording backend has no pixels). False when nothing was presented yet.
bool ReadPresentedFrame(std::vector<std::uint32_t>& pixels, int& width, int& height);

// GetDeviceCaps(BITSPIXEL) answers this instead of the desktop's depth; 0 restores it.
void SetDesktopBitsPerPixel(int bits);

// A host event as SDL would deliver it to the first window (translated at the next peek).
enum class HostEvent { kQuit, kCloseBox, kFocusLost, kFocusGained, kEscapeDown };
void SimulateHostEvent(HostEvent event);

// Message boxes are recorded and answered with `answer` instead of being shown.
struct ShownMessageBox {
    std::string text;     // CP932, as passed
    std::string caption;
    UINT type;
};
void ScriptMessageBoxes(int answer);
const std::vector<ShownMessageBox>& GetShownMessageBoxes();

}  // namespace sorine::testing
