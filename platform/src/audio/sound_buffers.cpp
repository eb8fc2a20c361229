/*
 * Implements DirectSound buffers on top of the mixer's voices. CreateBuffer checks the request and
 * makes either a PrimaryBuffer, which has no voice, or a SecondaryBuffer, which passes playback,
 * position, volume and notification calls on to its Voice. A program fills a secondary buffer by
 * calling Lock, writing through the pointers it gets and calling Unlock. Objects start with one
 * reference, which belongs to the caller, and delete themselves when the last one is released.
 */
#include "platform/src/audio/sound_buffers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace sorine::platform::audio {
namespace {

// Sample rates CheckFormat accepts, in hertz, both ends included.
constexpr DWORD kMinRate = 100;
constexpr DWORD kMaxRate = 200000;

// One object serves two interfaces with a single reference count. The creation flags are kept
// because they decide later which controls and interfaces the buffer offers.
class SecondaryBuffer final : public IDirectSoundBuffer,
                              public IDirectSoundNotify,
                              private RefCounted {
public:
    SecondaryBuffer(Mixer& mixer, DWORD flags, const WAVEFORMATEX& wfx, const PcmFormat& format,
                    std::shared_ptr<std::uint8_t[]> data, DWORD bytes)
        : flags_(flags), wfx_(wfx), voice_(mixer, format, std::move(data), bytes) {}

    SecondaryBuffer* Duplicate(Mixer& mixer) {
        // The new voice shares the sample memory, so data written through one buffer is also what
        // the other plays. Volume is carried over by hand; position, playing state and
        // notifications are not handed on.
        auto* copy = new SecondaryBuffer(mixer, flags_, wfx_, voice_.format(), voice_.shared_data(),
                                         voice_.size());
        copy->voice_.SetVolume(voice_.Volume());
        return copy;
    }

    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(this); }

    HRESULT QueryInterface(DSoundInterfaceId iid, LPVOID* object) override {
        if (object == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        // Notifications are offered only to buffers created with the matching flag. The reference
        // is added before the pointer goes out, and the cast picks the notify base, whose address
        // can differ from that of the buffer base.
        if (iid.value == IID_IDirectSoundNotify.value &&
            (flags_ & DSBCAPS_CTRLPOSITIONNOTIFY) != 0) {
            AddRef();
            *object = static_cast<IDirectSoundNotify*>(this);
            return DS_OK;
        }
        *object = nullptr;
        return DSERR_NOINTERFACE;
    }

    HRESULT SetFormat(LPCWAVEFORMATEX) override { return DSERR_INVALIDCALL; }

    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override {
        return CopyFormat(wfx_, format, size, written);
    }

    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
                 LPDWORD bytes2, DWORD flags) override {
        // The buffer is treated as a ring, so a range that runs past the end comes back as two
        // spans. With a size of 1000, offset 900 and 300 bytes, part1 covers 100 bytes at 900 and
        // part2 covers 200 bytes at 0.
        const DWORD size = voice_.size();
        if (part1 == nullptr || bytes1 == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        // The whole-buffer flag wins if both flags are set. The write-cursor flag replaces only
        // the offset, and the caller's byte count still applies.
        if ((flags & DSBLOCK_ENTIREBUFFER) != 0) {
            offset = 0;
            bytes = size;
        } else if ((flags & DSBLOCK_FROMWRITECURSOR) != 0) {
            offset = voice_.Position();
        }
        // These limits keep size - offset from wrapping below zero, and keep the second span from
        // reaching the first, since the rest can be at most offset bytes long.
        if (offset >= size || bytes == 0 || bytes > size) {
            return DSERR_INVALIDPARAM;
        }
        const DWORD first = std::min(bytes, size - offset);
        const DWORD rest = bytes - first;
        // A range that wraps needs somewhere to put the second span. The call is refused before
        // any output is written, not shortened to the first span.
        if (rest > 0 && (part2 == nullptr || bytes2 == nullptr)) {
            return DSERR_INVALIDPARAM;
        }
        *part1 = voice_.data() + offset;
        *bytes1 = first;
        if (part2 != nullptr) {
            *part2 = rest > 0 ? voice_.data() : nullptr;
        }
        if (bytes2 != nullptr) {
            *bytes2 = rest;
        }
        voice_.Sync();
        return DS_OK;
    }

    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override {
        // The second pointer may be null, as Lock leaves it when the range does not wrap. The
        // first must point into the sample memory.
        if (!Inside(part1, bytes1) || (part2 != nullptr && !Inside(part2, bytes2))) {
            return DSERR_INVALIDPARAM;
        }
        voice_.Sync();
        return DS_OK;
    }

    HRESULT Play(DWORD reserved, DWORD, DWORD flags) override {
        if (reserved != 0) {
            return DSERR_INVALIDPARAM;
        }
        // The priority argument is ignored; of the flags only looping matters.
        voice_.Play((flags & DSBPLAY_LOOPING) != 0);
        return DS_OK;
    }

    HRESULT Stop() override {
        voice_.Stop();
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (position >= voice_.size()) {
            return DSERR_INVALIDPARAM;
        }
        voice_.SetPosition(position);
        return DS_OK;
    }

    HRESULT GetCurrentPosition(LPDWORD play_cursor, LPDWORD write_cursor) override {
        // Play and write cursor are reported as the same position, matching Lock, which takes the
        // voice position as its write cursor.
        const DWORD position = voice_.Position();
        if (play_cursor != nullptr) {
            *play_cursor = position;
        }
        if (write_cursor != nullptr) {
            *write_cursor = position;
        }
        return DS_OK;
    }

    HRESULT GetStatus(LPDWORD status) override {
        if (status == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *status = 0;
        // Looping is reported only together with playing, so a stopped buffer gives 0 even if it
        // was last played in a loop.
        if (voice_.IsPlaying()) {
            *status = DSBSTATUS_PLAYING | (voice_.IsLooping() ? DSBSTATUS_LOOPING : 0);
        }
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        // The creation flag is tested before the value, so a buffer made without volume control
        // gives this error even for a volume out of range.
        if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) {
            return DSERR_CONTROLUNAVAIL;
        }
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) {
            return DSERR_INVALIDPARAM;
        }
        voice_.SetVolume(volume);
        return DS_OK;
    }

    HRESULT GetVolume(LPLONG volume) override {
        if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) {
            return DSERR_CONTROLUNAVAIL;
        }
        if (volume == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *volume = voice_.Volume();
        return DS_OK;
    }

    HRESULT SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) override {
        if (count > 0 && positions == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        // The full list is checked before the voice sees it, so one bad entry leaves the earlier
        // notifications in place. A count of 0 passes an empty list.
        std::vector<Voice::Notification> list;
        list.reserve(count);
        for (DWORD i = 0; i < count; ++i) {
            const DSBPOSITIONNOTIFY& p = positions[i];
            // DSBPN_OFFSETSTOP is a marker and not a byte offset, so it is exempt from the range
            // check.
            if (p.hEventNotify == nullptr ||
                (p.dwOffset != DSBPN_OFFSETSTOP && p.dwOffset >= voice_.size())) {
                return DSERR_INVALIDPARAM;
            }
            list.push_back({p.dwOffset, p.hEventNotify});
        }
        return voice_.SetNotifications(std::move(list)) ? DS_OK : DSERR_INVALIDCALL;
    }

    // Used by both buffer kinds. A null format with a valid written pointer asks only for the size
    // needed. That size is fixed, because the stored formats have cbSize 0 and no extra bytes
    // after them.
    static HRESULT CopyFormat(const WAVEFORMATEX& wfx, LPWAVEFORMATEX format, DWORD size,
                              LPDWORD written) {
        if (format == nullptr) {
            if (written == nullptr) {
                return DSERR_INVALIDPARAM;
            }
            *written = sizeof(WAVEFORMATEX);
            return DS_OK;
        }
        if (size < sizeof(WAVEFORMATEX)) {
            return DSERR_INVALIDPARAM;
        }
        *format = wfx;
        if (written != nullptr) {
            *written = sizeof(WAVEFORMATEX);
        }
        return DS_OK;
    }

private:
    friend class RefCounted;
    // Private, so that outside code has to go through Release; the friend declaration lets
    // ReleaseImpl delete the object.
    ~SecondaryBuffer() = default;

    bool Inside(LPVOID p, DWORD n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        // Comparing n with the size first keeps the subtraction from wrapping. With a size of 1000
        // and n = 200, start offsets 0 to 800 pass.
        return b >= voice_.data() && n <= voice_.size() &&
               static_cast<DWORD>(b - voice_.data()) <= voice_.size() - n;
    }

    const DWORD flags_;
    const WAVEFORMATEX wfx_;
    Voice voice_;
};

// The primary buffer only carries the output format the program asks for; the mixer always
// produces 44100 Hz stereo 16-bit and the output converts to the hardware.
class PrimaryBuffer final : public IDirectSoundBuffer, private RefCounted {
public:
    explicit PrimaryBuffer(DWORD level) : level_(level) {
        // The format until SetFormat succeeds: 22050 Hz, stereo, 16-bit, which makes 4 bytes a
        // frame and 88200 bytes a second.
        wfx_ = {WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0};
    }

    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(this); }
    HRESULT QueryInterface(DSoundInterfaceId, LPVOID* object) override {
        if (object != nullptr) {
            *object = nullptr;
        }
        return DSERR_NOINTERFACE;
    }
    HRESULT SetFormat(LPCWAVEFORMATEX format) override {
        // The level is the one given at creation and stays fixed for the life of this buffer.
        if (level_ < DSSCL_PRIORITY) {
            return DSERR_PRIOLEVELNEEDED;
        }
        const HRESULT hr = CheckFormat(format);
        // A refused format leaves the previous one in place.
        if (hr == DS_OK) {
            wfx_ = *format;
            wfx_.cbSize = 0;
        }
        return hr;
    }
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override {
        return SecondaryBuffer::CopyFormat(wfx_, format, size, written);
    }
    HRESULT Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) override {
        return DSERR_PRIOLEVELNEEDED;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD reserved, DWORD, DWORD flags) override {
        // There is no voice to start, so only the arguments are checked; a primary buffer must be
        // played looping.
        if (reserved != 0 || (flags & DSBPLAY_LOOPING) == 0) {
            return DSERR_INVALIDPARAM;
        }
        return DS_OK;
    }
    HRESULT Stop() override { return DS_OK; }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT GetCurrentPosition(LPDWORD play_cursor, LPDWORD write_cursor) override {
        if (play_cursor != nullptr) {
            *play_cursor = 0;
        }
        if (write_cursor != nullptr) {
            *write_cursor = 0;
        }
        return DS_OK;
    }
    // Playing and looping are reported at all times, since Play and Stop change no state here.
    HRESULT GetStatus(LPDWORD status) override {
        if (status == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetVolume(LPLONG) override { return DSERR_CONTROLUNAVAIL; }

private:
    friend class RefCounted;
    ~PrimaryBuffer() = default;

    const DWORD level_;
    WAVEFORMATEX wfx_;
};

} // namespace

HRESULT CheckFormat(const WAVEFORMATEX* f) {
    if (f == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // An unsupported kind of format and contradictory sizes give different errors. For 16-bit
    // stereo at 44100 Hz, nBlockAlign must be 4 and nAvgBytesPerSec 176400.
    if (f->wFormatTag != WAVE_FORMAT_PCM || (f->nChannels != 1 && f->nChannels != 2) ||
        (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec < kMinRate ||
        f->nSamplesPerSec > kMaxRate) {
        return DSERR_BADFORMAT;
    }
    if (f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8 ||
        f->nAvgBytesPerSec != f->nSamplesPerSec * f->nBlockAlign) {
        return DSERR_INVALIDPARAM;
    }
    return DS_OK;
}

HRESULT DuplicateBuffer(Mixer& mixer, IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) {
    // The cast yields null for a primary buffer and for a null pointer alike; *duplicate is then
    // left untouched.
    auto* source = dynamic_cast<SecondaryBuffer*>(original);
    if (source == nullptr) {
        return DSERR_INVALIDCALL;  // the primary buffer cannot be duplicated
    }
    *duplicate = source->Duplicate(mixer);
    return DS_OK;
}

HRESULT CreateBuffer(Mixer& mixer, DWORD level, const DSBUFFERDESC& desc,
                     IDirectSoundBuffer** buffer) {
    if ((desc.dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
        // A primary buffer is created without size or format; its format is set later through
        // SetFormat.
        if (desc.dwBufferBytes != 0 || desc.lpwfxFormat != nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *buffer = new PrimaryBuffer(level);
        return DS_OK;
    }
    const HRESULT hr = CheckFormat(desc.lpwfxFormat);
    if (hr != DS_OK) {
        return hr;
    }
    const WAVEFORMATEX& wfx = *desc.lpwfxFormat;
    const DWORD bytes = desc.dwBufferBytes;
    // Besides the DirectSound limits, the buffer has to hold at least one whole frame.
    if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX || bytes < wfx.nBlockAlign) {
        return DSERR_INVALIDPARAM;
    }
    // The non-throwing form turns a failed sample allocation into an error code for the caller.
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[bytes]);
    if (!data) {
        return DSERR_OUTOFMEMORY;
    }
    // A new buffer holds silence (unsigned 8-bit silence is 0x80).
    std::memset(data.get(), wfx.wBitsPerSample == 8 ? 0x80 : 0, bytes);
    PcmFormat format;
    format.channels = wfx.nChannels;
    format.bits = wfx.wBitsPerSample;
    format.rate = static_cast<int>(wfx.nSamplesPerSec);
    WAVEFORMATEX copy = wfx;
    // Only the plain structure is kept, so its count of extra bytes must be 0.
    copy.cbSize = 0;
    *buffer = new SecondaryBuffer(mixer, desc.dwFlags, copy, format, std::move(data), bytes);
    return DS_OK;
}

} // namespace sorine::platform::audio
