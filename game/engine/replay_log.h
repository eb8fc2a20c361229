// The input log of the current run (one byte per play frame, one hour at most) and the replay
// files: a 412-byte header followed by the whole log. All static. Recording is what the game
// does; the playback side hands a loaded file's bytes back frame by frame.
#pragma once

#include <cstdint>
#include <string>

// The header of a replay file, fields at their file offsets.
struct ReplayHeader {
    char date[64];             // 0: UTC "%04d/%02d/%02d %02d:%02d:%02d", NUL-terminated
    char name[64];             // 64: player name, at most 63 bytes and a NUL
    std::uint32_t seed;        // 128
    std::uint32_t frames;      // 132: recorded frames
    std::int32_t level;        // 136
    std::int32_t start_stage;  // 140
    std::uint8_t cut_in;       // 144
    std::uint8_t zero145[3];
    std::uint32_t buffer_size;  // 148: always the log size
    std::uint32_t zero152;
    std::uint8_t zero156[256];
};
static_assert(sizeof(ReplayHeader) == 412, "the header is the file's first 412 bytes");

class CReplayLog {
public:
    static constexpr std::uint32_t kSize = 216000;  // 60 frames a second for an hour
    static constexpr std::int32_t kLastStage = 7;

    // Frees any old buffer and allocates the log; false when out of memory.
    static bool Allocate();
    static void Free();
    // Stores the mode (0 records), zeroes the log and rewinds it.
    static void Reset(std::int32_t mode);
    static std::int32_t GetMode();
    static void SetEnabled(bool enabled);
    static void Rewind();
    static void SetStartStage(std::int32_t stage);
    static void SetSeed(std::uint32_t seed);
    // While enabled and with room: appends the byte.
    static void Record(std::uint8_t input);
    static bool HasRoom();
    static std::uint32_t GetPosition();

    // Writes header and log when there is a log with room left; true when the file was
    // written. An old file is replaced only by a complete new one.
    static bool Save(const std::string& path, const std::string& name);
    // The header of a file, with both texts terminated, the frame count cut to the log size
    // and level and start stage brought into the playable range. False when it does not open.
    static bool ReadHeader(const std::string& path, ReplayHeader& header);

    // Playback: the next recorded byte (0 when disabled or at the end), which then advances.
    static std::uint8_t Next();
    static bool IsAtEnd();
    static std::uint32_t GetSeed();
    static std::int32_t GetStartStage();
    // Reads a replay file: the log, its recorded length and seed, and the level, cut-in flag and
    // start stage of the settings. False (nothing changed) without a log, when the file does not
    // open or its header is incomplete.
    static bool Load(const std::string& path);
};
