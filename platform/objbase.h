// COM start-up as the three programs call it. Nothing here needs a COM runtime: the classes the
// programs create (the shell link, the system-report provider) are plain objects of our own.
#pragma once

#include "platform/win_types.h"

inline HRESULT CoInitialize(LPVOID /*reserved*/) { return S_OK; }
inline void CoUninitialize() {}
