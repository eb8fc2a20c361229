// The configuration tool: its resources, its picture loader, and WinMain, which shows the
// settings dialog until it ends.
#include "config_tool/settings_dialog.h"
#include "config_tool/tool_image_loader.h"
#include "config_tool/tool_resources.h"
#include "platform/dxdiag.h"
#include "platform/objbase.h"
#include "platform/win32.h"
#include "setup/dialog_kit/picture_loader.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CoInitialize(nullptr);
    {
        CSettingsDialog dialog;
        dialog.Show(nullptr, IDD_SETTINGS);
    }
    CoUninitialize();
    return 0;
}

int main() {
    RegisterToolResources();
    // The report's adapter is asked while the dialog is being built, not after.
    sorine::PrefetchDisplayAdapter();
    static CToolImageLoader loader;
    SetPictureLoader(&loader);
    char no_arguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, no_arguments, SW_SHOWNORMAL);
}
