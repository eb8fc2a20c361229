/*
 * Runs the dialog in which the user picks where to install. Opening it fills the drive list,
 * proposes a folder and, when a picture loads, widens the window to fit it. Drive clicks and the
 * browser only rewrite the folder edit box, so that box holds the current choice until Accept
 * reads it. Accept runs the checks, makes a missing folder after asking, and stores the folder and
 * what was made for it in InstallerConfig(), where the later install steps read them.
 */
#include "setup/install_folder_dialog.h"

#include <algorithm>

#include "game/engine/text_utils.h"
#include "platform/commctrl.h"
#include "setup/dialog_kit/folder_browser.h"
#include "setup/folder_tree.h"
#include "setup/install_folder_rules.h"
#include "setup/setup_config.h"
#include "setup/window_placement.h"

namespace {

// Text longer than MAX_PATH bytes is cut to fit the buffer, terminator included.
std::string EditText(HWND dialog, int id) {
    char text[MAX_PATH + 1] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Error(HWND dialog, const char* text) { MessageBoxA(dialog, text, "エラー", MB_ICONERROR); }

void MoveBy(HWND dialog, int id, int dx, int dy, int grow) {
    HWND control = GetDlgItem(dialog, id);
    RECT r{};
    GetWindowRect(control, &r);
    // GetWindowRect answers in screen coordinates, but a child control is placed in its parent's
    // client coordinates, hence the conversion. The width is kept and only the height can grow.
    POINT top_left{r.left, r.top};
    ScreenToClient(dialog, &top_left);
    SetWindowPos(control, nullptr, top_left.x + dx, top_left.y + dy, r.right - r.left, r.bottom - r.top + grow,
                 SWP_SHOWWINDOW);
}

}  // namespace

INT_PTR CInstallFolderDialog::Show(HWND parent) { return CModalDialog::Show(parent, 102); }

INT_PTR CInstallFolderDialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(window); break;
    case WM_NOTIFY: OnListClick(window, reinterpret_cast<const NMHDR*>(lparam)); break;
    case WM_COMMAND: OnCommand(window, LOWORD(wparam)); break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The BeginPaint and EndPaint pair marks the window as painted; without it Windows would
        // keep sending WM_PAINT.
        BeginPaint(window, &paint);
        picture_.PresentAt(0, 0);
        EndPaint(window, &paint);
        break;
    }
    case WM_CLOSE: EndDialog(window, 0); break;
    default: break;
    }
    return 0;
}

void CInstallFolderDialog::OnInitDialog(HWND dialog) {
    const SetupConfig& config = InstallerConfig();
    FillDriveList(dialog);
    SetDlgItemTextA(dialog, kRequired, RequiredSpaceText(config.install_size).c_str());
    SetDlgItemTextA(dialog, kFolder, ("C:\\" + config.const_path).c_str());
    // The picture is optional: with none named, or one that fails to load, the layout of the
    // dialog resource stays as it is.
    if (config.pathslctdlg_image.empty() ||
        !picture_.LoadPicture(dialog, SourcePath(config.pathslctdlg_image).c_str(), 0xFF000000u)) {
        return;
    }
    FitToPicture(dialog);
}

void CInstallFolderDialog::FillDriveList(HWND dialog) {
    HWND list = GetDlgItem(dialog, kDriveList);
    ListView_SetExtendedListViewStyle(list, ListView_GetExtendedListViewStyle(list) | LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(list, &client);
    // The drive column takes 80 pixels and the other two share the rest: a list 400 wide gives
    // (400 - 80) / 2 = 160 each.
    const int side = (client.right - client.left - 80) / 2;
    const char* const titles[3] = {"ドライブ", "空き容量", "インストール後空き容量"};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = LVCFMT_LEFT;
        column.cx = i == 0 ? 80 : side;
        column.pszText = const_cast<LPSTR>(titles[i]);
        ListView_InsertColumn(list, i, &column);
    }
    drives_.clear();
    for (const DriveRow& row : CollectDriveRows(InstallerConfig().install_size)) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // The size before the push_back below is the new row's index, which keeps row i and
        // drives_[i] on the same drive.
        item.iItem = static_cast<int>(drives_.size());
        item.pszText = const_cast<LPSTR>(row.root.c_str());
        const int index = ListView_InsertItem(list, &item);
        ListView_SetItemText(list, index, 1, const_cast<LPSTR>(row.free_text.c_str()));
        ListView_SetItemText(list, index, 2, const_cast<LPSTR>(row.after_text.c_str()));
        drives_.push_back(row.root);
    }
}

void CInstallFolderDialog::OnListClick(HWND dialog, const NMHDR* header) {
    if (header == nullptr || header->idFrom != kDriveList || header->code != NM_CLICK) {
        return;
    }
    HWND list = GetDlgItem(dialog, kDriveList);
    LVHITTESTINFO hit{};
    // The click is located from the cursor, which is in screen coordinates; the hit test needs the
    // list's own client coordinates.
    GetCursorPos(&hit.pt);
    ScreenToClient(list, &hit.pt);
    ListView_HitTest(list, &hit);
    // A click on the empty area below the rows hits no item. The upper bound protects the index
    // into drives_.
    if ((hit.flags & LVHT_ONITEM) == 0 || hit.iItem < 0 || hit.iItem >= static_cast<int>(drives_.size())) {
        return;
    }
    const std::string text = EditText(dialog, kFolder);
    // Only the drive part changes: "C:\Games\" with the row "D:\" becomes "D:\Games\".
    SetDlgItemTextA(dialog, kFolder, ReplaceDrive(text, drives_[static_cast<std::size_t>(hit.iItem)]).c_str());
}

void CInstallFolderDialog::OnCommand(HWND dialog, int id) {
    switch (id) {
    case kCancel: EndDialog(dialog, 0); break;
    case kBrowse: {
        CFolderBrowser browser;
        if (browser.Browse(dialog)) {
            SetDlgItemTextA(dialog, kFolder, (browser.Path() + InstallerConfig().const_path).c_str());
        }
        break;
    }
    case kAccept: Accept(dialog); break;
    default: break;
    }
}

void CInstallFolderDialog::Accept(HWND dialog) {
    std::string text = EditText(dialog, kFolder);
    const FolderCheck check = CheckInstallFolder(text, InstallerConfig().install_size);
    // Stays empty when the folder already exists, so that uninstall does not count such a folder's
    // parents as made by the installer.
    std::vector<std::string> made;
    // A missing folder is the one failed check the user can resolve here. Declining, or a failure
    // to create it, returns without EndDialog, so the dialog stays open for another choice.
    if (check == FolderCheck::kMissing) {
        char question[1200];
        wsprintfA(question, "%sは存在しません。作成しますか？", text.c_str());
        if (MessageBoxA(dialog, question, "確認", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            return;
        }
        if (!CreateFolderTree(text, &made)) {
            Error(dialog, "フォルダの作成に失敗しました");
            return;
        }
    } else if (check != FolderCheck::kOk) {
        Error(dialog, FolderCheckMessage(check));
        return;
    }
    // The text has at least four characters after the checks, so size() - 1 cannot wrap. The
    // closing backslash matters later: the script cuts this prefix off full paths to get relative
    // names.
    if (sorine::FindLastBackslash(text) != text.size() - 1) {
        text += '\\';
    }
    InstallerConfig().install_folder = text;
    InstallerConfig().made_install_folders = made;
    EndDialog(dialog, 1);
}

void CInstallFolderDialog::FitToPicture(HWND dialog) {
    const int pw = picture_.Width();
    const int ph = picture_.Height();
    RECT client{};
    GetClientRect(dialog, &client);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    FitClientCentred(dialog, cw + pw, std::max(ch, ph));
    // The picture takes a strip of width pw at the left, so every control moves right by pw. Only
    // a picture taller than the client area changes the vertical layout: with ph 400 and ch 300,
    // dy is 100, the space line and the two buttons move down 100, and the drive list and its
    // group grow by 100. A shorter picture gives a negative dy, which is ignored.
    const int dy = ph - ch;
    for (int id : {kCaption, kDriveList, kFolderGroup, kDriveGroup, kRequired, kFolder, kBrowse, kAccept, kCancel}) {
        const bool lower = dy > 0 && (id == kRequired || id == kAccept || id == kCancel);
        const bool grow = dy > 0 && (id == kDriveList || id == kDriveGroup);
        MoveBy(dialog, id, pw, lower ? dy : 0, grow ? dy : 0);
    }
}
