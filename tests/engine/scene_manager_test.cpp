/*
 * Drives CSceneManager one Tick at a time with scripted scenes and reads back, from a shared
 * string, which scene ran at which phase and which was released. A scene takes part from its
 * construction until its destruction, and the number its Run returns decides whether it stays,
 * restarts, gives way to another scene or ends the program. Tick returns 1 to carry on and 0 to
 * end. Cache contents and input state are checked around the same ticks, since a switch empties
 * the cache and an inactive window stops input updates.
 */
#include "game/engine/scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/game_window.h"
#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/scene.h"
#include "game/engine/sprite.h"
#include "game/engine/texture_base.h"
#include "platform/testing.h"
#include "tests/engine/graphics_fixture.h"

namespace sorine::test {
namespace {

// Shared by all scripted scenes, so the order of events between scenes shows. SetUp clears it, and
// the longer test clears it before each step.
std::string g_events;

// Logs its frames ("a0" = scene a ran at phase 0) and releases ("Ra"); loads its picture, when
// it has one, at phase 0 as every scene does.
class ScriptedScene : public CScene {
public:
    ScriptedScene(std::int32_t id, char tag, std::string picture = "")
        : CScene(id), tag_(tag), picture_(std::move(picture)) {}
    void Release() override { g_events += std::string("R") + tag_; }
    // Logs the phase before raising it, so two frames in a row give "a0a1". The phase moves here
    // and not in the manager, which only sets it back to 0.
    std::int32_t Run() override {
        g_events += std::string(1, tag_) + std::to_string(phase_);
        if (phase_ == 0 && !picture_.empty()) {
            sprite = CResourceCache::GetTexture(CModulePath().Join(picture_), 0, false, false);
        }
        ++phase_;
        return next;
    }
    // What the next Run returns; a test sets it before the Tick that should act on it.
    std::int32_t next = 0;
    // Belongs to the cache and is not cleared on Release, so it must not be used after a switch
    // until phase 0 has loaded it again.
    CSprite* sprite = nullptr;

private:
    char tag_;
    std::string picture_;
};

class SceneManagerTest : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        g_events.clear();
        // Input is only updated while this is non-zero, so tests start with an active window.
        WindowActive = 1;
    }
    void TearDown() override {
        // Cached textures go before the base class takes the device down.
        CResourceCache::ReleaseAll();
        WindowActive = 0;
        testing::ClearInjectedInput();
        RecordingDeviceTest::TearDown();
    }
};

TEST_F(SceneManagerTest, SwitchingRules) {
    ScriptedScene a(SCENE_TITLE, 'a');
    ScriptedScene b(SCENE_GAME, 'b');
    EXPECT_EQ(CSceneManager::Tick(), 1);  // nothing current yet
    CSceneManager::SetScene(SCENE_TITLE);
    ASSERT_EQ(CSceneManager::GetCurrent(), &a);

    a.next = SCENE_TITLE;  // stays
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(g_events, "a0a1");

    g_events.clear();
    a.next = SCENE_RESTART;  // its own Release, then phase 0
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(a.GetPhase(), 0);
    EXPECT_EQ(g_events, "a2Ra");

    g_events.clear();
    a.next = SCENE_GAME;  // the old scene released; b runs from phase 0 on the next frame
    // A leftover phase of 5 shows that the switch itself sets the new scene to 0.
    b.SetPhase(5);
    b.next = SCENE_TITLE;
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(CSceneManager::GetCurrent(), &b);
    EXPECT_EQ(b.GetPhase(), 0);
    EXPECT_EQ(CSceneManager::Tick(), 1);
    // Each Tick runs one scene and then releases it; the new scene does not run in the Tick that
    // switches to it.
    EXPECT_EQ(g_events, "a0Rab0Rb");
    EXPECT_EQ(CSceneManager::GetCurrent(), &a);

    g_events.clear();
    a.next = SCENE_STAFF_ROLL;  // nobody registered it: the program ends, a stays current
    EXPECT_EQ(CSceneManager::Tick(), 0);
    EXPECT_EQ(CSceneManager::GetCurrent(), &a);
    EXPECT_EQ(g_events, "a0Ra");

    g_events.clear();
    a.next = SCENE_QUIT;  // ends without releasing anything
    EXPECT_EQ(CSceneManager::Tick(), 0);
    // The phase is 1 and not 0: the failed switch before released the scene but did not restart
    // it.
    EXPECT_EQ(g_events, "a1");
}

TEST_F(SceneManagerTest, OnlyASwitchEmptiesTheCache) {
    MakeDevice();
    folder_.Write("a.bmp", MakeBmp(8, 8, 24, std::vector<std::uint32_t>(64, 0xFF112233u)));
    ScriptedScene a(SCENE_TITLE, 'a', "a.bmp");
    ScriptedScene b(SCENE_GAME, 'b');
    CSceneManager::SetScene(SCENE_TITLE);
    a.next = SCENE_TITLE;
    CSceneManager::Tick();
    ASSERT_NE(a.sprite, nullptr);
    const auto loaded = CTextureBase::TextureBytes();
    EXPECT_GT(loaded, 0u);

    a.next = SCENE_RESTART;  // keeps the cache
    // This frame ran at phase 1 and the restart then set the phase to 0, so the next Tick asks for
    // the picture again and gets it from the cache.
    CSceneManager::Tick();
    EXPECT_EQ(CTextureBase::TextureBytes(), loaded);

    a.next = SCENE_GAME;  // a switch empties it
    CSceneManager::Tick();
    EXPECT_EQ(CTextureBase::TextureBytes(), 0u);

    // Back to a: its picture is read from the file again.
    folder_.Write("a.bmp", MakeBmp(16, 4, 24, std::vector<std::uint32_t>(64, 0xFF112233u)));
    // The new picture has as many pixels as the old one, 16x4 against 8x8, so only its width can
    // tell them apart. One Tick switches back and a second one loads.
    b.next = SCENE_TITLE;
    CSceneManager::Tick();
    a.next = SCENE_TITLE;
    CSceneManager::Tick();
    ASSERT_NE(a.sprite, nullptr);
    EXPECT_EQ(a.sprite->ImageWidth(), 16);
}

TEST_F(SceneManagerTest, SetSceneReleasesAndTakesTheFirstRegistered) {
    ScriptedScene first(SCENE_LOGO, 'f');
    ScriptedScene second(SCENE_LOGO, 's');
    ScriptedScene other(SCENE_TITLE, 'o');
    CSceneManager::SetScene(SCENE_TITLE);
    other.SetPhase(3);
    CSceneManager::SetScene(SCENE_LOGO);
    EXPECT_EQ(CSceneManager::GetCurrent(), &first);
    EXPECT_EQ(first.GetPhase(), 0);
    CSceneManager::SetScene(SCENE_STAFF_ROLL);  // unknown: released, but stays current
    EXPECT_EQ(CSceneManager::GetCurrent(), &first);
    // The first SetScene had no current scene to release, which is why the log begins with the
    // second call.
    EXPECT_EQ(g_events, "RoRf");
}

TEST_F(SceneManagerTest, DestroyedScenesLeaveTheManager) {
    {
        // The inner block ends the scene's life while it is current; the manager must drop the
        // pointer and not run it.
        ScriptedScene gone(SCENE_PROLOGUE, 'g');
        CSceneManager::SetScene(SCENE_PROLOGUE);
        EXPECT_EQ(CSceneManager::GetCurrent(), &gone);
    }
    EXPECT_EQ(CSceneManager::GetCurrent(), nullptr);
    EXPECT_EQ(CSceneManager::Tick(), 1);
}

TEST_F(SceneManagerTest, InactiveWindowFreezesTheInputs) {
    testing::SetPad(7, {});  // injected pads: the probe finds none
    CInputSystem inputs;
    CInputDevice* device = CInputSystem::GetDevice(0);
    device->Configure(nullptr, INPUT_MODE_KEYBOARD);
    ScriptedScene scene(SCENE_TITLE, 't');
    scene.next = SCENE_TITLE;
    CSceneManager::SetScene(SCENE_TITLE);

    testing::SetKeyDown('Z', true);
    CSceneManager::Tick();
    EXPECT_TRUE(device->Held(BUTTON_SHOT));
    WindowActive = 0;  // WM_ACTIVATE with wparam 0
    testing::SetKeyDown('Z', false);
    testing::SetKeyDown('X', true);
    CSceneManager::Tick();
    CSceneManager::Tick();
    EXPECT_TRUE(device->Held(BUTTON_SHOT));  // still held as when focus was lost
    EXPECT_FALSE(device->Held(BUTTON_BOMB));  // and no new presses
    WindowActive = 1;
    CSceneManager::Tick();
    EXPECT_FALSE(device->Held(BUTTON_SHOT));
    // X went down while updates were frozen. The first active Tick compares it with the last state
    // read, where it was up, so it counts as a new press.
    EXPECT_TRUE(device->Pressed(BUTTON_BOMB));
}

}  // namespace
}  // namespace sorine::test
