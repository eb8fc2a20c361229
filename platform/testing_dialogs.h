// Test hooks of the dialogs (GTK, so these tests run under xvfb-run). A test installs a hook
// that runs inside a dialog's nested loop once the dialog is on screen, and from there drives
// it as a user would: clicks, keys, the close box, timers fired at once, then reads back
// texts, check marks, enabled states and the pixels a window keeps. Set from code only.
//
//   sorine::testing::OnDialogShown([](HWND dialog, int id) {
//       sorine::testing::ClickButton(dialog, 1001);     // toggles the check box, WM_COMMAND
//       sorine::testing::PressKey(dialog, sorine::testing::DialogKey::kEnter);
//   });
//   INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(101), nullptr, proc, 0);
//
// Nested dialogs (a dialog opened by a click inside the hook) call the hook again with their
// own template id. A hook that does not end its dialog leaves it running: its real timers
// and events go on until something ends it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win_dialog.h"

namespace sorine::testing {

// Called each time a dialog has been shown and painted (after WM_INITDIALOG and the first
// WM_PAINT); `template_id` is the resource id. An empty function removes the hook.
void OnDialogShown(std::function<void(HWND dialog, int template_id)> hook);

// A user's click on control `id`: check boxes toggle, radio buttons check (the rest of their
// group clears), then the dialog gets WM_COMMAND (id, BN_CLICKED). Disabled or hidden
// controls ignore it (false). Also statics with SS_NOTIFY (STN_CLICKED).
bool ClickButton(HWND dialog, int id);

enum class DialogKey { kEnter, kEscape };
// Enter presses the default push button (IDOK when there is none); Escape sends IDCANCEL.
void PressKey(HWND dialog, DialogKey key);
// The close box: WM_CLOSE to the dialog.
void PressCloseBox(HWND dialog);

// Every live timer of the dialog (and of its controls) sends its WM_TIMER now, once.
void FireTimers(HWND dialog);
// Ids of the dialog's live timers.
std::vector<UINT_PTR> LiveTimers(HWND dialog);
// Live timers of all dialogs of the process (0 once every dialog has ended).
int LiveTimerCount();

// Runs pending GTK work (drawing, idle callbacks) until none is left.
void PumpDialogEvents();

// The pixels that blits have left in a window (dialog or control), 0xAARRGGBB rows top-down;
// alpha 0 where nothing was blitted yet. False for an unknown window.
bool ReadWindowSurface(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height);
// What the window shows on screen now, as GTK draws it (controls and kept pixels), 0xFFRRGGBB.
bool CaptureWindow(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height);

// The list view: a click on row `row` (its first cell's centre): WM_NOTIFY NM_CLICK to the
// dialog, with the cursor there. A row past the end clicks below the last row.
bool ClickListRow(HWND dialog, int list_id, int row);
std::vector<std::string> ListColumns(HWND list);        // header texts, CP932
std::vector<int> ListColumnWidths(HWND list);           // pixels
std::vector<std::vector<std::string>> ListRows(HWND list);  // cells, CP932

// The next folder choosers answer without showing: the given folder (Windows form, CP932)
// as if the user had selected it and pressed OK, or nothing (cancel). The callback still
// gets BFFM_INITIALIZED and BFFM_SELCHANGED for that folder. Cleared by ClearFolderChooser.
void ScriptFolderChooser(std::optional<std::string> answer);
void ClearFolderChooser();
// The status texts the callback set (BFFM_SETSTATUSTEXTA), oldest first, CP932.
const std::vector<std::string>& FolderChooserStatusTexts();
// The title and flags of the last folder chooser.
struct ShownFolderChooser {
    std::string title;
    UINT flags = 0;
    HWND owner = nullptr;
};
const std::vector<ShownFolderChooser>& ShownFolderChoosers();

}  // namespace sorine::testing
