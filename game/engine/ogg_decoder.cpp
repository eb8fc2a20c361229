#include "game/engine/ogg_decoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "game/engine/module_path.h"
#include "game/engine/pack_file.h"
#include "game/engine/saturate.h"
#include "game/engine/value_parser.h"
#include "platform/win32.h"

namespace {

// Reads up to `limit` bytes of a loose file; false when it does not open.
bool ReadSmallFile(const std::string& path, std::size_t limit, std::string& text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    text.resize(limit);
    DWORD read = 0;
    const BOOL ok = ReadFile(file, text.data(), static_cast<DWORD>(limit), &read, nullptr);
    CloseHandle(file);
    text.resize(ok ? read : 0);
    return ok != FALSE;
}

// The value after the first '=' of a line; false when the line has none.
bool ValueAfterEquals(std::string_view line, double& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    std::size_t position = 0;
    value = ParseValue(line.substr(equals + 1), position);
    return true;
}

} // namespace

COggDecoder::COggDecoder() = default;

COggDecoder::~COggDecoder() {
    Close();
}

void COggDecoder::Close() {
    if (opened_) {
        ov_clear(&vorbis_);
        opened_ = false;
    }
    file_ = MemoryFile{};
    cache_ = std::vector<std::uint8_t>();
    decoded_ = 0;
    pcm_length_ = 0;
    position_ = 0;
    carry_size_ = 0;
    loop_start_ = 0;
    looped_ = false;
    ended_ = false;
}

bool COggDecoder::Open(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    bool opened = false;
    if (file != INVALID_HANDLE_VALUE) {
        const DWORD size = GetFileSize(file, nullptr);
        CloseHandle(file);
        opened = size != INVALID_FILE_SIZE && OpenFile(path, 0, size);
        pack_offset_ = 0;
        pack_size_ = 0;
    } else {
        const CPackFile pack(CModulePath().Join("sound.pak"));
        DWORD offset = 0;
        DWORD size = 0;
        if (!pack.Locate(path, offset, size)) {
            return false;
        }
        opened = OpenFile(pack.Path(), offset, size);
        pack_offset_ = offset;
        pack_size_ = size;
    }
    // The loop points belong to the sound's own path, also when its bytes come from the pack.
    if (opened) {
        LoadLoopPoints(path);
    }
    return opened;
}

bool COggDecoder::Exists(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const DWORD size = GetFileSize(file, nullptr);
        CloseHandle(file);
        return size != INVALID_FILE_SIZE && size != 0;
    }
    const CPackFile pack(CModulePath().Join("sound.pak"));
    DWORD offset = 0;
    DWORD size = 0;
    return pack.Locate(path, offset, size) && size != 0;
}

bool COggDecoder::OpenFile(const std::string& path, DWORD offset, DWORD size) {
    Close();
    // An empty range is no sound (a zero-size pack entry must not read the whole pack).
    if (size == 0 || size > static_cast<DWORD>(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[size]);
    DWORD read = 0;
    const bool ok =
        data && SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset &&
        ReadFile(file, data.get(), size, &read, nullptr) && read == size;
    CloseHandle(file);
    // A truncated pack delivers fewer bytes than its entry claims: no sound.
    if (!ok) {
        return false;
    }
    file_.size = static_cast<std::int32_t>(size);
    file_.data = std::move(data);
    file_.position = 0;

    const ov_callbacks callbacks{&COggDecoder::ReadCallback, &COggDecoder::SeekCallback,
                                 &COggDecoder::CloseCallback, &COggDecoder::TellCallback};
    if (ov_open_callbacks(this, &vorbis_, nullptr, 0, callbacks) != 0) {
        file_ = MemoryFile{};
        return false;
    }
    opened_ = true;
    const vorbis_info* info = ov_info(&vorbis_, -1);
    const ogg_int64_t frames = ov_pcm_total(&vorbis_, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < 1 ||
        info->rate > 200000 || frames <= 0) {
        Close();
        return false;
    }
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.nChannels = static_cast<WORD>(info->channels);
    format_.nSamplesPerSec = static_cast<DWORD>(info->rate);
    format_.wBitsPerSample = 16;
    format_.nBlockAlign = static_cast<WORD>(info->channels * 2);
    format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
    format_.cbSize = 0;

    // Whole frames, so the length lands on a frame boundary. The claim is checked before it is
    // multiplied: a page may claim close to 2^63 frames.
    const std::int64_t max_frames =
        (std::numeric_limits<std::int32_t>::max() - kCacheSpare) / format_.nBlockAlign;
    if (frames > max_frames) {
        Close();
        return false;
    }
    // No packet yields more than 4096 frames and none takes less than two bytes of the file
    // (its data and its lacing byte): a longer claim is a lie, and the sound is what the file
    // can hold. Anything it then fails to deliver plays as the silence of a short stream.
    const std::int64_t reachable = static_cast<std::int64_t>(file_.size) * 2048;
    pcm_length_ = static_cast<std::int32_t>(std::min<std::int64_t>(frames, reachable) * format_.nBlockAlign);
    position_ = 0;
    loop_start_ = 0;
    carry_size_ = 0;
    looped_ = false;
    return true;
}

void COggDecoder::LoadLoopPoints(const std::string& path) {
    std::string text;
    // Two short lines are all that is read; the cap keeps a stray big file from mattering.
    if (!opened_ || !ReadSmallFile(path + ".sli", 4096, text)) {
        return;
    }
    const std::size_t end1 = text.find('\n');
    if (end1 == std::string::npos) {
        return;
    }
    const std::string_view all(text);
    const std::string_view line1 = all.substr(0, std::min<std::size_t>(end1, 1023));
    const std::string_view rest = all.substr(end1 + 1);
    const std::string_view line2 = rest.substr(0, std::min<std::size_t>(rest.find('\n'), 1023));
    double start = 0;
    double length = 0;
    if (!ValueAfterEquals(line1, start) || !ValueAfterEquals(line2, length)) {
        return;
    }
    // Frames times block align in 64 bits, so both points sit on frame boundaries. A loop
    // must start inside the sound and end after it starts; anything else is ignored, since a
    // loop that cannot advance would stall whoever reads it.
    const std::int64_t block = format_.nBlockAlign;
    const std::int64_t start_frames = SaturatingInt(start);
    const std::int64_t length_frames = SaturatingInt(length);
    const std::int64_t loop_start = start_frames * block;
    const std::int64_t loop_end = (start_frames + length_frames) * block;
    if (loop_start < 0 || loop_start >= std::min<std::int64_t>(loop_end, pcm_length_)) {
        return;
    }
    loop_start_ = static_cast<std::int32_t>(loop_start);
    if (loop_end < pcm_length_) {
        pcm_length_ = static_cast<std::int32_t>(loop_end);
    }
}

bool COggDecoder::ReserveCache(std::int64_t end) {
    if (end <= static_cast<std::int64_t>(cache_.size())) {
        return true;
    }
    const std::int64_t cap = static_cast<std::int64_t>(pcm_length_) + kCacheSpare;
    if (end > cap) {
        return false;
    }
    // Doubling keeps the copies few; the cap keeps a lying length from mattering.
    const std::int64_t grown = std::min(cap, std::max<std::int64_t>(end, 2 * static_cast<std::int64_t>(cache_.size())));
    try {
        cache_.resize(static_cast<std::size_t>(grown));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void COggDecoder::EndDecoding() {
    ended_ = true;
    // From here on the sound is the part decoded so far, looping from the cache like any other.
    pcm_length_ = decoded_;
    if (loop_start_ >= pcm_length_) {
        loop_start_ = 0;
    }
}

int COggDecoder::ServeCarry(std::uint8_t* destination, int count) {
    // Never more than asked: the rest of the carry waits for the next request.
    const int n = std::min(carry_size_, count);
    std::memcpy(destination, carry_, n);
    std::memmove(carry_, carry_ + n, carry_size_ - n);
    carry_size_ -= n;
    position_ += n;
    return n;
}

int COggDecoder::ReadPcm(void* destination, int count) {
    if (!opened_ || count <= 0) {
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    int written = 0;
    if (carry_size_ > 0) {
        written = ServeCarry(out, count);
    }
    int failures = 0;
    while (written < count) {
        // A stream that ended before it gave anything is silence, however often it is asked.
        if (ended_ && pcm_length_ == 0) {
            std::memset(out + written, 0, count - written);
            return count;
        }
        if (position_ >= pcm_length_) {
            position_ = loop_start_;
            looped_ = true;
            if (!ended_) {
                ov_pcm_seek(&vorbis_, 0);
            }
        }
        if (looped_) {
            const int n = std::min(count - written, pcm_length_ - position_);
            std::memcpy(out + written, cache_.data() + position_, n);
            position_ += n;
            written += n;
            continue;
        }
        char chunk[kChunk];
        int section = 0;
        long n = ov_read(&vorbis_, chunk, kChunk, 0, 2, 1, &section);
        // Only a hole is worth another read: after any other error libvorbisfile's state is not
        // safe to decode from again (a damaged codebook makes the next read divide by zero).
        // The rest of this request is silence, as for a short stream.
        const bool hard_error = n < 0 && n != OV_HOLE;
        if (hard_error || (n > 0 && !ReserveCache(static_cast<std::int64_t>(position_) + n))) {
            EndDecoding();
            std::memset(out + written, 0, count - written);
            position_ = pcm_length_;
            return count;
        }
        if (n <= 0) {
            if (++failures >= 10) {
                // The stream delivers nothing: silence for the rest, and start over.
                position_ = 0;
                ov_pcm_seek(&vorbis_, 0);
                std::memset(out + written, 0, count - written);
                return count;
            }
            continue;
        }
        // The spare bytes behind the cache absorb a read that runs past the length.
        std::memcpy(cache_.data() + position_, chunk, n);
        if (position_ + n >= pcm_length_) {
            n = pcm_length_ - position_;
        }
        decoded_ = std::max(decoded_, position_ + static_cast<std::int32_t>(n));
        const int room = count - written;
        if (n <= room) {
            std::memcpy(out + written, chunk, n);
            written += static_cast<int>(n);
            position_ += static_cast<int>(n);
        } else {
            std::memcpy(out + written, chunk, room);
            carry_size_ = static_cast<int>(n) - room;
            std::memcpy(carry_, chunk + room, carry_size_);
            position_ += room;
            written = count;
        }
    }
    return written;
}

std::size_t COggDecoder::ReadCallback(void* buffer, std::size_t element_size, std::size_t count,
                                      void* source) {
    auto* self = static_cast<COggDecoder*>(source);
    if (self == nullptr || element_size == 0) {
        return 0;
    }
    MemoryFile& f = self->file_;
    const std::size_t left =
        f.position < f.size ? static_cast<std::size_t>(f.size - f.position) : 0;
    const std::size_t n = std::min(count, left / element_size);
    std::memcpy(buffer, f.data.get() + f.position, n * element_size);
    f.position += static_cast<std::int32_t>(n * element_size);
    return n;
}

int COggDecoder::SeekCallback(void* source, ogg_int64_t offset, int origin) {
    auto* self = static_cast<COggDecoder*>(source);
    if (self == nullptr) {
        return -1;
    }
    MemoryFile& f = self->file_;
    ogg_int64_t base = 0;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = f.position;
        break;
    case 2:
        base = f.size;
        break;
    default:
        return -1;
    }
    if (offset < -base || offset > f.size - base) {
        return -1;
    }
    f.position = static_cast<std::int32_t>(base + offset);
    return 0;
}

int COggDecoder::CloseCallback(void*) {
    return 0;
}

long COggDecoder::TellCallback(void* source) {
    auto* self = static_cast<COggDecoder*>(source);
    return self == nullptr ? -1 : self->file_.position;
}
