/*
 * Loads a pack file whole, finds one entry's text in it and hands that text out token by token.
 * ReadText walks the length-prefixed entries and copies the match; NextToken then moves the
 * caller's position through the copy, so a reader keeps the same string and position between
 * calls. Both read numbers through ReadU32, which moves the position only on success.
 */
#include "game/scenes/text_pack.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "game/engine/text_utils.h"
#include "platform/win_kernel.h"

namespace {

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = false;
    const DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE) {
        // Running out of memory is a failed read like a short one; catching it here lets
        // CloseHandle still run.
        try {
            bytes.resize(size);
            DWORD read = 0;
            ok = size == 0 ||
                 (ReadFile(file, bytes.data(), size, &read, nullptr) != FALSE && read == size);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    CloseHandle(file);
    return ok;
}

template <typename Bytes>
bool ReadU32(const Bytes& bytes, std::size_t& position, std::uint32_t& value) {
    // The size test comes first because bytes.size() - 4 would wrap to a huge value for fewer than
    // four bytes.
    if (bytes.size() < 4 || position > bytes.size() - 4) {
        return false;
    }
    value = 0;
    for (int i = 0; i < 4; ++i) {
        // Bytes are joined lowest first: 02 00 00 80 gives 0x80000002. The cast to unsigned char
        // keeps a negative char from filling the upper bits.
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[position + i]))
                 << (8 * i);
    }
    position += 4;
    return true;
}

// The longest prefix of `length` bytes that does not end inside a two-byte character: a cut
// line must not leave a lead byte to swallow what the caller appends.
std::size_t WholeCharacters(const char* bytes, std::size_t length) {
    std::size_t i = 0;
    while (i < length) {
        const std::size_t size = IsSjisLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + size > length) {
            break;
        }
        i += size;
    }
    return i;
}

} // namespace

bool TextPack::ReadText(const std::string& path, std::int32_t id, std::string& text) {
    text.clear();
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) {
        return false;
    }
    std::size_t position = 0;
    std::uint32_t count = 0;
    if (!ReadU32(bytes, position, count)) {
        return false;
    }
    // Each entry takes at least eight bytes, so a count beyond the file fails at its first
    // missing entry instead of looping on.
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        std::uint32_t length = 0;
        std::uint32_t entry_id = 0;
        // The length covers the four id bytes, so 10 means six bytes of text; testing it against
        // the remaining bytes keeps the copy below inside the file.
        if (!ReadU32(bytes, position, length) || length < 4 || length > bytes.size() - position ||
            !ReadU32(bytes, position, entry_id)) {
            text.clear();
            return false;
        }
        const std::size_t text_length = length - 4;
        // The walk goes on after a match: a later one replaces the text, and a damaged later entry
        // still fails the read.
        if (id == kLastEntry || static_cast<std::int32_t>(entry_id) == id) {
            try {
                text.assign(reinterpret_cast<const char*>(bytes.data()) + position, text_length);
            } catch (const std::bad_alloc&) {
                text.clear();
                return false;
            }
        }
        position += text_length;
    }
    return true;
}

std::uint32_t TextPack::NextToken(const std::string& text, std::size_t& position,
                                  std::string& line) {
    for (;;) {
        std::uint32_t token = 0;
        if (!ReadU32(text, position, token)) {
            // Moving to the end makes later calls with this position return TEXT_END as well.
            position = text.size();
            return TEXT_END;
        }
        if (token == TEXT_PAGE || token == TEXT_END) {
            return token;
        }
        if (token != TEXT_LINE) {
            continue;
        }
        std::uint32_t length = 0;
        if (!ReadU32(text, position, length) || length > text.size() - position) {
            position = text.size();
            return TEXT_END;
        }
        const char* start = text.data() + position;
        std::size_t kept = std::min<std::size_t>(length, kMaxLine - 1);
        if (const void* zero = std::memchr(start, 0, kept)) {
            kept = static_cast<std::size_t>(static_cast<const char*>(zero) - start);
        }
        // A 300-byte line of two-byte characters is cut to 255, then to 254.
        line.assign(start, WholeCharacters(start, kept));
        // The full stored length is skipped, not the cut one, or the next token would be read from
        // inside this line.
        position += length;
        return TEXT_LINE;
    }
}
