// Test hooks of the kernel and winmm families: virtual clock, program folder, UTC time,
// injected keyboard and pad states. Never used by the programs themselves.
#pragma once

#include <string>
#include <vector>

#include "platform/win_kernel.h"

namespace sorine::testing {

// Virtual clock: timeGetTime returns a counter that only tests and Sleep move. In virtual mode
// Sleep(ms) advances it by ms and returns at once, so a headless main loop runs at full speed.
void UseVirtualClock(bool on);
void SetVirtualTime(DWORD ms);
void AdvanceVirtualTime(DWORD ms);

// CreateThread fails (no thread, ERROR_NOT_ENOUGH_MEMORY) while set.
void SetCreateThreadFails(bool fails);

// The program folder that GetModuleFileNameA reports (a host path such as "/tmp/x"); an
// empty string goes back to the folder of the running executable.
void SetProgramFolder(const std::string& host_folder);
// The Windows form of a host path, as the layer hands paths out ("C:\..." for the home folder).
std::string WindowsPath(const std::string& host_path);

// A drive table in place of the host's: GetLogicalDrives, GetDriveTypeA and
// GetDiskFreeSpaceExA answer from it (paths still map as before). An empty table ends it.
struct FakeDrive {
    char letter = 'C';
    UINT type = DRIVE_FIXED;
    ULONGLONG free_bytes = 0;
    bool free_space_fails = false;
};
void SetFakeDrives(const std::vector<FakeDrive>& drives);
// The drive type the layer gives a mount of this file-system type ("ext4", "tmpfs", "nfs4",
// "iso9660", ...) on a device that is or is not removable.
UINT DriveTypeOfFileSystem(const std::string& type, bool removable);

// GetSystemTime returns this time until ClearSystemTime.
void SetSystemTime(const SYSTEMTIME& utc);
void ClearSystemTime();

// Injected keyboard: once a key is injected, GetAsyncKeyState reads only the injected table.
void SetKeyDown(int virtual_key, bool down);

// Injected pads: once a pad is injected, the joystick functions see only injected pads (pads
// never injected are absent). Axis values run over [x_min, x_max] and [y_min, y_max].
struct InjectedPad {
    bool present = true;
    UINT x_min = 0;
    UINT x_max = 65535;
    UINT y_min = 0;
    UINT y_max = 65535;
    UINT x = 32767;
    UINT y = 32767;
    UINT buttons = 0;  // bit n = button n+1
    UINT button_count = 8;
};
void SetPad(UINT id, const InjectedPad& pad);
// Makes joyGetPos fail for that pad while its capabilities still answer.
void SetPadPositionFails(UINT id, bool fails);

// Ends every injection (keys and pads) and returns to the real devices.
void ClearInjectedInput();

}  // namespace sorine::testing

namespace sorine::testing {

// SDL's own virtual joystick (two axes, eight buttons), so tests can drive the real joystick
// path. Axis values are SDL's, -32768..32767. Returns false when SDL cannot attach one.
bool AttachSdlVirtualPad();
void SetSdlVirtualPad(int x, int y, UINT buttons);
void DetachSdlVirtualPad();

}  // namespace sorine::testing
