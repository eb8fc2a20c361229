/*
 * Keeps one input log in g_log and moves it to and from replay files. Recording and playback share
 * the buffer and the position: Record writes at it, Next reads at it, and Rewind or Reset puts it
 * back to the start. Allocate must come first, as without a buffer Record does nothing, Next gives
 * 0, and Save and Load fail. For playback, Load comes after any Reset, which would zero the loaded
 * bytes, and the position must be rewound because Load leaves it alone.
 */
#include "game/engine/replay_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "game/engine/atomic_file.h"
#include "game/engine/system_settings.h"
#include "platform/win32.h"

namespace {

struct Log {
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint32_t position = 0;
    std::int32_t mode = 0;
    bool enabled = false;
    std::uint32_t seed = 0;
    std::int32_t start_stage = 0;
    std::uint32_t recorded = 0;  // playback: bytes the loaded file holds
};
Log g_log;

// A replay file is outside input: what it says indexes per-level and per-stage tables.
void MakePlayable(ReplayHeader& header) {
    header.date[sizeof header.date - 1] = '\0';
    header.name[sizeof header.name - 1] = '\0';
    header.frames = std::min(header.frames, CReplayLog::kSize);
    header.level = std::clamp(header.level, LEVEL_VERY_EASY, LEVEL_NIGHTMARE);
    header.start_stage = std::clamp(header.start_stage, 0, CReplayLog::kLastStage);
}

class ReadHandle {
public:
    explicit ReadHandle(const std::string& path)
        : h_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~ReadHandle() {
        if (h_ != INVALID_HANDLE_VALUE) {
            CloseHandle(h_);
        }
    }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
    bool IsOpen() const { return h_ != INVALID_HANDLE_VALUE; }
    // A failed read counts as 0 bytes, so callers need to look only at the count.
    DWORD Read(void* buffer, DWORD size) {
        DWORD got = 0;
        if (!ReadFile(h_, buffer, size, &got, nullptr)) {
            return 0;
        }
        return got;
    }

private:
    HANDLE h_;
};

}  // namespace

bool CReplayLog::Allocate() {
    // Frees the old log first, so two never exist at once. The new bytes are not set to anything
    // until Reset or Load fills them.
    g_log.buffer.reset();
    g_log.buffer.reset(new (std::nothrow) std::uint8_t[kSize]);
    return g_log.buffer != nullptr;
}

void CReplayLog::Free() { g_log.buffer.reset(); }

void CReplayLog::Reset(std::int32_t mode) {
    g_log.mode = mode;
    if (g_log.buffer) {
        std::memset(g_log.buffer.get(), 0, kSize);
    }
    g_log.position = 0;
}

std::int32_t CReplayLog::GetMode() { return g_log.mode; }
void CReplayLog::SetEnabled(bool enabled) { g_log.enabled = enabled; }
void CReplayLog::Rewind() { g_log.position = 0; }
void CReplayLog::SetStartStage(std::int32_t stage) { g_log.start_stage = stage; }
void CReplayLog::SetSeed(std::uint32_t seed) { g_log.seed = seed; }

void CReplayLog::Record(std::uint8_t input) {
    if (g_log.enabled && g_log.buffer && g_log.position < kSize) {
        g_log.buffer[g_log.position++] = input;
    }
}

bool CReplayLog::HasRoom() { return g_log.position < kSize; }
std::uint32_t CReplayLog::GetPosition() { return g_log.position; }

bool CReplayLog::Save(const std::string& path, const std::string& name) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    // A full log is refused too: Record drops inputs once there is no room, so a position of kSize
    // cannot show whether the run went on longer.
    if (!g_log.buffer || g_log.position >= kSize) {
        return false;
    }
    ReplayHeader header;
    std::memset(&header, 0, sizeof header);
    std::snprintf(header.date, sizeof header.date, "%04d/%02d/%02d %02d:%02d:%02d", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    // Copies no more than 63 bytes, so the last byte keeps the zero from the memset and ends the
    // text.
    std::memcpy(header.name, name.data(), std::min<std::size_t>(name.size(), 63));
    header.seed = g_log.seed;
    header.frames = g_log.position;
    header.level = CSystemSettings::GetLevel();
    header.start_stage = g_log.start_stage;
    header.cut_in = CSystemSettings::GetCutIn();
    header.buffer_size = kSize;

    // The whole log is written however short the run, so a file has 412 + 216000 = 216412 bytes;
    // header.frames tells how much of it counts.
    std::vector<std::uint8_t> file(sizeof header + kSize);
    std::memcpy(file.data(), &header, sizeof header);  // little-endian, as the file
    std::memcpy(file.data() + sizeof header, g_log.buffer.get(), kSize);
    return sorine::WriteFileReplacing(path, file.data(), file.size());
}

bool CReplayLog::ReadHeader(const std::string& path, ReplayHeader& header) {
    std::memset(&header, 0, sizeof header);
    ReadHandle file(path);
    if (!file.IsOpen()) {
        return false;
    }
    // A file shorter than the header still succeeds here, with the unread fields left zero,
    // whereas Load rejects it.
    file.Read(&header, sizeof header);
    MakePlayable(header);
    return true;
}

std::uint8_t CReplayLog::Next() {
    // The limit is the length of the last loaded file, not of what Record wrote, which leaves
    // `recorded` as it is.
    if (!g_log.enabled || !g_log.buffer || g_log.position >= g_log.recorded) {
        return 0;
    }
    return g_log.buffer[g_log.position++];
}

bool CReplayLog::IsAtEnd() { return g_log.position >= g_log.recorded; }
std::uint32_t CReplayLog::GetSeed() { return g_log.seed; }
std::int32_t CReplayLog::GetStartStage() { return g_log.start_stage; }

bool CReplayLog::Load(const std::string& path) {
    if (!g_log.buffer) {
        return false;
    }
    ReadHandle file(path);
    if (!file.IsOpen()) {
        return false;
    }
    ReplayHeader header;
    std::memset(&header, 0, sizeof header);
    if (file.Read(&header, sizeof header) != sizeof header) {
        return false;
    }
    MakePlayable(header);
    // Starts as zeros, so a short file also clears whatever the old log held past its end. If the
    // header claims 5000 frames but only 3000 log bytes follow, `recorded` becomes 3000.
    std::vector<std::uint8_t> data(kSize, 0);
    DWORD got = file.Read(data.data(), kSize);
    std::memcpy(g_log.buffer.get(), data.data(), kSize);
    // A file cut short plays only the bytes it has.
    g_log.recorded = std::min(header.frames, got);
    g_log.seed = header.seed;
    CSystemSettings::SetLevel(header.level);
    CSystemSettings::SetCutIn(header.cut_in);
    CSystemSettings::SetStartStage(header.start_stage);
    return true;
}
