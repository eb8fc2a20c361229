/*
 * Turns the PCM of the playing voices into one stereo stream and signals events when a voice's
 * cursor reaches their byte positions. A voice registers on construction and leaves on
 * destruction; in between, Mix calls its MixInto, which picks a Render instance by format, adds
 * samples to the shared float accumulator and moves the cursor. Events are gathered while the
 * voices are locked and set only after that lock is released.
 */
#include "platform/src/audio/mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/win_kernel.h"

namespace sorine::platform::audio {
namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 32;

template <int Bits> float SampleAt(const std::uint8_t* p) {
    if constexpr (Bits == 8) {
        // Unsigned 8-bit silence is 128. The result is scaled to the 16-bit range: 0 gives -32768,
        // 128 gives 0 and 255 gives 32512.
        return static_cast<float>((static_cast<int>(*p) - 128) * 256);
    } else {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<float>(v);
    }
}

} // namespace

// Trailing bytes short of a frame are left out: 10 bytes in 4-byte frames give frames_ = 2. A
// 22050 Hz source gets step_ = 0x80000000, half a source frame per output frame. Registration
// comes last because a mix on another thread may visit the voice at once.
Voice::Voice(Mixer& mixer, const PcmFormat& format, std::shared_ptr<std::uint8_t[]> data,
             DWORD bytes)
    : mixer_(mixer), format_(format), data_(std::move(data)), size_(bytes),
      frames_(bytes / format.BlockAlign()),
      step_((static_cast<std::uint64_t>(format.rate) << 32) / kOutputRate) {
    assert(format.BlockAlign() > 0);
    mixer_.Register(this);
}

Voice::~Voice() {
    // Waits for a running mix to finish, so MixInto cannot touch a voice whose members are going
    // away.
    mixer_.Unregister(this);
}

float Voice::GainOf(LONG centibels) {
    if (centibels <= -10000) {
        return 0.0f;
    }
    // Dividing by 100 for decibels and by 20 for amplitude makes 2000: -600 gives 10^-0.3, about
    // 0.5.
    return static_cast<float>(std::pow(10.0, centibels / 2000.0));
}

void Voice::Play(bool looping) {
    std::lock_guard<std::mutex> signal_lock(mixer_.signal_mutex_);
    std::vector<HANDLE> fired;
    {
        std::lock_guard<std::mutex> lock(mixer_.mutex_);
        // Set before the early return, so Play on a voice already playing changes its looping
        // without restarting it or firing events again.
        looping_ = looping;
        if (playing_ || frames_ == 0) {
            return;
        }
        playing_ = true;
        // Play starts on the cursor, so a position right there is reached at once.
        CollectAt(static_cast<DWORD>((cursor_ >> 32) * format_.BlockAlign()), fired);
    }
    Mixer::Signal(fired);
}

void Voice::Stop() {
    std::lock_guard<std::mutex> signal_lock(mixer_.signal_mutex_);
    std::vector<HANDLE> fired;
    {
        std::lock_guard<std::mutex> lock(mixer_.mutex_);
        // Stopping a stopped voice fires nothing. Otherwise the cursor stays put, so the next Play
        // resumes from there.
        if (!playing_) {
            return;
        }
        playing_ = false;
        CollectAt(kStopOffset, fired);
    }
    Mixer::Signal(fired);
}

void Voice::SetPosition(DWORD byte_offset) {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    // The fraction is cleared and a part frame dropped: byte 7 with 4-byte frames gives frame 1.
    // Render reads at the cursor before comparing it with the end, so the offset must lie within
    // the whole frames.
    cursor_ = (static_cast<std::uint64_t>(byte_offset / format_.BlockAlign())) << 32;
}

DWORD Voice::Position() const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    return static_cast<DWORD>((cursor_ >> 32) * format_.BlockAlign());
}

bool Voice::IsPlaying() const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    return playing_;
}

bool Voice::IsLooping() const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    return looping_;
}

void Voice::SetVolume(LONG centibels) {
    // The power is computed before the lock is taken, so it does not hold up a mix.
    const float gain = GainOf(centibels);
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    volume_ = centibels;
    gain_ = gain;
}

void Voice::Sync() const { std::lock_guard<std::mutex> lock(mixer_.mutex_); }

LONG Voice::Volume() const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    return volume_;
}

bool Voice::SetNotifications(std::vector<Notification> notifications) {
    std::lock_guard<std::mutex> signal_lock(mixer_.signal_mutex_);
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    if (playing_) {
        return false;
    }
    notifications_ = std::move(notifications);
    return true;
}

void Voice::CollectAt(DWORD offset, std::vector<HANDLE>& fired) const {
    for (const Notification& n : notifications_) {
        if (n.offset == offset) {
            fired.push_back(n.event);
        }
    }
}

// `from_byte` and `to_byte` count bytes from the start of the current lap without wrapping,
// so a position p is reached when some p + k * size lies in (from, to]. Position 0 is thus
// reached at the end of each lap (and by Play at the start).
void Voice::CollectCrossed(std::uint64_t from_byte, std::uint64_t to_byte,
                           std::vector<HANDLE>& fired) const {
    const std::uint64_t lap = frames_ * format_.BlockAlign();
    for (const Notification& n : notifications_) {
        if (n.offset == kStopOffset || n.offset >= lap) {
            continue;
        }
        std::uint64_t next = n.offset;
        // Moves to the first occurrence strictly after from_byte: with a lap of 400 and offset
        // 100, from 300 gives 100 + (200 / 400 + 1) * 400 = 500. A notification is added at most
        // once per call, however many laps the range spans.
        if (from_byte >= next) {
            next += ((from_byte - next) / lap + 1) * lap;
        }
        if (next <= to_byte) {
            fired.push_back(n.event);
        }
    }
}

// Adds to acc rather than storing, because the voices share it. Returns the frames produced, fewer
// than asked only when a one-shot ends.
template <int Channels, int Bits> std::size_t Voice::Render(float* acc, std::size_t frames) {
    constexpr int kBlock = Channels * Bits / 8;
    const std::uint8_t* base = data_.get();
    const std::uint64_t end = frames_ << 32;
    const float gain = gain_;
    std::size_t i = 0;
    for (; i < frames; ++i) {
        const std::uint64_t index = cursor_ >> 32;
        const auto frac = static_cast<std::uint32_t>(cursor_);
        const std::uint8_t* p = base + index * kBlock;
        float left = SampleAt<Bits>(p);
        float right = Channels == 2 ? SampleAt<Bits>(p + Bits / 8) : left;
        if (frac != 0) {
            // Linear interpolation towards the next frame; the last frame of a one-shot
            // fades towards itself.
            std::uint64_t next = index + 1;
            if (next >= frames_) {
                next = looping_ ? 0 : index;
            }
            const std::uint8_t* q = base + next * kBlock;
            const float t = static_cast<float>(frac) * (1.0f / 4294967296.0f);
            const float left2 = SampleAt<Bits>(q);
            const float right2 = Channels == 2 ? SampleAt<Bits>(q + Bits / 8) : left2;
            left += (left2 - left) * t;
            right += (right2 - right) * t;
        }
        acc[2 * i] += left * gain;
        acc[2 * i + 1] += right * gain;
        cursor_ += step_;
        if (cursor_ >= end) {
            if (!looping_) {
                // Counts the frame just written, so that the returned count times step_ equals the
                // cursor's travel.
                ++i;
                break;
            }
            // Subtracting instead of zeroing keeps the fraction, so the loop stays in time across
            // the seam.
            cursor_ -= end;
        }
    }
    return i;
}

void Voice::MixInto(float* acc, std::size_t frames, std::vector<HANDLE>& fired) {
    if (!playing_ || frames_ == 0) {
        return;
    }
    const std::uint64_t block = format_.BlockAlign();
    const std::uint64_t start_frame = cursor_ >> 32;
    const std::uint64_t start_fp = cursor_;
    std::size_t done = 0;
    if (format_.channels == 1) {
        done = format_.bits == 8 ? Render<1, 8>(acc, frames) : Render<1, 16>(acc, frames);
    } else {
        done = format_.bits == 8 ? Render<2, 8>(acc, frames) : Render<2, 16>(acc, frames);
    }
    // Frames advanced, counted without the wrap, from the fixed-point cursor travel.
    const std::uint64_t travelled = start_fp + done * step_;
    const std::uint64_t end_frame = travelled >> 32;
    if (!notifications_.empty()) {
        // A one-shot's last step can overshoot the end, so its range is cut at frames_. A looping
        // voice's range runs on past the lap, as CollectCrossed expects.
        CollectCrossed(start_frame * block,
                       std::min(end_frame, looping_ ? end_frame : frames_) * block, fired);
    }
    if (!looping_ && cursor_ >= (frames_ << 32)) {
        // A one-shot that ran out: stopped, and rewound like a finished buffer.
        playing_ = false;
        cursor_ = 0;
        CollectAt(kStopOffset, fired);
    }
}

Mixer::Mixer() = default;

void Mixer::Register(Voice* voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.push_back(voice);
}

void Mixer::Unregister(Voice* voice) {
    std::lock_guard<std::mutex> signal_lock(signal_mutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::Signal(const std::vector<HANDLE>& events) {
    for (HANDLE event : events) {
        SetEvent(event);
    }
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
    std::lock_guard<std::mutex> signal_lock(signal_mutex_);
    acc_.assign(frames * kOutputChannels, 0.0f);
    fired_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Voice* voice : voices_) {
            voice->MixInto(acc_.data(), frames, fired_);
        }
    }
    for (std::size_t i = 0; i < frames * kOutputChannels; ++i) {
        // Several loud voices can add up to more than 16 bits hold; the sum is limited before the
        // conversion.
        const float v = std::clamp(acc_[i], -32768.0f, 32767.0f);
        out[i] = static_cast<std::int16_t>(std::lrint(v));
    }
    Signal(fired_);
}

std::size_t Mixer::VoiceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

std::size_t Mixer::DataCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<const std::uint8_t*> blocks;
    for (const Voice* v : voices_) {
        blocks.push_back(v->data_.get());
    }
    // Duplicates hold the same pointer, and std::unique drops only neighbours, so equal ones are
    // first sorted together.
    std::sort(blocks.begin(), blocks.end());
    return static_cast<std::size_t>(std::unique(blocks.begin(), blocks.end()) - blocks.begin());
}

std::size_t Mixer::PlayingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reads playing_ directly, since IsPlaying would lock mutex_ a second time on this thread.
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice* v) { return v->playing_; }));
}

} // namespace sorine::platform::audio
