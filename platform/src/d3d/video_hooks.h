// Private to platform/src: the state that the video test hooks set and read.
#pragma once

#include "platform/testing_video.h"

namespace sorine::platform {

struct VideoHooks {
    bool recording = false;
    bool keep_draws = true;
    bool own_triangle_fill = true;
    int own_fills = 0;
    testing::VideoScript script;
    testing::VideoRecord record;
};

VideoHooks& GetVideoHooks();

class Device;
// The device made last (null when it is gone): what the read-back hooks look at.
Device* CurrentDevice();
void SetCurrentDevice(Device* device);

}  // namespace sorine::platform
