// Private to platform/src: SDL is started once per subsystem, on first use, by whichever
// family needs it (video for the window and the key state, audio, joystick, events).
#pragma once

#include <cstdint>
#include <string>

namespace sorine::platform {

// Starts the SDL subsystems in `flags` (SDL_INIT_*) if they are not running yet.
// Returns false when SDL cannot start them (no display, no audio device).
bool EnsureSdl(std::uint32_t flags);

// Whether a video driver of that name puts a window on a screen (not offscreen, dummy...).
bool ShowsAWindow(const std::string& driver);

// Stops every subsystem this layer started; used at process exit and by tests.
void ShutdownSdl();

}  // namespace sorine::platform
