// The knights battle on the boss fixture's generated folder: one loaded battle, a player that
// records what touches it, and a frame step that drives the battle and the registry.
#pragma once

#include "game/cast/knights_battle.h"
#include "game/play/enemy_roster.h"
#include "game/play/object_registry.h"
#include "tests/cast/boss_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace sorine::cast::boss_test {

// Counts the shapes offered to it and keeps the radius of the last one.
class RecordingPlayer : public CGameObject {
public:
    RecordingPlayer(float x, float y) {
        position.x = x;
        position.y = y;
        state = OBJ_ACTIVE;
        registryKind = KIND_PLAYER;
    }
    bool HitTest(HitShape* shape) override {
        ++touches;
        lastRadius = shape->circleRadii[0];
        return false;
    }

    int touches = 0;
    float lastRadius = 0.0f;
};

class KnightsTest : public BossTest {
protected:
    // Every picture and sound the four knights load.
    static void AddKnightFiles() {
        AddPicture("odrabom.bmp", 1050, 300);
        for (const char* knight : {"pirell", "morkel", "talvenna"}) {
            const std::string name = knight;
            AddPicture(name + ".bmp", 450, 400);
            AddPicture(name + "_a.bmp", 450, 400);
        }
        for (const char* magic : {"pirelle_magic.bmp", "morkel_magic.bmp", "talvenna_magic.bmp"}) {
            AddPicture(magic, 180, 90);
        }
        for (const char* voice : {"pirelle", "morkel", "talvenna"}) {
            for (int i = 1; i <= 4; ++i) {
                AddSound(std::string(voice) + "_0" + std::to_string(i) + ".ogg");
            }
        }
    }

    static void SetUpTestSuite() {
        BossTest::SetUpTestSuite();
        AddKnightFiles();
    }

    void TearDown() override {
        CObjectRegistry::ClearAll();
        battle_.reset();
        watcher_.reset();
        BossTest::TearDown();
    }

    // A loaded battle spawned with this delay; null when loading failed.
    CKnightsBattle* SpawnBattle(int delay = 0) {
        battle_ = std::make_unique<CKnightsBattle>();
        if (!battle_->Load()) {
            return nullptr;
        }
        StageEvent event;
        event.value[0] = static_cast<float>(SPAWN_KNIGHTS);
        event.value[1] = static_cast<float>(delay);
        return battle_->Spawn(event) ? battle_.get() : nullptr;
    }

    RecordingPlayer* AddWatcher(float x = 289.0f, float y = 500.0f) {
        watcher_ = std::make_unique<RecordingPlayer>(x, y);
        CObjectRegistry::Add(KIND_PLAYER, watcher_.get());
        return watcher_.get();
    }

    // A battle past its entrance: every knight at the start of its own cycle.
    CKnightsBattle* FightingBattle() {
        CKnightsBattle* battle = SpawnBattle(0);
        if (battle == nullptr) {
            return nullptr;
        }
        for (int i = 0; i < 400 && battle->talvenna.state < 12; ++i) {
            StepBattle();
        }
        return battle->talvenna.state == 12 ? battle : nullptr;
    }

    // One play frame as the game runs it: the battle, then bullets and items, the removals,
    // and the draw.
    void StepBattle() {
        battle_->Update();
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
        battle_->Draw();
    }

    void StepBattle(int frames) {
        for (int i = 0; i < frames; ++i) {
            StepBattle();
        }
    }

    // Steps until the knight reaches `state`; the frames stepped, or -1 after `limit`.
    int StepUntil(const CBattleKnight& knight, int state, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (knight.state == state) {
                return i;
            }
            StepBattle();
        }
        return knight.state == state ? limit : -1;
    }

    static std::vector<CBullet*> EnemyBullets() {
        std::vector<CBullet*> bullets;
        for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
            bullets.push_back(static_cast<CBullet*>(object));
        }
        return bullets;
    }

    static HitShape ShotAt(const Vector3& at, float power, bool keepTesting = false) {
        HitShape shape;
        shape.flags = SHAPE_CIRCLES;
        shape.circleCount = 1;
        shape.circleCentres[0] = at;
        shape.circleRadii[0] = 4.0f;
        shape.power = power;
        shape.sparkKind = 0;
        shape.keepTesting = keepTesting ? 1 : 0;
        return shape;
    }

    std::unique_ptr<CKnightsBattle> battle_;
    std::unique_ptr<RecordingPlayer> watcher_;
};

} // namespace sorine::cast::boss_test
