// The twelve test patterns. Each keeps its volley counter v in the record's third int (the
// eleventh also a phase q in the first); a pause resets the counters and waits. Per-level tables
// are read at every call.
#include "game/cast/boss_patterns.h"
#include "game/cast/pattern_test_object.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/random.h"
#include "game/play/bullet.h"

namespace {

using sorine::cast::ByLevel;
using sorine::cast::FanShot;
using sorine::cast::LevelTable;
using sorine::cast::MaskAngle;
using sorine::cast::PoolShortage;

constexpr int kTurn = 4096;

void Pause(ActionTimer* timer, int countdown) {
    timer->first = 0;
    timer->second = 0;
    timer->countdown = countdown;
}

// A ring of `count` from `first`; false when the pool ran dry on the way.
bool FireRing(CBulletPool& pool, const Vector3& from, int first, int count, const FanShot& shot) {
    // Integer division can leave the ring slightly uneven: 20 shots step by 204 and cover 4080, so
    // the gap between the last shot and the first is 220.
    return sorine::cast::FireFanFrom(pool, from, first, kTurn / count, count, shot,
                                     PoolShortage::kStop) >= 0;
}

// A ramp takes rampDelta off the speed each frame for rampFrames frames, so positive values slow
// the bullet and negative ones speed it up.
FanShot Shot(int graphic, float speed, float rampDelta = 0.0f, int rampFrames = 0) {
    FanShot shot;
    shot.graphic = graphic;
    shot.speed = speed;
    shot.rampDelta = rampDelta;
    shot.rampFrames = rampFrames;
    return shot;
}

// Rings that run a fixed count and then pause: v counts the rings.
void CountRing(ActionTimer* timer, int rings, int countdown, int pause) {
    // Counts the ring just fired, so patterns read v before calling this; with 16 rings v runs
    // from 0 to 15.
    if (++timer->second >= rings) {
        Pause(timer, pause);
    } else {
        timer->countdown = countdown;
    }
}

constexpr LevelTable<int> kStarCount = {8, 8, 10, 12, 14, 16, 18};
constexpr LevelTable<int> kStarShards = {1, 3, 3, 3, 5, 7, 9};
// Base and step centre the shards on 2048, half a turn from the star's angle: at level 4, 1362
// plus 0 to 4 times 343 spans 1362 to 2734. Change count, base and step together.
constexpr LevelTable<int> kStarShardBase = {2048, 1362, 1362, 1362, 1362, 1152, 1152};
constexpr LevelTable<int> kStarShardStep = {0, 686, 686, 686, 343, 298, 224};
constexpr std::array<int, 4> kStarGraphic = {12, 15, 14, 13};
constexpr std::array<int, 4> kShardGraphic = {28, 31, 30, 29};

constexpr LevelTable<int> kWideRing = {16, 20, 24, 32, 36, 40, 44};
constexpr LevelTable<int> kSlowRing = {8, 8, 8, 16, 16, 16, 32};
constexpr LevelTable<int> kTwinRing = {8, 8, 8, 16, 16, 16, 24};
constexpr LevelTable<int> kTwinRings = {3, 4, 5, 5, 6, 7, 7};
constexpr LevelTable<int> kEdgeRing = {8, 10, 12, 14, 16, 18, 20};
constexpr LevelTable<int> kSweepBurst = {2, 2, 4, 4, 8, 8, 8};
// Entries here and in the next table must stay at 2 or more, since TestPattern9 divides by half of
// them.
constexpr LevelTable<int> kHomingParents = {2, 2, 4, 6, 8, 10, 12};
constexpr LevelTable<int> kHomingChildren = {3, 3, 3, 5, 5, 5, 7};
constexpr LevelTable<int> kArmStep = {24, 22, 20, 18, 16, 14, 12};
constexpr std::array<int, 8> kArmGraphic = {8, 9, 11, 10, 8, 9, 11, 10};
// Per phase, a + b is 0, 256, 256, 512 and a - b is 0, -256, 256, 0; 256 is half the spacing
// between arms.
constexpr std::array<int, 4> kArmA = {0, 0, 256, 256};
constexpr std::array<int, 4> kArmB = {0, 256, 0, 256};

} // namespace

bool CPatternTest::TestPattern0(ActionTimer* timer) {
    const int level = Level();
    const int v = timer->second;
    // Volleys come in pairs of one graphic: the even one at speed 5 for 60 frames, the odd one at
    // speed 4 for 45, turned by half a step to fall between the first.
    const int p = v % 2;
    const std::size_t k = static_cast<std::size_t>((v / 2) % 4);
    const int count = ByLevel(kStarCount, level);
    const int shards = ByLevel(kStarShards, level);
    const int shardBase = ByLevel(kStarShardBase, level);
    const int shardStep = ByLevel(kStarShardStep, level);
    const int step = kTurn / count;
    const float speed = 5.0f - static_cast<float>(p);
    const int frames = p == 0 ? 60 : 45;
    bool fired = false;
    for (int i = 0; i < count; ++i) {
        CBullet* star = pool->Take();
        if (star == nullptr) {
            break;
        }
        const int angle = MaskAngle(p * step / 2 + i * step);
        star->SetGraphic(kStarGraphic[k]);
        star->Fire(position, angle, 0);
        star->SetSpeed(speed);
        // The ramp takes off the whole starting speed over the star's lifetime, so it comes to
        // rest as it expires: 5 / 60 a frame for 60 frames.
        star->SetSpeedRamp(speed / static_cast<float>(frames), frames);
        star->SetLifetime(frames);
        fired = true;
        bool dry = false;
        for (int j = 0; j < shards && !dry; ++j) {
            CBullet* shard = pool->Take();
            if (shard == nullptr) {
                dry = true;
                break;
            }
            shard->SetGraphic(kShardGraphic[k]);
            shard->Fire(position, MaskAngle(angle + shardBase + j * shardStep), 999);
            shard->SetSpeed(0.0f);
            shard->SetSpeedRamp(-0.05f, 40);
            star->AddChild(shard);
        }
        if (dry) {
            break;
        }
    }
    if (v + 1 >= 8) {
        Pause(timer, 600);
    } else {
        timer->second = v + 1;
        timer->countdown = p == 0 ? 15 : 90;
    }
    return fired;
}

bool CPatternTest::TestPattern1(ActionTimer* timer) {
    const int level = Level();
    const int count = ByLevel(kWideRing, level);
    const int p = timer->second % 2;
    // Odd rings are turned by half a step, 128 of 256 units at level 0, to fill the gaps of the
    // even ones.
    const bool fired = FireRing(*pool, position, p * (kTurn / count / 2), count, Shot(20, 2.0f));
    CountRing(timer, level / 2 + 4, 8, 120);
    return fired;
}

bool CPatternTest::TestPattern2(ActionTimer* timer) {
    const int count = ByLevel(kSlowRing, Level());
    const int v = timer->second;
    // Later rings start faster but slow for longer: the ramp removes 0.03125 * 8v = 0.25v, so each
    // ring settles at 1.5. Ring 15 starts at 5.25 and needs 120 frames.
    const float speed = 1.5f + 0.25f * static_cast<float>(v);
    const bool fired = FireRing(*pool, position, v * (kTurn / count / 16), count,
                                Shot(24, speed, 0.03125f, 8 * v));
    CountRing(timer, 16, 4, 120);
    return fired;
}

bool CPatternTest::TestPattern3(ActionTimer* timer) {
    const int count = ByLevel(kSlowRing, Level());
    const int v = timer->second;
    // 0.0625 is a sixteenth, so 16 rings turn through nearly one gap: with 8 shots the step is 512
    // and a ring moves on by 32.
    const int first = static_cast<int>(static_cast<float>(v * (kTurn / count)) * 0.0625f);
    const bool fired = FireRing(*pool, position, first, count, Shot(24, 1.5f));
    CountRing(timer, 16, 8, 120);
    return fired;
}

bool CPatternTest::TestPattern4(ActionTimer* timer) {
    const int count = ByLevel(kSlowRing, Level());
    const int v = timer->second;
    const int first = static_cast<int>(static_cast<float>((16 - v) * (kTurn / count)) * 0.0625f);
    const float speed = 1.5f + 0.25f * static_cast<float>(16 - v);
    // Starting speeds fall from 5.5 to 1.75 while the slowing takes 24 to 84 frames; the ramp
    // below brings each ring to 1.0.
    const int frames = 4 * v + 24;
    const bool fired =
        FireRing(*pool, position, first, count,
                 Shot(24, speed, (speed - 1.0f) / static_cast<float>(frames), frames));
    CountRing(timer, 16, 8, 360);
    return fired;
}

bool CPatternTest::TestPattern5(ActionTimer* timer) {
    const int count = ByLevel(kSlowRing, Level());
    const int v = timer->second;
    const int first = static_cast<int>(static_cast<float>((16 - v) * (kTurn / count)) * 0.0625f);
    // Rings leave at 5.0 and end at 1.5 for v = 0, up to 5.25 for v = 15, where the ramp turns
    // negative and the ring speeds up slightly.
    const float end = 1.5f + 0.25f * static_cast<float>(v);
    const int frames = 2 * v + 4;
    const bool fired = FireRing(*pool, position, first, count,
                                Shot(24, 5.0f, (5.0f - end) / static_cast<float>(frames), frames));
    CountRing(timer, 16, 8, 360);
    return fired;
}

bool CPatternTest::TestPattern6(ActionTimer* timer) {
    const int level = Level();
    const int count = ByLevel(kTwinRing, level);
    const int rings = ByLevel(kTwinRings, level);
    const int step = kTurn / count;
    const int v = timer->second;
    // The first half turns one way at 1.5, the second back the other way at 2.0.
    const bool firstHalf = v < rings;
    // Multiplying before dividing keeps the turn even: at level 0 the rings start at 0, 170, 341,
    // then 512, 341, 170.
    const int first = firstHalf ? v * step / rings : (2 * rings - v) * step / rings;
    const bool fired = FireRing(*pool, position, first, count, Shot(8, firstHalf ? 1.5f : 2.0f));
    CountRing(timer, 2 * rings, 4, 120);
    return fired;
}

bool CPatternTest::TestPattern7(ActionTimer* timer) {
    const int count = ByLevel(kEdgeRing, Level());
    const int step = kTurn / count;
    const int v = timer->second;
    bool fired = false;
    for (int i = 0; i < count; ++i) {
        CBullet* bullet = pool->Take();
        if (bullet == nullptr) {
            break;
        }
        bullet->SetGraphic(4);
        // v turns the ring by a single unit per volley, 59 units or about 5 degrees over the 60
        // volleys.
        bullet->FireEdgeTurn(position, MaskAngle(v + i * step), -1796, 0);
        bullet->SetSpeed(4.0f);
        fired = true;
    }
    CountRing(timer, 60, 2, 120);
    return fired;
}

bool CPatternTest::TestPattern8(ActionTimer* timer) {
    const int burst = ByLevel(kSweepBurst, Level());
    const int v = timer->second;
    bool fired = false;
    // Fires for `burst` calls, then skips two; the angle goes on turning by 32 in the gaps, so 128
    // calls make a full turn with two opposite arms. Calls 128 to 159 stay silent before the
    // pause.
    if (v < 128 && v % (burst + 2) < burst) {
        for (const int angle : {2048 - 32 * v, -32 * v}) {
            if (sorine::cast::FireStraight(*pool, position, MaskAngle(angle), 4, 2.0f) == nullptr) {
                break;
            }
            fired = true;
        }
    }
    if (v + 1 >= 160) {
        Pause(timer, 300);
    } else {
        timer->second = v + 1;
        timer->countdown = 0;
    }
    return fired;
}

bool CPatternTest::TestPattern9(ActionTimer* timer) {
    const int level = Level();
    const int parents = ByLevel(kHomingParents, level);
    const int children = ByLevel(kHomingChildren, level);
    // Parents 0 and 1 share 3072, straight up, and later ones fan out in pairs: 4 parents give
    // 3072, 3072, 2624, 3520.
    const int spread = 896 / (parents / 2);
    const int offset = 896 / (children / 2);
    const float childTop = 2.0f + static_cast<float>(level) / 12.0f;
    bool fired = false;
    for (int i = 0; i < parents; ++i) {
        const int side = i % 2 == 0 ? -1 : 1;
        const int angle = MaskAngle(3072 + side * (i / 2) * spread);
        CBullet* parent = pool->Take();
        if (parent == nullptr) {
            break;
        }
        parent->SetGraphic(0);
        parent->FireHoming(position, angle, 0.01f, 2.0f, 32, 120, 0);
        parent->SetSpeed(2.0f);
        parent->SetLifetime(120);
        fired = true;
        bool dry = false;
        for (int c = 0; c < children; ++c) {
            CBullet* child = pool->Take();
            if (child == nullptr) {
                dry = true;
                break;
            }
            // Offsets 0, +c, -c, +2c, -2c, +3c, -3c.
            const int release = (c + 1) / 2 * offset * (c % 2 == 1 ? 1 : -1);
            child->SetGraphic(36);
            child->FireHoming(position, angle, 0.01f, childTop, 16, 90, 120);
            child->SetSpeed(2.0f);
            // With 3 children the offset is 896, giving releases of 0, +896 and -896; with 5 it is
            // 448.
            child->SetReleaseOffset(0, release);
            parent->AddChild(child);
        }
        if (dry) {
            break;
        }
    }
    Pause(timer, 300);
    return fired;
}

bool CPatternTest::TestPattern10(ActionTimer* timer) {
    const int level = Level();
    const int v = timer->second;
    // v only toggles between two halves here: spin backwards from a random heading, then forwards
    // from one between -90 and -45.
    const int turn = v == 0 ? -1 : 1;
    // One draw per statement: the order is part of a replay.
    int angle = 0;
    if (v == 0) {
        angle = static_cast<int>(Random(4096));
    } else {
        angle = static_cast<int>(Random(46)) - 90;
    }
    // The whole spiral leaves in one call: level 0 takes 30 * 4 * 2 = 240 bullets, level 6 takes
    // 60 * 16 * 2 = 1920 from the pool.
    const int groups = (level + 6) * 5;
    const int parents = 2 * level + 4;
    bool fired = false;
    bool dry = false;
    for (int g = 0; g < groups && !dry; ++g) {
        for (int i = 0; i < parents; ++i) {
            const bool even = i % 2 == 0;
            // Parents of a group share one angle and differ in speed and graphic, so each speed
            // stops at its own distance; the ramp removes the full speed in 40 frames.
            const float speed = even ? 5.5f : 3.3f;
            CBullet* parent = pool->Take();
            if (parent == nullptr) {
                dry = true;
                break;
            }
            parent->SetGraphic(even ? 8 : 9);
            parent->Fire(position, MaskAngle(angle), 0);
            parent->SetSpeed(speed);
            parent->SetSpeedRamp(speed * 0.025f, 40);
            parent->SetLifetime(40);
            fired = true;
            CBullet* child = pool->Take();
            if (child == nullptr) {
                dry = true;
                break;
            }
            // The fire angle only sets how the child is drawn (it flies off along its
            // parent's heading): parents 2 and 3 of every four mirror 0 and 1.
            const int drawn = i % 4 < 2 ? angle - 1365 * turn : angle + 1365 * turn;
            child->SetGraphic(even ? 11 : 10);
            child->Fire(position, MaskAngle(drawn), 50);
            child->SetSpeed(0.0f);
            // Adds 0.3 of the parent's starting speed over 40 frames: 1.65 or 0.99.
            child->SetSpeedRamp(speed * -0.0075f, 40);
            parent->AddChild(child);
        }
        angle += 93 * turn;
    }
    timer->second = 1 - v;
    timer->countdown = 120;
    return fired;
}

bool CPatternTest::TestPattern11(ActionTimer* timer) {
    const int arm = ByLevel(kArmStep, Level());
    const int q = timer->first & 3;
    const int v = timer->second;
    const int a = kArmA[static_cast<std::size_t>(q)];
    const int b = kArmB[static_cast<std::size_t>(q)];
    // Two shots per arm; an empty pool ends the call.
    int shots = 0;
    // `shots == 2 * j` fails as soon as one arm got fewer than two shots, which carries the inner
    // break out to this loop.
    for (int j = 0; j < 8 && shots == 2 * j; ++j) {
        const int graphic = kArmGraphic[static_cast<std::size_t>(j)];
        // One shot turns back and the other on by `arm` per volley, so the two sets of eight arms
        // cross.
        for (const int angle : {a + b + 512 * j - v * arm, 512 * j + v * arm + a - b}) {
            CBullet* bullet =
                sorine::cast::FireStraight(*pool, position, MaskAngle(angle), graphic, 2.5f);
            if (bullet == nullptr) {
                break;
            }
            bullet->SetSpeedRamp(0.75f, 1);
            ++shots;
        }
    }
    // A phase ends before the arms have turned 128 units: 6 volleys at level 0, 11 at level 6.
    // After the fourth phase comes the long wait.
    if ((v + 1) * arm >= 128) {
        timer->second = 0;
        if (q + 1 > 3) {
            timer->first = 0;
            timer->countdown = 120;
        } else {
            timer->first = q + 1;
            timer->countdown = 15;
        }
    } else {
        timer->second = v + 1;
        timer->countdown = arm / 3;
    }
    return shots > 0;
}
