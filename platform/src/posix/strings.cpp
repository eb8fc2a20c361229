// CompareStringA, lstrlenA and the wsprintf family over CP932 bytes.
#include <cstdio>
#include <cstring>

#include "platform/src/text_codec.h"
#include "platform/win_kernel.h"

namespace {

// Compares and formats CP932 text byte by byte, keeping double-byte characters whole when case is
// ignored. The wsprintf calls share one path: wsprintfA wraps its arguments for wvsprintfA, which
// formats into a local buffer of this many bytes plus a terminator and copies the result out.
constexpr int kFormatLimit = 1024;

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

int CompareStringA(LCID /*locale*/, DWORD flags, LPCSTR a, int count_a, LPCSTR b, int count_b) {
    if (a == nullptr || b == nullptr || count_a < -1 || count_b < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A count of -1 means zero-terminated; any other count is used as given.
    std::size_t na = count_a < 0 ? std::strlen(a) : static_cast<std::size_t>(count_a);
    std::size_t nb = count_b < 0 ? std::strlen(b) : static_cast<std::size_t>(count_b);
    bool ignore_case = (flags & NORM_IGNORECASE) != 0;
    std::size_t i = 0;
    bool trail = false;  // the byte at i is the second byte of a double-byte character
    while (i < na && i < nb) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        // A trail byte is not folded: 0x83 0x41 and 0x83 0x61 stay different even with
        // NORM_IGNORECASE.
        if (ignore_case && !trail) {
            ca = Fold(ca);
            cb = Fold(cb);
        }
        if (ca != cb) {
            return ca < cb ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
        }
        // Both strings agree up to here, so they agree on where characters start.
        trail = !trail && sorine::platform::IsCp932LeadByte(static_cast<unsigned char>(a[i]));
        ++i;
    }
    if (na == nb) {
        return CSTR_EQUAL;
    }
    return na < nb ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}

int lstrlenA(LPCSTR s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

int wvsprintfA(LPSTR out, LPCSTR format, va_list args) {
    char buffer[kFormatLimit + 1];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    // vsnprintf returns the untruncated length, so the buffer is measured instead: a 2000-byte
    // result is cut to 1024, and 1024 is returned.
    std::size_t len = std::strlen(buffer);
    std::memcpy(out, buffer, len + 1);
    return static_cast<int>(len);
}

int wsprintfA(LPSTR out, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(out, format, args);
    va_end(args);
    return n;
}
