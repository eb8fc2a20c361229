// Small receivers and helpers shared by the play-field tests.
#pragma once

#include "game/play/game_object.h"
#include "game/play/object_registry.h"

#include <gtest/gtest.h>

namespace sorine::test {

Vector3 At(float x, float y);

// A receiver that counts the shapes that touch it, tested like the player tests a bullet:
// polygon then circles, with one extra radius.
class Target : public CGameObject {
public:
    explicit Target(float x = 0.0f, float y = 0.0f, float extra = 2.0f);
    bool HitTest(HitShape* shape) override;
    void Update() override { ++updates; }

    float extra;
    int hits = 0;
    int updates = 0;
    float lastPower = 0.0f;
};

// Starts each test with an empty registry.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace sorine::test
