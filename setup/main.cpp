// The installer program: its dialog templates and picture loader, then WinMain with the
// command line the program was started with.
#include <memory>
#include <new>
#include <string>

#include "platform/shellapi.h"
#include "platform/win32.h"
#include "setup/dialog_kit/picture_loader.h"
#include "setup/dialog_kit/setup_error.h"
#include "setup/setup_image_loader.h"
#include "setup/setup_main_dialog.h"
#include "setup/setup_resources.h"
#include "setup/setup_start.h"

namespace {

int RunMainDialog() {
    std::unique_ptr<CSetupMainDialog> dialog(new (std::nothrow) CSetupMainDialog());
    if (!dialog) {
        ShowSetupError("セットアップファイルの初期化に失敗しました", 5);
        return 0;
    }
    dialog->Show();
    return 0;
}

std::string g_command_line;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) { return SetupWinMain(command_line, RunMainDialog); }

int main(int argc, char** argv) {
    RegisterSetupResources();
    static CSetupImageLoader loader;
    SetPictureLoader(&loader);
    g_command_line = sorine::CommandLineFromArguments(argc, argv);
    return WinMain(GetModuleHandleA(nullptr), nullptr, g_command_line.data(), SW_SHOW);
}
