// A program folder with small generated pictures and sounds under every name the small enemies
// load, the recording video device and a silent sound device, and a stand-in player that
// counts what touches it. Each test starts with an empty registry, effect list and cache.
#pragma once

#include "game/play/game_object.h"
#include "game/play/stage_script.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace sorine::cast::test {

Vector3 Point(float x, float y);

// An enemy event: value[0] the spawn type, then the given values from value[1] on.
StageEvent EnemyEvent(int type, std::initializer_list<float> values);

// Registered under KIND_PLAYER; every shape offered to it is counted, none hits.
class StandInPlayer : public CGameObject {
public:
    StandInPlayer(float x, float y);
    bool HitTest(HitShape* shape) override;

    int touches = 0;
    float lastRadius = 0.0f;
};

class CastTest : public ::testing::Test {
public:
    static void EndDevices();

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Removes one generated file; the next test gets it back.
    static void RemoveFile(const std::string& name);
    static void SetLevel(int level);

private:
    struct Devices;
    static std::unique_ptr<Devices> devices_;
};

}  // namespace sorine::cast::test
