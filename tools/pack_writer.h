// Writes the pack container the game reads its pictures and sounds from (and the installer
// its setup.dat): a 32-bit entry count, then per entry a NUL-padded 260-byte name, a 32-bit
// size and the data, all little-endian. Used by the data generator and by test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorine::tools {

using Bytes = std::vector<std::uint8_t>;

class PackWriter {
public:
    // `name` is stored as given (CP932 bytes); longer than 259 bytes is cut so that the
    // field keeps its NUL.
    void Add(const std::string& name, const Bytes& data);
    void Add(const std::string& name, const std::string& data);

    // The whole archive.
    Bytes Build() const;

    // Writes the archive through a temporary file renamed over `path`.
    bool WriteFile(const std::string& path) const;

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        Bytes data;
    };
    std::vector<Entry> entries_;
};

// Little-endian appenders shared by the writers of our formats.
void PutU32(Bytes& out, std::uint32_t v);
void PutU16(Bytes& out, std::uint16_t v);
void PutF32(Bytes& out, float v);
void PutBytes(Bytes& out, const void* data, std::size_t n);
// A fixed-width, NUL-padded field; the text is cut so that at least one NUL remains.
void PutFixedString(Bytes& out, const std::string& s, std::size_t width);

// Writes `data` to `path` through a temporary file in the same folder.
bool WriteFileAtomically(const std::string& path, const Bytes& data);
bool ReadWholeFile(const std::string& path, Bytes& out);

}  // namespace sorine::tools
