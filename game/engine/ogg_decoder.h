// One Ogg Vorbis sound source: the whole file (loose, or an entry of sound.pak) decoded from
// memory on request into 16-bit PCM, looping forever from its loop start (the optional .sli
// file beside it). Every decoded byte is kept, so after the first pass a loop is a memory copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "platform/dsound.h"

class COggDecoder {
public:
    COggDecoder();
    ~COggDecoder();
    COggDecoder(const COggDecoder&) = delete;
    COggDecoder& operator=(const COggDecoder&) = delete;

    // The path as a loose file, else its name in sound.pak beside the program.
    bool Open(const std::string& path);
    // Whether Open would find the file: a loose file, else an entry of sound.pak.
    static bool Exists(const std::string& path);
    // `size` bytes of `path` from `offset`; an empty range fails.
    bool OpenFile(const std::string& path, DWORD offset, DWORD size);
    // Reads path + ".sli" (a loose file only) and applies it when it is sane.
    void LoadLoopPoints(const std::string& path);

    // Fills `count` bytes: the sound, then from its loop start again, endlessly. Returns the
    // bytes delivered (0 when nothing is open).
    int ReadPcm(void* destination, int count);

    // Bytes served before the loop wraps.
    int GetPcmLength() const { return pcm_length_; }
    int GetLoopStart() const { return loop_start_; }
    const WAVEFORMATEX& GetFormat() const { return format_; }

    // The in-memory file image behind libvorbisfile's callbacks.
    struct MemoryFile {
        std::int32_t size = 0;
        std::unique_ptr<std::uint8_t[]> data;
        std::int32_t position = 0;
    };
    static std::size_t ReadCallback(void* buffer, std::size_t element_size, std::size_t count,
                                    void* source);
    static int SeekCallback(void* source, ogg_int64_t offset, int origin);
    static int CloseCallback(void* source);
    static long TellCallback(void* source);

private:
    static constexpr int kChunk = 4096;
    static constexpr int kCacheSpare = 32000;

    void Close();
    int ServeCarry(std::uint8_t* destination, int count);
    // Room in the cache for `end` bytes; false when it cannot grow that far.
    bool ReserveCache(std::int64_t end);
    // A hard decoding error: the stream is never read again; what it gave stays the sound.
    void EndDecoding();

    WAVEFORMATEX format_{};
    std::int32_t pcm_length_ = 0;
    std::int32_t position_ = 0;
    bool opened_ = false;
    OggVorbis_File vorbis_{};
    MemoryFile file_;
    std::uint8_t carry_[kChunk];
    std::int32_t carry_size_ = 0;
    std::int32_t loop_start_ = 0;
    // Grows as PCM is decoded, up to the length plus the spare bytes, so a file that claims far
    // more than it holds never allocates for the claim.
    std::vector<std::uint8_t> cache_;
    // Cache bytes that hold decoded PCM (from the start of the sound).
    std::int32_t decoded_ = 0;
    bool looped_ = false;
    bool ended_ = false;
    DWORD pack_offset_ = 0;
    DWORD pack_size_ = 0;
};
