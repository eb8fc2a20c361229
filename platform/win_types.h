// The basic Windows types and constants the system's code is written in. Sizes are the ones
// the file formats and the Parts' arithmetic rely on (DWORD is 32 bits, LONG is 32 bits).
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using UINT = unsigned int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using FLOAT = float;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using ATOM = WORD;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPBYTE = BYTE*;

// Handles are distinct opaque pointer types, so that one cannot be passed for another.
using HANDLE = void*;
// Each use makes an incomplete struct and a pointer alias to it, so HWND becomes HWND__*. Two such
// handles don't convert to each other, but each converts implicitly to void*, which lets an HFONT
// or HBITMAP pass as HGDIOBJ. Going back needs a cast.
#define SORINE_DECLARE_HANDLE(name) \
    struct name##__;                \
    using name = name##__*
SORINE_DECLARE_HANDLE(HWND);
SORINE_DECLARE_HANDLE(HINSTANCE);
SORINE_DECLARE_HANDLE(HDC);
SORINE_DECLARE_HANDLE(HICON);
SORINE_DECLARE_HANDLE(HCURSOR);
SORINE_DECLARE_HANDLE(HMENU);
SORINE_DECLARE_HANDLE(HBRUSH);
SORINE_DECLARE_HANDLE(HFONT);
SORINE_DECLARE_HANDLE(HBITMAP);
SORINE_DECLARE_HANDLE(HKEY);
#undef SORINE_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;

#define WINAPI
#define CALLBACK
#define APIENTRY

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
// Counts bytes including the terminating NUL, so a buffer of this size holds at most 259 bytes of
// path.
constexpr DWORD MAX_PATH = 260;
constexpr DWORD INFINITE = 0xFFFFFFFFu;
// All bits set, hence not null: a null test doesn't catch it. A constexpr can't hold the result of
// reinterpret_cast, so this is an inline const.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The literal exceeds the signed 32-bit range. The cast keeps its bits, and the set top bit makes
// the value negative (-2147467259), which FAILED relies on.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
// S_FALSE (1) also counts as success, so comparing with S_OK is a stricter test.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Right and bottom are exclusive: left 10 and right 30 span 20 pixels, columns 10 to 29.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// Bits above 31 are dropped and the result is unsigned: 0xFFFF0005 gives 65535, which must be cast
// to SHORT to read as -1.
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
// Widening hi before the shift avoids overflowing int: lo 0x1234 and hi 0xABCD give 0xABCD1234.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
