// CoCreateInstance: one switch on the class id over the classes this system makes.
#include "platform/dxdiag.h"
#include "platform/objbase.h"
#include "platform/shobjidl.h"
#include "platform/src/com/com_classes.h"

// Our own ids; nothing outside this system ever sees them.
const IID IID_IUnknown = {0x5a3c0000u, 0x0c0f, 0x4e11, {0x80, 0x00, 0x53, 0x4f, 0x52, 0x49, 0x4e, 0x45}};
// These ids differ from one another only in their first field, so a new id needs a first value of
// its own.
const CLSID CLSID_DxDiagProvider = {0x5a3c0101u, 0x0c0f, 0x4e11, {0x80, 0x00, 0x53, 0x4f, 0x52, 0x49, 0x4e, 0x45}};
const IID IID_IDxDiagProvider = {0x5a3c0102u, 0x0c0f, 0x4e11, {0x80, 0x00, 0x53, 0x4f, 0x52, 0x49, 0x4e, 0x45}};
const IID IID_IDxDiagContainer = {0x5a3c0103u, 0x0c0f, 0x4e11, {0x80, 0x00, 0x53, 0x4f, 0x52, 0x49, 0x4e, 0x45}};

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD /*context*/, REFIID iid, LPVOID* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    // *out is already null here, so each failure from this point on leaves the caller with null
    // unless QueryInterface changes it.
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    IUnknown* object = nullptr;
    if (clsid == CLSID_DxDiagProvider) {
        object = sorine::platform::NewDxDiagProvider();
    } else if (clsid == CLSID_ShellLink) {
        object = sorine::platform::NewShellLink();
    } else {
        return REGDB_E_CLASSNOTREG;
    }
    if (object == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = object->QueryInterface(iid, out);
    // The new object holds one reference and a successful QueryInterface adds the caller's.
    // Dropping ours leaves the caller as sole owner, or destroys the object if the interface was
    // refused.
    object->Release();
    return hr;
}
