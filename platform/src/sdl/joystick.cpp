// joyGetDevCapsA and joyGetPos on SDL's joystick API (or the tests' injected pads).
#include <SDL.h>

#include <array>
#include <cstring>
#include <mutex>

#include "platform/mmsystem.h"
#include "platform/src/input_injection.h"
#include "platform/src/sdl/sdl_core.h"

namespace sorine::platform {
namespace {

constexpr unsigned kPads = 2;

// Guards g_open, and the virtual pad below as well. PadJoystick takes no lock of its own, so its
// callers must already hold this one.
std::mutex g_mutex;
std::array<SDL_Joystick*, kPads> g_open{};

// The pad's joystick, opened on first use and kept open; reopened when it was unplugged.
SDL_Joystick* PadJoystick(unsigned id) {
    // After an SDL shutdown the kept joysticks are gone with it.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        // Forgotten without SDL_JoystickClose, because SDL_Quit has already freed them. The check
        // has to come before EnsureSdl, which restarts the subsystem and would hide that a
        // shutdown took place.
        g_open.fill(nullptr);
    }
    if (id >= kPads || !EnsureSdl(SDL_INIT_JOYSTICK)) {
        return nullptr;
    }
    // A reference to the slot, so that closing and reopening below update g_open itself.
    SDL_Joystick*& joystick = g_open[id];
    if (joystick != nullptr && SDL_JoystickGetAttached(joystick)) {
        return joystick;
    }
    // The handle of an unplugged pad still has to be closed. Clearing the slot makes a failed
    // reopen return null, and the next call tries again.
    if (joystick != nullptr) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    // The id doubles as SDL's device index: after a change of devices, id 0 means whichever
    // joystick SDL now lists first.
    if (static_cast<int>(id) < SDL_NumJoysticks()) {
        joystick = SDL_JoystickOpen(static_cast<int>(id));
    }
    return joystick;
}

// Shifts SDL's signed axis range to the unsigned one that joyGetDevCapsA reports: -32768 becomes
// 0, 0 becomes 32768 and 32767 becomes 65535. An axis the pad lacks reads as centred, so a
// two-axis pad has a resting Z.
UINT AxisValue(SDL_Joystick* joystick, int axis) {
    if (axis >= SDL_JoystickNumAxes(joystick)) {
        return 32767;  // centred
    }
    return static_cast<UINT>(static_cast<int>(SDL_JoystickGetAxis(joystick, axis)) + 32768);
}

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

// Injected pads are answered before the lock and the id check, so SDL is not touched for them. The
// outer optional says whether the tests decide for this id; an empty inner one means they left the
// pad unplugged.
MMRESULT joyGetDevCapsA(UINT_PTR id, LPJOYCAPSA caps, UINT size) {
    if (caps == nullptr || size < sizeof(JOYCAPSA)) {
        return MMSYSERR_INVALPARAM;
    }
    // Fields not set below stay zero, and the SDL name further down relies on this for its
    // terminator.
    std::memset(caps, 0, sizeof *caps);
    if (auto injected = InjectedPadFor(static_cast<unsigned>(id))) {
        if (!*injected || !(*injected)->pad.present) {
            return JOYERR_UNPLUGGED;
        }
        const auto& pad = (*injected)->pad;
        caps->wXmin = pad.x_min;
        caps->wXmax = pad.x_max;
        caps->wYmin = pad.y_min;
        caps->wYmax = pad.y_max;
        caps->wNumButtons = pad.button_count;
        caps->wNumAxes = 2;
        std::strcpy(caps->szPname, "Injected pad");
        return JOYERR_NOERROR;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (id >= kPads) {
        return JOYERR_PARMS;
    }
    SDL_Joystick* joystick = PadJoystick(static_cast<unsigned>(id));
    if (joystick == nullptr) {
        return JOYERR_UNPLUGGED;
    }
    // These limits match what AxisValue returns, so a caller can scale positions by them.
    caps->wXmin = 0;
    caps->wXmax = 65535;
    caps->wYmin = 0;
    caps->wYmax = 65535;
    caps->wZmax = 65535;
    caps->wNumButtons = static_cast<UINT>(SDL_JoystickNumButtons(joystick));
    caps->wNumAxes = static_cast<UINT>(SDL_JoystickNumAxes(joystick));
    caps->wPeriodMin = 10;
    caps->wPeriodMax = 1000;
    const char* name = SDL_JoystickName(joystick);
    // SDL names are UTF-8; the field is CP932, so keep the ASCII ones and drop the rest.
    if (name != nullptr) {
        // Stopping one short of the field's size keeps the last zero byte from the memset. Both
        // UTF-8 bytes of an accented letter are 0x80 or above, so "Padé" becomes "Pad".
        std::size_t n = 0;
        for (const char* p = name; *p != '\0' && n + 1 < sizeof caps->szPname; ++p) {
            if (static_cast<unsigned char>(*p) < 0x80) {
                caps->szPname[n++] = *p;
            }
        }
    }
    return JOYERR_NOERROR;
}

MMRESULT joyGetPos(UINT id, LPJOYINFO info) {
    if (info == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    std::memset(info, 0, sizeof *info);
    if (auto injected = InjectedPadFor(id)) {
        if (!*injected || !(*injected)->pad.present) {
            return JOYERR_UNPLUGGED;
        }
        // Lets a pad be present for joyGetDevCapsA and still fail when its position is read.
        if ((*injected)->position_fails) {
            return JOYERR_UNPLUGGED;
        }
        const auto& pad = (*injected)->pad;
        info->wXpos = pad.x;
        info->wYpos = pad.y;
        info->wZpos = 32767;
        // Keeps eight buttons, as many as the SDL path below reports.
        info->wButtons = pad.buttons & 0xFF;
        return JOYERR_NOERROR;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (id >= kPads) {
        return JOYERR_PARMS;
    }
    SDL_Joystick* joystick = PadJoystick(id);
    if (joystick == nullptr) {
        return JOYERR_UNPLUGGED;
    }
    // Polls the devices now; without it the reads below would return the state of the last update
    // or event pump.
    SDL_JoystickUpdate();
    info->wXpos = AxisValue(joystick, 0);
    info->wYpos = AxisValue(joystick, 1);
    info->wZpos = AxisValue(joystick, 2);
    int buttons = SDL_JoystickNumButtons(joystick);
    // Button b sets bit b: buttons 0 and 2 held give 1 | 4 = 5. Buttons past the eighth are left
    // out.
    for (int b = 0; b < buttons && b < 8; ++b) {
        if (SDL_JoystickGetButton(joystick, b) != 0) {
            info->wButtons |= 1u << b;
        }
    }
    return JOYERR_NOERROR;
}

namespace sorine::testing {
namespace {
int g_virtual_index = -1;
SDL_Joystick* g_virtual = nullptr;
}  // namespace

// Calling it again while a pad is attached returns true and adds no second one.
bool AttachSdlVirtualPad() {
    std::lock_guard<std::mutex> lock(sorine::platform::g_mutex);
    if (g_virtual != nullptr || !sorine::platform::EnsureSdl(SDL_INIT_JOYSTICK)) {
        return g_virtual != nullptr;
    }
    // Two axes, eight buttons and no hat, so joyGetPos reports this pad's Z as centred.
    g_virtual_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 0);
    if (g_virtual_index < 0) {
        return false;
    }
    g_virtual = SDL_JoystickOpen(g_virtual_index);
    return g_virtual != nullptr;
}

// Takes SDL's signed axis range, so x = 0 is read back as 32768. SDL applies the values at its
// next joystick update, which joyGetPos runs before reading.
void SetSdlVirtualPad(int x, int y, UINT buttons) {
    std::lock_guard<std::mutex> lock(sorine::platform::g_mutex);
    if (g_virtual == nullptr) {
        return;
    }
    SDL_JoystickSetVirtualAxis(g_virtual, 0, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(g_virtual, 1, static_cast<Sint16>(y));
    for (int b = 0; b < 8; ++b) {
        SDL_JoystickSetVirtualButton(g_virtual, b, (buttons >> b) & 1u);
    }
}

void DetachSdlVirtualPad() {
    std::lock_guard<std::mutex> lock(sorine::platform::g_mutex);
    if (g_virtual == nullptr) {
        return;
    }
    // SDL counts opens of one device and returns the same pointer for each, so a slot filled by
    // PadJoystick needs its own close besides the one for g_virtual.
    for (SDL_Joystick*& open : sorine::platform::g_open) {
        if (open == g_virtual) {
            SDL_JoystickClose(open);  // the layer's own reference to the same joystick
            open = nullptr;
        }
    }
    // Closed first, then detached by the index that the attach returned; resetting both variables
    // lets a later attach start afresh.
    SDL_JoystickClose(g_virtual);
    SDL_JoystickDetachVirtual(g_virtual_index);
    g_virtual = nullptr;
    g_virtual_index = -1;
}

}  // namespace sorine::testing
