// A program folder with small generated pictures and sounds under every name the effects,
// the bombs and the player load, the recording video device and a silent sound device, so
// that these objects load and draw as in the game. Each test starts with an empty registry
// and cache.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/play/game_object.h"
#include "platform/testing_kernel.h"
#include "platform/testing_video.h"

class CInputDevice;

namespace sorine::test {

Vector3 Point(float x, float y);

class PlayResourcesTest : public ::testing::Test {
public:
    static void EndDevices();

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Removes one generated file (a missing-file case); the next test gets it back.
    static void RemoveFile(const std::string& name);
    static std::string Folder();
    // What the recording device drew since the last ClearDraws.
    static const std::vector<sorine::testing::RecordedDraw>& Draws();
    static int DrawnQuads();
    static void ClearDraws();

    // Device 3 as a code pad: the bits of a frame input byte become its buttons for the next
    // update.
    static CInputDevice* Pad();
    static void SetPadInput(int input_bits);

private:
    struct Devices;
    static std::unique_ptr<Devices> devices_;
};

} // namespace sorine::test
