// The keyboard: virtual-key codes and GetAsyncKeyState, as this system calls them.
#pragma once

#include "platform/win_types.h"
