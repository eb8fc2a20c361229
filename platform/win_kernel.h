// The Windows kernel: files and paths, module path, time, threads, events, critical sections, strings, as this system calls them.
#pragma once

#include "platform/win_types.h"
