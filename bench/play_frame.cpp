// One play-frame update of a full field: 4096 enemy bullets moving and testing the player,
// 512 player shots testing 64 enemies, 2000 items falling, then the frame's removals.
// The "frame_share" counter is the cost as a fraction of one 60 Hz frame.
#include "game/engine/math_tables.h"
#include "game/play/bullet.h"
#include "game/play/item.h"
#include "game/play/object_registry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int ENEMY_BULLETS = 4096;
constexpr int PLAYER_SHOTS = 512;
constexpr int ENEMIES = 64;
constexpr int ITEMS = 2000;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

Vector3 At(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

// Receivers tested as the player and the enemies test shapes: polygon, then circles.
class Receiver : public CGameObject {
public:
    Receiver(float x, float y, float radius) : radius_(radius) {
        position = At(x, y);
        state = OBJ_ACTIVE;
        hitReach = radius; // as the player and the enemies declare theirs
    }
    bool HitTest(HitShape* shape) override {
        if ((shape->flags & SHAPE_POLYGON) != 0 && HitsPolygon(*shape, radius_)) {
            return true;
        }
        return (shape->flags & SHAPE_CIRCLES) != 0 && HitsCircles(*shape, radius_);
    }

private:
    float radius_;
};

struct Field {
    Receiver player{289.0f, 500.0f, 8.0f};
    std::vector<std::unique_ptr<Receiver>> enemies;
    std::unique_ptr<CBullet[]> bullets{new CBullet[ENEMY_BULLETS]};
    std::unique_ptr<CBullet[]> shots{new CBullet[PLAYER_SHOTS]};
    std::unique_ptr<CItem[]> items{new CItem[ITEMS]};

    Field() {
        InitMathTables();
        CObjectRegistry::ClearAll();
        CObjectRegistry::Reserve(ENEMY_BULLETS + ITEMS);
        CObjectRegistry::Add(KIND_PLAYER, &player);
        for (int i = 0; i < ENEMIES; ++i) {
            enemies.push_back(
                std::make_unique<Receiver>(40.0f + 8.0f * i, 80.0f + (i % 8) * 10.0f, 12.0f));
            CObjectRegistry::Add(KIND_ENEMY, enemies.back().get());
        }
        // A quarter of the bullets orbit, the rest fly down and are fired again when they
        // leave; piercing shots fly up through the enemies. Every frame costs about the same.
        for (int i = 0; i < ENEMY_BULLETS; ++i) {
            CBullet& b = bullets[i];
            b.registryKind = KIND_ENEMY_BULLET;
            b.SetTargetKind(KIND_PLAYER);
            b.SetGraphic(i % 48);
            if (i % 4 == 0) {
                b.FireOrbit(At(100.0f + (i % 16) * 25.0f, 100.0f + (i / 256) * 25.0f),
                            20.0f + (i % 7) * 10.0f, (i * 97) & 4095, 8 + i % 5, 0);
            } else {
                FireStraight(i, static_cast<float>((i * 37) % 600));
            }
        }
        for (int i = 0; i < PLAYER_SHOTS; ++i) {
            shots[i].registryKind = KIND_PLAYER_SHOT;
            shots[i].SetTargetKind(KIND_ENEMY);
            FireShot(i, 560.0f - static_cast<float>(i));
        }
        for (int i = 0; i < ITEMS; ++i) {
            SpawnItem(i);
        }
    }

    void FireStraight(int i, float y) {
        CBullet& b = bullets[i];
        b.Fire(At(25.0f + static_cast<float>((i * 131) % 530), y), 768 + (i * 13) % 512, 0);
        b.SetSpeed(1.5f + static_cast<float>(i % 5) * 0.5f);
    }

    void FireShot(int i, float y) {
        CBullet& s = shots[i];
        s.Fire(At(40.0f + static_cast<float>((i * 7) % 500), y), 3072 + (i % 9) * 8 - 32, 0);
        s.SetSpeed(12.0f);
        s.pierce = 1;
    }

    void SpawnItem(int i) {
        items[i].Spawn(At(30.0f + (i % 500), 10.0f + (i / 500) * 150.0f), Vector3(), i % 4);
    }

    // Out of line, so a profile can count instructions per frame.
    __attribute__((noinline)) void Frame() {
        CObjectRegistry::UpdateBulletsAndItems();
        {
            // As the player's shot pool updates its shots.
            const CObjectRegistry::SteadyEnemies steady;
            for (int i = 0; i < PLAYER_SHOTS; ++i) {
                shots[i].Update();
                if (!shots[i].IsActive()) {
                    FireShot(i, 560.0f);
                }
            }
        }
        CObjectRegistry::ApplyRemovals();
        for (int i = 0; i < ENEMY_BULLETS; ++i) {
            if (!bullets[i].IsActive()) {
                FireStraight(i, 0.0f);
            }
        }
        for (int i = 0; i < ITEMS; ++i) {
            if (!items[i].IsActive()) {
                SpawnItem(i);
            }
        }
    }
};

void BM_PlayFrame(benchmark::State& state) {
    Field field;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        field.Frame();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double perFrame = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["frame_share"] = perFrame / FRAME_SECONDS;
    CObjectRegistry::ClearAll();
}

} // namespace

BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);
