// Private to platform/src: the desktop as GDI and Direct3D report it.
#pragma once

namespace sorine::platform {

// Bits per pixel of the desktop; a 24-bit colour stored in 32 bits counts as 32. 0 when
// there is no video at all.
int DesktopBitsPerPixel();
void DesktopSize(int& width, int& height);

}  // namespace sorine::platform
