// The Windows winmm: millisecond clock, timer resolution, joysticks, as this system calls them.
#pragma once

#include "platform/win_types.h"

using MMRESULT = UINT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

// Milliseconds since the process started; valid from static initialisation on, before any
// other part of the layer runs. Tests may switch it to a virtual clock (testing_kernel.h).
DWORD timeGetTime();
// The host clock is always fine-grained; these only check their argument.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

// The capability record is 404 bytes, the size callers pass. Axis ranges are 0..65535.
struct JOYCAPSA {
    WORD wMid;
    WORD wPid;
    CHAR szPname[32];
    UINT wXmin;
    UINT wXmax;
    UINT wYmin;
    UINT wYmax;
    UINT wZmin;
    UINT wZmax;
    UINT wNumButtons;
    UINT wPeriodMin;
    UINT wPeriodMax;
    UINT reserved[8];
    UINT wNumAxes;
    UINT wMaxButtons;
    CHAR reserved_names[292];
};
static_assert(sizeof(JOYCAPSA) == 404, "callers pass 404 as the record size");
using LPJOYCAPSA = JOYCAPSA*;

// Buttons 1..8 are bits 0..7 of wButtons.
struct JOYINFO {
    UINT wXpos;
    UINT wYpos;
    UINT wZpos;
    UINT wButtons;
};
using LPJOYINFO = JOYINFO*;

// Pads 0 and 1 are the first two joysticks SDL finds. A pad that is absent (or was unplugged)
// fails with JOYERR_UNPLUGGED.
MMRESULT joyGetDevCapsA(UINT_PTR id, LPJOYCAPSA caps, UINT size);
MMRESULT joyGetPos(UINT id, LPJOYINFO info);
