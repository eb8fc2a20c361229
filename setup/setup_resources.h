// The installer's dialog templates (101 main, 102 install folder, 106 progress), registered
// by its main() before WinMain runs.
#pragma once

#include "platform/win_dialog.h"

extern const DialogTemplate kMainDialogTemplate;
extern const DialogTemplate kInstallFolderDialogTemplate;
extern const DialogTemplate kProgressDialogTemplate;

void RegisterSetupResources();
