/*
 * Keeps one DirectSound object for the process behind a reference count and sets up the primary
 * buffer that decides the output format. The first CDirectSoundRef creates the object and the last
 * one releases it; GetDirectSound lends out the pointer without counting. CSoundDevice holds such
 * a reference itself, which keeps its interface pointer valid while the device lives. Initialize
 * goes through cooperative level, primary buffer, format and capability report in that order and
 * stops at the first failure.
 */
#include "game/engine/sound_device.h"

#include <array>

#include "game/engine/boot_log.h"

namespace {

// Null while nobody holds a reference, and also while references exist after a failed creation.
IDirectSound* g_sound = nullptr;
int g_references = 0;

// Only the step from 0 to 1 tries to create the object. After a failure the count still stands at
// 1, so later references do not try again until it has fallen back to 0.
void AddReference() {
    if (g_references++ == 0 && DirectSoundCreate(nullptr, &g_sound, nullptr) != DS_OK) {
        g_sound = nullptr;
    }
}

struct CapabilityLine {
    const char* format;
    DWORD bit;
};

// "DISALBE" is the report's own spelling.
constexpr std::array<CapabilityLine, 15> kCapabilityLines{{
    {"DSBCAPS_CTRL3D................[%s]", DSBCAPS_CTRL3D},
    {"DSBCAPS_CTRLFREQUENCY.........[%s]", DSBCAPS_CTRLFREQUENCY},
    {"DSBCAPS_CTRLFX................[%s]", DSBCAPS_CTRLFX},
    {"DSBCAPS_CTRLPAN...............[%s]", DSBCAPS_CTRLPAN},
    {"DSBCAPS_CTRLVOLUME............[%s]", DSBCAPS_CTRLVOLUME},
    {"DSBCAPS_CTRLPOSITIONNOTIFY....[%s]", DSBCAPS_CTRLPOSITIONNOTIFY},
    {"DSBCAPS_GETCURRENTPOSITION2...[%s]", DSBCAPS_GETCURRENTPOSITION2},
    {"DSBCAPS_GLOBALFOCUS...........[%s]", DSBCAPS_GLOBALFOCUS},
    {"DSBCAPS_LOCDEFER..............[%s]", DSBCAPS_LOCDEFER},
    {"DSBCAPS_LOCHARDWARE...........[%s]", DSBCAPS_LOCHARDWARE},
    {"DSBCAPS_LOCSOFTWARE...........[%s]", DSBCAPS_LOCSOFTWARE},
    {"DSBCAPS_MUTE3DATMAXDISTANCE...[%s]", DSBCAPS_MUTE3DATMAXDISTANCE},
    {"DSBCAPS_PRIMARYBUFFER.........[%s]", DSBCAPS_PRIMARYBUFFER},
    {"DSBCAPS_STATIC................[%s]", DSBCAPS_STATIC},
    {"DSBCAPS_STICKYFOCUS...........[%s]", DSBCAPS_STICKYFOCUS},
}};

} // namespace

CDirectSoundRef::CDirectSoundRef() {
    AddReference();
}

// A copy is a holder of its own, since its destructor also subtracts one.
CDirectSoundRef::CDirectSoundRef(const CDirectSoundRef&) {
    AddReference();
}

CDirectSoundRef::~CDirectSoundRef() {
    if (--g_references == 0 && g_sound != nullptr) {
        g_sound->Release();
        g_sound = nullptr;
    }
}

IDirectSound* GetDirectSound() {
    return g_sound;
}

CSoundDevice::CSoundDevice() = default;

// The primary buffer goes first: reference_ is destroyed after this body and may release the
// DirectSound object that made the buffer.
CSoundDevice::~CSoundDevice() {
    if (primary_ != nullptr) {
        primary_->Release();
        primary_ = nullptr;
    }
}

bool CSoundDevice::Initialize(HWND window, int sample_rate, int channels, int bits_per_sample) {
    WriteBootLog("DirectSound Initialize Section------------------------");
    sound_ = GetDirectSound();
    if (sound_ == nullptr) {
        WriteBootLog("->IDirectSound::DirectSoundCreate Failed");
        return false;
    }
    // The priority level is what permits SetFormat on the primary buffer below.
    if (sound_->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK) {
        WriteBootLog("->IDirectSound::SetCooperativeLevel Failed");
        return false;
    }
    if (primary_ != nullptr) {
        primary_->Release();
        primary_ = nullptr;
    }
    // DirectSound wants a primary buffer described with zero size and no format, which the zeroed
    // fields give; the format follows through SetFormat.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (sound_->CreateSoundBuffer(&desc, &primary_, nullptr) != DS_OK) {
        primary_ = nullptr;
        WriteBootLog("->IDirectSoundBuffer::CreateSoundBuffer(Primary) Failed");
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(sample_rate);
    format.wBitsPerSample = static_cast<WORD>(bits_per_sample);
    // Bytes per sample frame: 16 bits and 2 channels give 16 / 8 * 2 = 4, so 44100 Hz makes 176400
    // bytes per second.
    format.nBlockAlign = static_cast<WORD>(bits_per_sample / 8 * channels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (primary_->SetFormat(&format) != DS_OK) {
        WriteBootLog("->IDirectSoundBuffer::SetFormat(Primary) Failed");
        return false;
    }
    WriteBootLog("[Sound Quality]");
    WriteBootLog("%d Hz ", sample_rate);
    WriteBootLog("%d Ch ", channels);
    WriteBootLog("%d Bit", bits_per_sample);
    WriteBootLog("%d Byte/Sec", static_cast<int>(format.nAvgBytesPerSec));
    WriteBootLog("[Capability]");
    DSCAPS caps{};
    caps.dwSize = sizeof(DSCAPS);
    if (sound_->GetCaps(&caps) != DS_OK) {
        WriteBootLog("->IDirectSoundBuffer::GetCaps Failed");
        return false;
    }
    WriteBootLog("IDirectSoundBuffer::GetCaps Capability:0x%X", caps.dwFlags);
    for (const CapabilityLine& line : kCapabilityLines) {
        WriteBootLog(line.format, (caps.dwFlags & line.bit) != 0 ? "ENABLE" : "DISALBE");
    }
    return true;
}
