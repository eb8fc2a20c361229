// Private to platform/src: what the renderer of this machine says about itself.
#pragma once

#include <optional>
#include <string>

#include "platform/testing_com.h"

namespace sorine::platform {

// The adapter that renders here (UTF-8 texts), or none when no renderer answers (no display,
// SDL's dummy driver). Asked once per process, in the background once prefetched; the tests'
// injected adapter wins.
std::optional<sorine::testing::DisplayAdapter> DisplayAdapterFacts();
void StartDisplayAdapterProbe();

}  // namespace sorine::platform
