// The pictures the play objects load, written into a program folder of their own, with a
// Direct3D device on the recording backend so that loading and drawing need no window.
#pragma once

#include "game/engine/graphics_device.h"
#include "tests/support/temp_folder.h"

#include <memory>
#include <string>

namespace sorine::test {

class PlayPictures {
public:
    PlayPictures();
    ~PlayPictures();
    PlayPictures(const PlayPictures&) = delete;
    PlayPictures& operator=(const PlayPictures&) = delete;

    // Every picture of this layer, each 128 x 64 (so that cells map to distinct texture
    // coordinates), and an empty resource cache.
    void Install();
    void Remove(const char* name);
    void Write(const std::string& name, const std::string& bytes) { folder_.Write(name, bytes); }

private:
    TempFolder folder_;
    std::unique_ptr<CGraphicsDevice> device_;
};

std::string MakePicture(int width, int height);

} // namespace sorine::test
