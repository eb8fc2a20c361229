// The Windows winmm: millisecond clock, timer resolution, joysticks, as this system calls them.
#pragma once

#include "platform/win_types.h"
