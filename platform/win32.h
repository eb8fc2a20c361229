// What the system's code includes in place of the Windows headers. Every declaration is ours,
// the subset the programs call, implemented on Linux under platform/src/.
#pragma once

#include "platform/win_types.h"
#include "platform/win_kernel.h"
#include "platform/win_user.h"
#include "platform/win_gdi.h"
#include "platform/mmsystem.h"
#include "platform/win_input.h"
