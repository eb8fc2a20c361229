// Shell links as the installer makes its Start-menu shortcuts: CoCreateInstance of
// CLSID_ShellLink gives an IShellLinkA, whose IPersistFile saves it. Here a link is a
// freedesktop desktop entry: Type=Application, Name from the file name, Exec with the target
// quoted as desktop entries require, Path the working folder. A file name ending in ".lnk"
// is written (and later found by every file function) as the same name ending in ".desktop".
#pragma once

#include "platform/objbase.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

extern const CLSID CLSID_ShellLink;
extern const IID IID_IShellLinkA;
extern const IID IID_IPersistFile;

struct IShellLinkA : IUnknown {
    // Windows-form paths (CP932).
    virtual HRESULT SetPath(LPCSTR target) = 0;
    virtual HRESULT SetWorkingDirectory(LPCSTR folder) = 0;
    // Split at blanks outside double quotes, like ShellExecuteA's parameters.
    virtual HRESULT SetArguments(LPCSTR arguments) = 0;

protected:
    ~IShellLinkA() = default;
};

struct IPersistFile : IUnknown {
    // Writes the link to `file` (a Windows-form path), replacing any earlier one whole.
    // E_INVALIDARG without a target or for text a desktop entry cannot hold (line breaks).
    virtual HRESULT Save(LPCOLESTR file, BOOL remember) = 0;

protected:
    ~IPersistFile() = default;
};

// CP932 to wide text. A count of -1 converts up to and with the terminator. An output size
// of 0 returns the characters needed; a buffer too small gets nothing and 0.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int count, LPWSTR out, int out_size);
