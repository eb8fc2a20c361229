// The Windows user: window class, window, message queue, message boxes, key state, metrics, as this system calls them.
#pragma once

#include "platform/win_types.h"
