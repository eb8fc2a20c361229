// Private to platform/src: the COM classes CoCreateInstance makes, each returned with one
// reference.
#pragma once

#include "platform/objbase.h"

namespace sorine::platform {

IUnknown* NewDxDiagProvider();
IUnknown* NewShellLink();

}  // namespace sorine::platform
