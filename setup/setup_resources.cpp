/*
 * Describes the installer's three dialogs as data, the counterpart of a resource script, and hands
 * them to the platform layer in one registration. A dialog is looked up by its number, as the main
 * dialog's Show does with 101, and a control by its id, so both must change together with their
 * users. Positions and sizes are in dialog units, which scale with the font.
 */
#include "setup/setup_resources.h"

#include "platform/commctrl.h"

// Control ids 1000 to 1003 are those of CSetupMainDialog::Control, whose handlers depend on them;
// the captions are replaced when settings were read.
const DialogTemplate kMainDialogTemplate{
    101, "", "ＭＳ Ｐゴシック", 9, 0, 0, 191, 128,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
    {
        {DialogControlClass::kButton, 1002, "PLAY", 10, 10, 165, 20, BS_PUSHBUTTON},
        {DialogControlClass::kButton, 1000, "INSTALL", 10, 35, 165, 20, BS_PUSHBUTTON},
        {DialogControlClass::kButton, 1001, "UNINSTALL", 10, 65, 165, 20, BS_PUSHBUTTON},
        {DialogControlClass::kButton, 1003, "EXIT", 10, 90, 165, 20, BS_PUSHBUTTON},
    }};

// Control 2 is IDCANCEL, the id Windows also sends for Escape and the close box.
const DialogTemplate kInstallFolderDialogTemplate{
    102, "イントール先の設定", "ＭＳ Ｐゴシック", 9, 0, 0, 283, 220,
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
    {
        {DialogControlClass::kStatic, 1006, "インストールするフォルダを決定してください", 5, 5, 275, 10, SS_LEFT},
        {DialogControlClass::kButton, 1008, "イントール先", 5, 20, 275, 30, BS_GROUPBOX},
        {DialogControlClass::kEdit, 1011, "", 10, 30, 225, 14, ES_AUTOHSCROLL | WS_BORDER},
        {DialogControlClass::kButton, 1012, "変更", 240, 30, 35, 14, BS_PUSHBUTTON},
        {DialogControlClass::kButton, 1009, "ドライブ一覧", 5, 55, 275, 140, BS_GROUPBOX},
        {DialogControlClass::kListView, 1007, "", 10, 70, 265, 100, LVS_REPORT | LVS_SINGLESEL, WS_EX_CLIENTEDGE},
        {DialogControlClass::kStatic, 1010, "必要空き容量　1.23GB", 10, 180, 265, 8, SS_RIGHT},
        {DialogControlClass::kButton, 1013, "インストール", 170, 200, 50, 14, BS_PUSHBUTTON},
        {DialogControlClass::kButton, 2, "キャンセル", 230, 200, 50, 14, BS_PUSHBUTTON},
    }};

const DialogTemplate kProgressDialogTemplate{
    106, "進行状況", "ＭＳ Ｐゴシック", 9, 0, 0, 306, 245,
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
    {
        {DialogControlClass::kStatic, 1014, "", 7, 7, 292, 85, SS_BLACKFRAME},
        {DialogControlClass::kStatic, 1015, "", 7, 102, 292, 20, SS_LEFT},
    }};

void RegisterSetupResources() {
    sorine::RegisterProgramResources({{kMainDialogTemplate, kInstallFolderDialogTemplate, kProgressDialogTemplate}, {}, {}});
}
