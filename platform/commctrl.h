// Common controls as the installer uses them: the report-style list view (columns, rows,
// full-row selection, click notification and hit test).
#pragma once

#include "platform/win_dialog.h"

// Drives a report-style list view through window messages, using message numbers, the records
// those messages carry and thin inline wrappers. The wrappers keep no state: each packs its
// arguments into WPARAM and LPARAM, sends one message synchronously and casts the result back.
// Columns go in first, then a row with ListView_InsertItem, then the row's other cells by sub-item
// index. For a click, the point in NMITEMACTIVATE can be copied into LVHITTESTINFO to ask which
// row lies under it.
void InitCommonControls();

constexpr DWORD LVS_REPORT = 0x0001u;
constexpr DWORD LVS_SINGLESEL = 0x0004u;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008u;
constexpr DWORD LVS_EX_GRIDLINES = 0x0001u;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020u;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;

// Mask bits tell the control which fields of a record count; a field whose bit is clear is
// ignored. Text plus a row value is 0x0001 | 0x0004 = 0x0005.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// Combines to 0x000E, so one AND with the returned flags accepts a hit on the icon, label or state
// icon, while LVHT_NOWHERE (0x0001) shares no bit with it.
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

// Notification codes are negative numbers held in an unsigned field, so -2 becomes 0xFFFFFFFE; the
// cast keeps comparisons unsigned on both sides.
constexpr UINT NM_CLICK = static_cast<UINT>(-2);

struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};

struct LVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

// Points are in the list's client pixels (its header included).
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

// What NM_CLICK carries; ptAction is the click in list client pixels.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};

// The message wrappers the programs use.
inline DWORD ListView_GetExtendedListViewStyle(HWND list) {
    return static_cast<DWORD>(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}
inline DWORD ListView_SetExtendedListViewStyle(HWND list, DWORD style) {
    return static_cast<DWORD>(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}
inline int ListView_InsertColumn(HWND list, int index, const LVCOLUMNA* column) {
    return static_cast<int>(SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(column)));
}
inline int ListView_InsertItem(HWND list, const LVITEMA* item) {
    return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL ListView_SetItem(HWND list, const LVITEMA* item) {
    return static_cast<BOOL>(SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
// The row travels in WPARAM, so lvi.iItem stays zero and is not what selects it.
inline void ListView_SetItemText(HWND list, int item, int sub_item, LPSTR text) {
    LVITEMA lvi{};
    lvi.iSubItem = sub_item;
    lvi.pszText = text;
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
}
// The size is the capacity of the caller's buffer, terminator included; longer text is cut to fit.
inline void ListView_GetItemText(HWND list, int item, int sub_item, LPSTR text, int size) {
    LVITEMA lvi{};
    lvi.iSubItem = sub_item;
    lvi.pszText = text;
    lvi.cchTextMax = size;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
}
inline int ListView_GetItemCount(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}
inline BOOL ListView_DeleteAllItems(HWND list) {
    return static_cast<BOOL>(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0));
}
// The record works both ways: pt must be set before the call, and flags and iItem are filled in by
// it. The result is the row index, or -1 when no row is hit.
inline int ListView_HitTest(HWND list, LVHITTESTINFO* info) {
    return static_cast<int>(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
