// Wide text, BSTRs and variants: what the COM classes' properties are made of.
#include <iconv.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "platform/objbase.h"
#include "platform/win_kernel.h"

int WideCharToMultiByte(UINT /*code_page*/, DWORD /*flags*/, LPCWSTR wide, int wide_count, LPSTR out,
                        int out_size, LPCSTR default_char, BOOL* used_default) {
    // Output is CP932 whatever code page is asked for. A null buffer is accepted only with a size
    // of 0, which asks for the number of bytes needed.
    if (wide == nullptr || out_size < 0 || (out_size > 0 && out == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count means null-terminated text, and the terminator is converted and counted
    // too: "AB" gives 3 bytes. With an explicit count no terminator is added.
    const std::size_t count = wide_count < 0 ? std::wcslen(wide) + 1 : static_cast<std::size_t>(wide_count);
    iconv_t cd = iconv_open("CP932", "WCHAR_T");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One character at a time, so that a character CP932 lacks is replaced and the rest kept.
    std::string text;
    bool defaulted = false;
    for (std::size_t i = 0; i < count; ++i) {
        WCHAR c = wide[i];
        char* src = reinterpret_cast<char*>(&c);
        std::size_t src_left = sizeof c;
        char buf[8];
        char* dst = buf;
        std::size_t dst_left = sizeof buf;
        if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
            // Resets the converter after a failure so that the next character starts from the
            // initial state.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            text += default_char != nullptr ? default_char : "?";
            defaulted = true;
        } else {
            text.append(buf, static_cast<std::size_t>(dst - buf));
        }
    }
    iconv_close(cd);
    if (used_default != nullptr) {
        *used_default = defaulted ? TRUE : FALSE;
    }
    if (out_size == 0) {
        return static_cast<int>(text.size());
    }
    // Text that does not fit is refused whole; nothing is written to the buffer.
    if (text.size() > static_cast<std::size_t>(out_size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text.data(), text.size());
    return static_cast<int>(text.size());
}

BSTR SysAllocString(LPCWSTR text) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t n = std::wcslen(text);
    // Allocated with array new, so it has to be freed through SysFreeString, which uses the
    // matching delete.
    BSTR copy = new WCHAR[n + 1];
    std::wmemcpy(copy, text, n + 1);
    return copy;
}

void SysFreeString(BSTR text) { delete[] text; }

void VariantInit(VARIANT* value) {
    value->vt = VT_EMPTY;
    value->ulVal = 0;
}

HRESULT VariantClear(VARIANT* value) {
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    // Only strings own memory here. The type must have been set before, by VariantInit for
    // instance; resetting it afterwards keeps a second clear from freeing the string again.
    if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    }
    VariantInit(value);
    return S_OK;
}
