// The phase every scene's load step answers when a file it needs is missing; the scene's next
// Run then ends the program quietly.
#pragma once

#include <cstdint>

constexpr std::int32_t PHASE_FAILED = -1;
