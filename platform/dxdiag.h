// The system-report provider: a tree of named containers with typed properties, answered only
// with facts of this machine. What this machine does not have (a DirectX version) is absent,
// so a reader's fallbacks show.
//
//   root
//     "DxDiag_DisplayDevices"        only when a display adapter answered
//       "0"                          the adapter that renders here
//         "szDescription"            VT_BSTR, the renderer's name
//         "szDisplayMemoryLocalized" VT_BSTR, "<n> MB"; only where the driver reports it
#pragma once

#include "platform/objbase.h"

extern const CLSID CLSID_DxDiagProvider;
extern const IID IID_IDxDiagProvider;
extern const IID IID_IDxDiagContainer;

constexpr DWORD DXDIAG_DX9_SDK_VERSION = 111;

struct DXDIAG_INIT_PARAMS {
    DWORD dwSize;
    DWORD dwDxDiagHeaderVersion;
    BOOL bAllowWHQLChecks;
    LPVOID pReserved;
};

struct IDxDiagContainer : IUnknown {
    // The name of child `index` (cut to `chars` - 1 and terminated); E_INVALIDARG past the
    // last child.
    virtual HRESULT EnumChildContainerNames(DWORD index, LPWSTR name, DWORD chars) = 0;
    // E_INVALIDARG when there is no such child.
    virtual HRESULT GetChildContainer(LPCWSTR name, IDxDiagContainer** child) = 0;
    // A copy of the property (the caller clears it); E_INVALIDARG when there is none.
    virtual HRESULT GetProp(LPCWSTR name, VARIANT* value) = 0;

protected:
    ~IDxDiagContainer() = default;
};

struct IDxDiagProvider : IUnknown {
    // Gathers the facts; the header version must be DXDIAG_DX9_SDK_VERSION.
    virtual HRESULT Initialize(DXDIAG_INIT_PARAMS* params) = 0;
    // E_FAIL before Initialize.
    virtual HRESULT GetRootContainer(IDxDiagContainer** root) = 0;

protected:
    ~IDxDiagProvider() = default;
};

namespace sorine {

// Starts asking the display adapter for its name in the background, so that a program that
// will show the report does not wait for it later. Optional; the provider asks by itself
// otherwise.
void PrefetchDisplayAdapter();

}  // namespace sorine
