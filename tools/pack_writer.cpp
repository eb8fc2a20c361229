/*
 * Builds pack archives in memory and moves whole files to and from disk. PackWriter gathers
 * entries in the order they are added, Build lays them out with the little-endian appenders, and
 * WriteFile hands the result to WriteFileAtomically. The appenders only ever extend the buffer, so
 * the order of calls is the layout of the format.
 */
#include "tools/pack_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace sorine::tools {

namespace {
constexpr std::size_t kNameField = 260;
}

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // The lowest byte goes first whatever the host's byte order: 0x01020304 becomes 04 03 02
        // 01.
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void PutU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutF32(Bytes& out, float v) {
    std::uint32_t bits;
    // Copies the bit pattern rather than converting the value, so 1.0f is stored as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}

void PutBytes(Bytes& out, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void PutFixedString(Bytes& out, const std::string& s, std::size_t width) {
    // With a width of 260, a 259-byte name is kept whole and a 260-byte one loses its last byte.
    // The width must be at least 1, or width - 1 wraps round.
    std::size_t n = s.size() < width ? s.size() : width - 1;
    PutBytes(out, s.data(), n);
    out.insert(out.end(), width - n, 0);
}

// Names are not compared, so adding the same name twice stores two entries.
void PackWriter::Add(const std::string& name, const Bytes& data) { entries_.push_back({name, data}); }

void PackWriter::Add(const std::string& name, const std::string& data) {
    entries_.push_back({name, Bytes(data.begin(), data.end())});
}

Bytes PackWriter::Build() const {
    Bytes out;
    PutU32(out, static_cast<std::uint32_t>(entries_.size()));
    for (const Entry& e : entries_) {
        PutFixedString(out, e.name, kNameField);
        PutU32(out, static_cast<std::uint32_t>(e.data.size()));
        PutBytes(out, e.data.data(), e.data.size());
    }
    return out;
}

bool PackWriter::WriteFile(const std::string& path) const { return WriteFileAtomically(path, Build()); }

bool WriteFileAtomically(const std::string& path, const Bytes& data) {
    // Staying in the target's folder keeps the rename within one file system.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            return false;
        }
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!f) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    // The stream was closed at the end of the scope above, so the file is no longer open when it
    // is renamed.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, Bytes& out) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        return false;
    }
    // The file was opened at its end, so the position is its size; the read then has to seek back
    // to the start.
    const std::streamoff size = f.tellg();
    if (size < 0) {
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    f.seekg(0);
    return size == 0 || static_cast<bool>(f.read(reinterpret_cast<char*>(out.data()), size));
}

}  // namespace sorine::tools
