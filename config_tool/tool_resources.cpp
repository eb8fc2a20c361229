/*
 * Builds both dialogs as data and registers them with the title string and the banner picture. A
 * control row gives class, id, text, left, top, width, height and style, then where needed an
 * extended style and a bitmap id. The ids tie the rows to the code that handles the dialogs, so a
 * row and its id change together.
 */
#include "config_tool/tool_resources.h"

#include "config_tool/key_config_dialog.h"
#include "config_tool/settings_dialog.h"

extern const unsigned char kCfgBannerBmp[];
extern const std::size_t kCfgBannerBmpSize;

namespace {

using K = DialogControlClass;

// DS_SETFONT makes the font name and size in the template count.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

}  // namespace

// Row order matters. WS_GROUP on the 16bit button opens the radio group and WS_GROUP on the
// key-config box after the 32bit button closes it, so the two choices exclude only each other.
// Controls with id -1 are not addressed individually. SS_NOTIFY lets the banner report clicks.
DialogTemplate SettingsDialogTemplate() {
    namespace ids = settings_ids;
    return DialogTemplate{
        IDD_SETTINGS, "環境設定", "ＭＳ ゴシック", 9, 0, 0, 382, 255, kDialogStyle, 0,
        {
            {K::kStatic, ids::kTitle, "", 5, 5, 310, 10, SS_LEFT},
            {K::kButton, ids::kDoNotShow, "次回から表示しない", 285, 5, 95, 10, kCheck | WS_DISABLED},
            {K::kButton, -1, "画面モード", 5, 20, 150, 35, BS_GROUPBOX},
            {K::kButton, ids::kFullScreen, "フルスクリーンで起動", 10, 30, 105, 10, kCheck},
            {K::kButton, ids::kShowFps, "FPS表示", 10, 40, 110, 10, kCheck},
            {K::kButton, ids::kTextureGroup, "テクスチャ画像度", 5, 60, 150, 40, BS_GROUPBOX},
            {K::kButton, ids::kColour16, "16bit(VRAM空き32MB)", 10, 70, 140, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
            {K::kButton, ids::kColour32, "32bit(VRAM空き64MB)", 10, 85, 140, 10, BS_AUTORADIOBUTTON},
            {K::kButton, -1, "キーコンフィグ", 5, 100, 150, 70, BS_GROUPBOX | WS_GROUP},
            {K::kButton, ids::kPad1, "JOYPAD1設定", 10, 110, 65, 25, kPush},
            {K::kButton, ids::kPad2, "JOYPAD2設定", 85, 110, 65, 25, kPush},
            {K::kButton, ids::kForceFeedback, "フォースフィードバックあり", 10, 155, 140, 10, kCheck},
            {K::kButton, -1, "システム構成", 160, 20, 215, 150, BS_GROUPBOX},
            {K::kEdit, ids::kReport, "", 165, 30, 205, 130,
             ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
            {K::kButton, IDOK, "OK", 5, 175, 45, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {K::kButton, IDCANCEL, "ｷｬﾝｾﾙ", 55, 175, 45, 14, kPush},
            {K::kButton, ids::kStartGame, "ゲーム起動", 110, 175, 45, 14, kPush},
            {K::kButton, -1, "ホームページ(サポート・最新体験など)", 105, 210, 155, 40, BS_GROUPBOX},
            {K::kStatic, ids::kBanner, nullptr, 115, 220, 133, 27, SS_BITMAP | SS_NOTIFY, 0, static_cast<WORD>(IDB_BANNER)},
        }};
}

DialogTemplate KeyConfigDialogTemplate() {
    namespace ids = key_config_ids;
    DialogTemplate t{IDD_KEY_CONFIG, "キー設定", "ＭＳ Ｐゴシック", 9, 0, 0, 279, 175, kDialogStyle, 0, {}};
    t.controls.push_back({K::kStatic, ids::kPrompt, kIdlePrompt, 10, 5, 255, 25, SS_LEFT | SS_SUNKEN});
    t.controls.push_back({K::kButton, -1, "ボタンモニター", 10, 35, 255, 35, BS_GROUPBOX});
    t.controls.push_back({K::kStatic, ids::kMonitor, nullptr, 15, 45, 245, 20, SS_BLACKFRAME});
    // Columns lie 65 apart and the buttons are 60 wide, which leaves a gap of 5.
    const short columns[4] = {10, 75, 140, 205};
    for (int i = 0; i < kKeyActions; ++i) {
        const short x = columns[i % 4];
        // Action 5 gets column 1 and the second row, so x = 75 and y = 121, with its label at 133.
        // The grid holds eight actions: index 8 would land on index 4.
        const short y = i < 4 ? 85 : 121;
        t.controls.push_back({K::kButton, kActionButtonIds[i], KEY_ACTION_NAMES[i], x, y, 60, 10, kPush});
        t.controls.push_back({K::kStatic, kActionLabelIds[i], "", x, static_cast<short>(y + 12), 60, 10,
                              SS_CENTER | SS_SUNKEN});
    }
    t.controls.push_back({K::kButton, IDOK, "OK", 115, 153, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
    return t;
}

void RegisterToolResources() {
    sorine::ProgramResources resources;
    resources.dialogs = {SettingsDialogTemplate(), KeyConfigDialogTemplate()};
    resources.strings = {{IDS_TITLE, "星環乙女コルヴァ　そりね Ver.1.11"}};
    // IDB_BANNER is also the bitmap id in the settings dialog's banner row, so the two must agree.
    resources.bitmaps = {{IDB_BANNER, kCfgBannerBmp, kCfgBannerBmpSize}};
    sorine::RegisterProgramResources(resources);
}
