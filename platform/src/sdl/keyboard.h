// Private to platform/src: virtual-key codes and SDL scancodes, both ways (the window's
// WM_KEYDOWN uses the reverse map).
#pragma once

namespace sorine::platform {

// 0 when the key has no scancode here.
int ScancodeFromVirtualKey(int virtual_key);
// 0 when the scancode has no virtual-key code here.
int VirtualKeyFromScancode(int scancode);

}  // namespace sorine::platform
