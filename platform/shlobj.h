// Folder browsing as the installer uses it: SHBrowseForFolderA with its callback, the item
// list it returns, the path read from it and the shell allocator that frees it.
#pragma once

#include "platform/win_dialog.h"

// An item list of ours: it holds one folder path. Freed with the shell allocator.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = LPITEMIDLIST;

using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFOA {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName;  // receives the chosen folder's name, MAX_PATH bytes
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;

// Callback messages: lParam is the selected item list (BFFM_SELCHANGED) or the typed name
// (BFFM_VALIDATEFAILEDA, CP932).
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILEDA = 3;
// Sent to the browse window by the callback.
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;

// The shell allocator; only what callers of the browse need.
struct IMalloc {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual void* Alloc(std::size_t size) = 0;
    virtual void Free(void* block) = 0;

protected:
    ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;

// Null when the user cancels (or there is no display). Runs a modal folder chooser.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);
// The folder in the layer's Windows form ("C:\..."), CP932, MAX_PATH bytes at most.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);
HRESULT SHGetMalloc(IMalloc** allocator);
