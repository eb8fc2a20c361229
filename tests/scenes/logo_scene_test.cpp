/*
 * Runs the logo scene frame by frame against a recording device and injected keys, checking its
 * phases, the scene code it answers and the colours it draws. Frames go through one helper that
 * sets the key, updates the input and then runs the scene, so a key counts in the same frame. A
 * test that needs the picture writes it first, because the first frame loads it.
 */
#include "game/scenes/logo_scene.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/engine/input_device.h"
#include "game/engine/resource_cache.h"
#include "game/scenes/scene_phase.h"
#include "tests/engine/graphics_fixture.h"

namespace {

using sorine::test::MakeBmp;
using sorine::test::RecordingDeviceTest;

class LogoScene : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        MakeDevice();
        inputs_ = std::make_unique<CInputSystem>();
        CInputSystem::GetDevice(0)->Configure(nullptr, INPUT_MODE_KEYBOARD);
        sorine::testing::SetKeyDown('Z', false);
    }
    // The base fixture goes last, after the cached resources and the input system that SetUp put
    // on top of it.
    void TearDown() override {
        CResourceCache::ReleaseAll();
        inputs_.reset();
        sorine::testing::ClearInjectedInput();
        RecordingDeviceTest::TearDown();
    }
    void WriteLogo() { folder_.Write("logo.bmp", MakeBmp(800, 600, 24, std::vector<std::uint32_t>(800 * 600, ~0u))); }
    // One frame as the scene manager runs it; `key` holds the shot key down during it.
    std::int32_t Frame(bool key = false) {
        sorine::testing::SetKeyDown('Z', key);
        CInputSystem::UpdateAll();
        return scene_.Run();
    }
    // Answers 0 when nothing was drawn; the expected colours have alpha 0xFF, so a missing draw
    // cannot pass for one.
    DWORD LastColour() const {
        const auto& draws = sorine::testing::GetVideoRecord().draws;
        return draws.empty() ? 0 : draws.back().vertices[0].colour;
    }

    std::unique_ptr<CInputSystem> inputs_;
    CLogoScene scene_;
};

TEST_F(LogoScene, FadesInHoldsFadesOutAndLeavesToTheTitle) {
    WriteLogo();
    EXPECT_EQ(Frame(), SCENE_LOGO);  // load
    EXPECT_EQ(scene_.GetPhase(), CLogoScene::kPhaseFadeIn);
    int frames = 0;
    while (scene_.GetPhase() == CLogoScene::kPhaseFadeIn) {
        Frame(frames == 3);  // keys do nothing during the fade in
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(LastColour(), 0xFF080808u);
        }
    }
    // Brightness climbs by 8 a frame: 31 frames give 248, and the 32nd stops at 255 instead of
    // 256. The key pressed in the fourth frame has not shortened the count.
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(LastColour(), 0xFFFFFFFFu);
    frames = 0;
    while (scene_.GetPhase() == CLogoScene::kPhaseHold) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 120);
    frames = 0;
    while (scene_.GetPhase() == CLogoScene::kPhaseFadeOut) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(scene_.GetPhase(), CLogoScene::kPhaseLeave);
    EXPECT_EQ(Frame(), SCENE_TITLE);
    // Each frame draws the 800 x 600 picture once, at the top-left corner.
    const auto& quad = sorine::testing::GetVideoRecord().draws.back().vertices;
    EXPECT_EQ(quad[2].x, 800.0f);
    EXPECT_EQ(quad[2].y, 600.0f);
}

TEST_F(LogoScene, AKeyDuringTheHoldEndsIt) {
    WriteLogo();
    while (scene_.GetPhase() != CLogoScene::kPhaseHold) {
        Frame();
    }
    Frame();
    Frame();
    // Third of the 120 hold frames. The phase changes at once, but brightness is still 255 because
    // the fade out has yet to run a frame.
    Frame(true);
    EXPECT_EQ(scene_.GetPhase(), CLogoScene::kPhaseFadeOut);
    EXPECT_EQ(scene_.Brightness(), 255);
}

TEST_F(LogoScene, AMissingLogoEndsTheProgram) {
    EXPECT_EQ(Frame(), SCENE_LOGO);
    EXPECT_EQ(scene_.GetPhase(), PHASE_FAILED);
    EXPECT_EQ(Frame(), SCENE_QUIT);
}

}  // namespace
