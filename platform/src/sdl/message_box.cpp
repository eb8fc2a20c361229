/*
 * Shows a Win32 message box through the first route that applies: a scripted answer, the foreign
 * window layer, stderr when there is no screen, or SDL's own dialog. The text arrives as CP932 and
 * is converted to UTF-8 for the last two routes. The scripting functions at the end share one
 * hooks object with MessageBoxA, which records each box there while scripting is on.
 */
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/src/sdl/sdl_core.h"
#include "platform/src/text_codec.h"
#include "platform/src/window_host.h"
#include "platform/testing_video.h"
#include "platform/win_user.h"

namespace {

struct MessageBoxHooks {
    bool scripted = false;
    int answer = IDOK;
    std::vector<sorine::testing::ShownMessageBox> shown;
};

MessageBoxHooks& Hooks() {
    static MessageBoxHooks hooks;
    return hooks;
}

// Starts video if need be, since the current driver is known only after that. Drivers that draw
// nowhere count as no display.
bool HasDisplay() {
    if (!sorine::platform::EnsureSdl(SDL_INIT_VIDEO)) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string(driver) != "dummy" && std::string(driver) != "offscreen";
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string body = text != nullptr ? text : "";
    const std::string title = caption != nullptr ? caption : "";
    MessageBoxHooks& hooks = Hooks();
    // Comes before any window work, so scripted boxes need neither SDL nor a display. They are
    // recorded as passed in, before the conversion to UTF-8.
    if (hooks.scripted) {
        hooks.shown.push_back(sorine::testing::ShownMessageBox{body, title, type});
        return hooks.answer;
    }
    // The tools show their boxes as GTK dialogs; the game keeps SDL's.
    if (const sorine::platform::ForeignWindows* foreign = sorine::platform::Foreign()) {
        const int answer = foreign->message_box(owner, text, caption, type);
        // -1 means the foreign layer gave no answer, and the routes below take over.
        if (answer != -1) {
            return answer;
        }
    }
    const std::string utf8_body = sorine::platform::Cp932ToUtf8(body);
    const std::string utf8_title = sorine::platform::Cp932ToUtf8(title);
    // The low four bits choose the buttons and the next four the icon: 0x14 splits into 0x04 and
    // 0x10.
    const UINT buttons = type & 0x0F;
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s%s%s\n", utf8_title.c_str(), utf8_title.empty() ? "" : ": ",
                     utf8_body.c_str());
        // With nobody to ask, the affirmative button is assumed, so the program goes on.
        return buttons == MB_YESNO ? IDYES : IDOK;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    const UINT icon = type & 0xF0;
    if (icon == MB_ICONERROR) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if (icon == MB_ICONEXCLAMATION) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    std::vector<SDL_MessageBoxButtonData> choices;
    if (buttons == MB_YESNO) {
        choices = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
    } else if (buttons == MB_OKCANCEL) {
        choices = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
    } else {
        // A single button takes both keys, so Return and Escape each close the box.
        choices = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                    IDOK, "OK"}};
    }
    const SDL_MessageBoxData data{flags, nullptr, utf8_title.c_str(), utf8_body.c_str(),
                                  static_cast<int>(choices.size()), choices.data(), nullptr};
    // Begins as the last choice, No or Cancel where there are two, so it holds a valid id until
    // SDL writes one.
    int answer = choices.back().buttonid;
    if (SDL_ShowMessageBox(&data, &answer) != 0) {
        std::fprintf(stderr, "%s: %s\n", utf8_title.c_str(), utf8_body.c_str());
        // A dialog that cannot be shown gets the same affirmative answer as a missing display.
        return choices.front().buttonid;
    }
    return answer;
}

namespace sorine::testing {

// Scripting stays on from here; a further call changes the answer and empties the record.
void ScriptMessageBoxes(int answer) {
    Hooks().scripted = true;
    Hooks().answer = answer;
    Hooks().shown.clear();
}

// Refers to the live list, which later boxes extend and ScriptMessageBoxes clears; copy it to keep
// it.
const std::vector<ShownMessageBox>& GetShownMessageBoxes() { return Hooks().shown; }

}  // namespace sorine::testing
