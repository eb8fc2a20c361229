/*
 * Holds one process-wide loader pointer, shared by callers without ownership.
 */
#include "setup/dialog_kit/picture_loader.h"

namespace {
IPictureLoader* g_loader = nullptr;
}

void SetPictureLoader(IPictureLoader* loader) { g_loader = loader; }

IPictureLoader* GetPictureLoader() { return g_loader; }
