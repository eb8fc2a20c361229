// COM as the three programs call it. Nothing here needs a COM runtime: the classes the programs
// create (the shell link, the system-report provider) are plain objects of our own, made by
// CoCreateInstance from their class id.
#pragma once

#include "platform/win_types.h"

inline HRESULT CoInitialize(LPVOID /*reserved*/) { return S_OK; }
inline void CoUninitialize() {}

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
using REFCLSID = const GUID&;
using REFIID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) {
            return false;
        }
    }
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// The root of every interface; objects are freed by their last Release.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
extern const IID IID_IUnknown;

// Knows the classes of this system only; any other class id is REGDB_E_CLASSNOTREG.
// Aggregation is not supported.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* out);

// --- wide text and variants (property values of the COM classes) --------------------------

using WCHAR = wchar_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using BSTR = WCHAR*;

constexpr UINT CP_ACP = 0;  // the system's code page: CP932

// Wide text to CP932. A count of -1 converts up to and with the terminator. An output size of
// 0 returns the bytes needed; a buffer too small gets nothing and 0 (ERROR_INSUFFICIENT_BUFFER).
// Characters CP932 lacks become the default character ('?' when none is given).
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count, LPSTR out,
                        int out_size, LPCSTR default_char, BOOL* used_default);

BSTR SysAllocString(LPCWSTR text);
void SysFreeString(BSTR text);

using VARTYPE = USHORT;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_UI4 = 19;

struct VARIANT {
    VARTYPE vt;
    union {
        LONG lVal;
        ULONG ulVal;
        BSTR bstrVal;
    };
};

void VariantInit(VARIANT* value);
// Frees a BSTR held and leaves the variant empty.
HRESULT VariantClear(VARIANT* value);
