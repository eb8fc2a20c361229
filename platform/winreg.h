// The registry as the installer calls it: HKEY_CURRENT_USER only. The keys live in one file,
// $XDG_CONFIG_HOME/corvane_sorine/registry (default ~/.config), which every change replaces
// whole and atomically. Key and value names are compared without regard to ASCII case;
// RegCreateKeyExA makes the missing intermediate keys; RegDeleteKeyA refuses a key that has
// subkeys; values keep exactly the bytes given (REG_SZ with its terminating zero when the
// caller counts it). The key "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
// is answered, not stored: its value "Programs" is $XDG_DATA_HOME/applications (default
// ~/.local/share/applications) in the Windows form.
#pragma once

#include "platform/win_kernel.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_BADKEY = 1010;

// Results are ERROR_* codes (ERROR_SUCCESS on success), as on Windows.
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR key_class, DWORD options,
                     REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                     LPDWORD disposition);
LONG RegCloseKey(HKEY key);
// A null `data` asks for the size only. A buffer too small: ERROR_MORE_DATA, `*size` set to
// the size needed, nothing copied.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
// The key and its values; ERROR_ACCESS_DENIED while it has subkeys.
LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key);
