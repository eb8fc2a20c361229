#include "game/engine/scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/game_window.h"
#include "game/engine/input_device.h"
#include "game/engine/scene.h"
#include "platform/testing.h"

namespace {

std::string g_events;

class ScriptedScene : public CScene {
public:
    ScriptedScene(std::int32_t id, char tag) : CScene(id), tag_(tag) {}
    void Release() override { g_events += std::string("R") + tag_; }
    std::int32_t Run() override {
        g_events += std::string(1, tag_) + std::to_string(phase_);
        ++phase_;
        return next;
    }
    std::int32_t next = 0;

private:
    char tag_;
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        WindowActive = 1;
        sorine::SetReleaseResourcesHook([] { g_events += "C"; });
    }
    void TearDown() override {
        sorine::SetReleaseResourcesHook(nullptr);
        WindowActive = 0;
    }
};

TEST_F(SceneManagerTest, SwitchingRules) {
    ScriptedScene a(SCENE_TITLE, 'a');
    ScriptedScene b(SCENE_GAME, 'b');
    EXPECT_EQ(CSceneManager::Tick(), 1);  // nothing current yet
    CSceneManager::SetScene(SCENE_TITLE);
    ASSERT_EQ(CSceneManager::GetCurrent(), &a);

    a.next = SCENE_TITLE;  // stays, keeps its resources
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(g_events, "a0a1");

    g_events.clear();
    a.next = SCENE_RESTART;  // its own Release, phase 0, the cache kept
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(a.GetPhase(), 0);
    EXPECT_EQ(g_events, "a2Ra");

    g_events.clear();
    a.next = SCENE_GAME;  // cache emptied, then the old scene released; b runs next frame
    b.SetPhase(5);
    b.next = SCENE_TITLE;
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(CSceneManager::GetCurrent(), &b);
    EXPECT_EQ(b.GetPhase(), 0);
    EXPECT_EQ(CSceneManager::Tick(), 1);
    EXPECT_EQ(g_events, "a0CRab0CRb");
    EXPECT_EQ(CSceneManager::GetCurrent(), &a);

    g_events.clear();
    a.next = SCENE_STAFF_ROLL;  // nobody registered it: the program ends, a stays current
    EXPECT_EQ(CSceneManager::Tick(), 0);
    EXPECT_EQ(CSceneManager::GetCurrent(), &a);
    EXPECT_EQ(g_events, "a0CRa");

    g_events.clear();
    a.next = SCENE_QUIT;  // ends without releasing anything
    EXPECT_EQ(CSceneManager::Tick(), 0);
    EXPECT_EQ(g_events, "a1");
}

TEST_F(SceneManagerTest, SetSceneReleasesAndTakesTheFirstRegistered) {
    ScriptedScene first(SCENE_LOGO, 'f');
    ScriptedScene second(SCENE_LOGO, 's');
    ScriptedScene other(SCENE_TITLE, 'o');
    CSceneManager::SetScene(SCENE_TITLE);
    other.SetPhase(3);
    CSceneManager::SetScene(SCENE_LOGO);
    EXPECT_EQ(CSceneManager::GetCurrent(), &first);
    CSceneManager::SetScene(SCENE_STAFF_ROLL);  // unknown: released, but stays current
    EXPECT_EQ(CSceneManager::GetCurrent(), &first);
    EXPECT_EQ(g_events, "RoRf");  // no cache release outside Tick
}

TEST_F(SceneManagerTest, DestroyedScenesLeaveTheManager) {
    {
        ScriptedScene gone(SCENE_PROLOGUE, 'g');
        CSceneManager::SetScene(SCENE_PROLOGUE);
        EXPECT_EQ(CSceneManager::GetCurrent(), &gone);
    }
    EXPECT_EQ(CSceneManager::GetCurrent(), nullptr);
    EXPECT_EQ(CSceneManager::Tick(), 1);
}

TEST_F(SceneManagerTest, InactiveWindowFreezesTheInputs) {
    sorine::testing::SetPad(7, {});  // injected pads: the probe finds none
    CInputSystem inputs;
    CInputDevice* device = CInputSystem::GetDevice(0);
    device->Configure(nullptr, INPUT_MODE_KEYBOARD);
    ScriptedScene scene(SCENE_TITLE, 't');
    scene.next = SCENE_TITLE;
    CSceneManager::SetScene(SCENE_TITLE);

    sorine::testing::SetKeyDown('Z', true);
    CSceneManager::Tick();
    EXPECT_TRUE(device->Held(BUTTON_SHOT));
    WindowActive = 0;  // WM_ACTIVATE with wparam 0
    sorine::testing::SetKeyDown('Z', false);
    sorine::testing::SetKeyDown('X', true);
    CSceneManager::Tick();
    CSceneManager::Tick();
    EXPECT_TRUE(device->Held(BUTTON_SHOT));  // still held as when focus was lost
    EXPECT_FALSE(device->Held(BUTTON_BOMB));  // and no new presses
    WindowActive = 1;
    CSceneManager::Tick();
    EXPECT_FALSE(device->Held(BUTTON_SHOT));
    EXPECT_TRUE(device->Pressed(BUTTON_BOMB));
    sorine::testing::ClearInjectedInput();
}

}  // namespace
