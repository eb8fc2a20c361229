// Test hooks of the kernel and winmm families: virtual clock, program folder, injected input.
#pragma once

#include "platform/win_types.h"
