// Test hooks of the platform layer: the same code paths as a player's, driven headless.
// Never used by the programs themselves.
#pragma once

#include "platform/testing_kernel.h"
#include "platform/testing_audio.h"
#include "platform/testing_video.h"
#include "platform/testing_com.h"
