// A recorded run replays to the same frames: stages of the sample data are played through the
// game scene with a fixed seed, steered by what is on the field, and the keys of every frame are
// recorded with a hash of the play field after that frame. Feeding the recorded keys back from
// the same seed must give the same hash in every frame.
//
// SORINE_FRAME_HASH_OUT=<file> writes each case's keys and hashes; SORINE_FRAME_HASH_IN=<file>
// replays a file written that way (by another build) and compares with its hashes, which is how
// a change that must not alter play is checked against the build before it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/cast/knights_battle.h"
#include "game/engine/random.h"
#include "game/engine/replay_log.h"
#include "game/engine/scene.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/enemy_base.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/play/score.h"
#include "game/scenes/game_scene.h"
#include "platform/testing.h"
#include "platform/win_input.h"
#include "tests/scenes/sample_data_fixture.h"

namespace {

constexpr std::uint8_t kShot = 1;
constexpr std::uint8_t kBomb = 2;
constexpr std::uint8_t kSpecial = 4;
constexpr std::uint8_t kLeft = 8;
constexpr std::uint8_t kRight = 16;

struct HashCase {
    int stage;
    int heroine;
    int frames;
};

std::string CaseName(const HashCase& c) {
    return std::string(STAGE_KEYS[static_cast<std::size_t>(c.stage)]) + "_heroine" +
           std::to_string(c.heroine);
}

struct Recording {
    std::vector<std::uint8_t> keys;
    std::vector<std::uint64_t> hashes;
};

class FrameHash {
public:
    template <class T> void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            hash_ = (hash_ ^ b) * 1099511628211ull;
        }
    }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.z);
        Add(v.y);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 1469598103934665603ull;
};

// Everything a replay must reproduce: phase, score, lives, the next random draw, and every
// registered object with what moves it.
std::uint64_t HashField(const CGameScene& scene) {
    FrameHash h;
    h.Add(scene.GetPhase());
    h.Add(GetScore());
    h.Add(Lives);
    h.Add(BossState);
    CRandom next = RandomGenerator;
    h.Add(next.Next());
    for (int kind : {KIND_PLAYER, KIND_PLAYER_SHOT, KIND_ENEMY, KIND_ENEMY_BULLET, KIND_ITEM}) {
        const std::vector<CGameObject*>& list = CObjectRegistry::List(kind);
        h.Add(list.size());
        for (const CGameObject* object : list) {
            h.Add(object->position);
            h.Add(object->state);
            h.Add(object->frameCounter);
            if (kind == KIND_PLAYER_SHOT || kind == KIND_ENEMY_BULLET) {
                const auto* bullet = static_cast<const CBullet*>(object);
                h.Add(bullet->heading);
                h.Add(bullet->drawnAngle);
                h.Add(bullet->velocity);
            } else if (kind == KIND_ENEMY) {
                h.Add(static_cast<const CEnemyBase*>(object)->life);
            }
        }
    }
    if (const CPlayer* player = scene.Player()) {
        h.Add(player->position);
        h.Add(player->state);
    }
    return h.Value();
}

class FrameHashRun : public sorine::test::SampleDataTest,
                     public ::testing::WithParamInterface<HashCase> {
protected:
    // Under the enemy a shot reaches first (the shielding knight, the boss, else the lowest).
    static const CGameObject* Target() {
        const CGameObject* best = nullptr;
        for (const CGameObject* object : CObjectRegistry::List(KIND_ENEMY)) {
            if (const auto* battle = dynamic_cast<const CKnightsBattle*>(object)) {
                if (const CEnemyBase* knight = FirstActiveKnight(*battle)) {
                    return knight;
                }
                continue;
            }
            if (object->position.y < 0.0f) {
                continue;
            }
            if (best == nullptr || object->position.y > best->position.y) {
                best = object;
            }
        }
        return best;
    }

    // The keys a player would press now: dialogues and results go on with taps of the shot;
    // in play the shot is held, the player follows its target, bombs and the special mode now
    // and then.
    std::uint8_t Steer(int frame) const {
        const std::int32_t phase = scene_->GetPhase();
        if (phase != GAME_PHASE_PLAY && phase != GAME_PHASE_EMBLEM_IN &&
            phase != GAME_PHASE_EMBLEM_OUT) {
            return frame % 2 == 0 ? kShot : 0;
        }
        std::uint8_t keys = kShot;
        if (frame % 613 == 300) {
            keys |= kBomb;
        }
        if (frame % 457 == 100) {
            keys |= kSpecial;
        }
        const CPlayer* player = scene_->Player();
        const CGameObject* target = Target();
        if (player != nullptr && target != nullptr) {
            keys |= target->position.x < player->position.x - 6.0f ? kLeft : 0;
            keys |= target->position.x > player->position.x + 6.0f ? kRight : 0;
        }
        return keys;
    }

    // Plays the case from its seed: steered when `keys` is null, else with those keys.
    Recording Play(const HashCase& c, const std::vector<std::uint8_t>* keys) {
        sorine::testing::SetVirtualTime(20261219);
        CReplayLog::Reset(0);
        Lives = CPlayer::kMaxLives;
        CSystemSettings::SetStartStage(c.stage);
        CSystemSettings::SetCharacter(c.heroine);
        CSystemSettings::SetPracticeMode(true);
        CSystemSettings::SetContinues(3);
        scene_ = std::make_unique<CGameScene>();
        Recording out;
        const int frames = keys != nullptr ? static_cast<int>(keys->size()) : c.frames;
        for (int frame = 0; frame < frames; ++frame) {
            const std::uint8_t k = keys != nullptr ? (*keys)[static_cast<std::size_t>(frame)]
                                                   : Steer(frame);
            ReleaseKeys();
            Key('Z', (k & kShot) != 0);
            Key('X', (k & kBomb) != 0);
            Key('C', (k & kSpecial) != 0);
            Key(VK_LEFT, (k & kLeft) != 0);
            Key(VK_RIGHT, (k & kRight) != 0);
            UpdateInput();
            Lives = CPlayer::kMaxLives; // the run plays the stage, not the dodging
            const std::int32_t next = scene_->Run();
            out.keys.push_back(k);
            out.hashes.push_back(HashField(*scene_));
            if (next != SCENE_GAME) {
                break;
            }
        }
        scene_.reset();
        return out;
    }

    static int FirstDifference(const std::vector<std::uint64_t>& a,
                               const std::vector<std::uint64_t>& b) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) {
                return static_cast<int>(i);
            }
        }
        return a.size() == b.size() ? -1 : static_cast<int>(n);
    }
};

// The file of another build: per case a line "name frames", then one "keys hash" per frame.
std::map<std::string, Recording> ReadRecordings(const char* path) {
    std::map<std::string, Recording> all;
    std::ifstream in(path);
    std::string name;
    std::size_t frames = 0;
    while (in >> name >> frames) {
        Recording& r = all[name];
        for (std::size_t i = 0; i < frames; ++i) {
            unsigned keys = 0;
            std::uint64_t hash = 0;
            in >> keys >> hash;
            r.keys.push_back(static_cast<std::uint8_t>(keys));
            r.hashes.push_back(hash);
        }
    }
    return all;
}

TEST_P(FrameHashRun, TheRecordedKeysReplayToTheSameFrames) {
    const HashCase c = GetParam();
    const std::string name = CaseName(c);
    const Recording recorded = Play(c, nullptr);
    ASSERT_FALSE(recorded.hashes.empty());
    // The run went on past its first frames: the field changed.
    EXPECT_NE(recorded.hashes.front(), recorded.hashes.back());

    const Recording replayed = Play(c, &recorded.keys);
    EXPECT_EQ(FirstDifference(recorded.hashes, replayed.hashes), -1) << name;

    if (const char* out = std::getenv("SORINE_FRAME_HASH_OUT")) {
        std::ofstream file(out, std::ios::app);
        file << name << ' ' << recorded.hashes.size() << '\n';
        for (std::size_t i = 0; i < recorded.hashes.size(); ++i) {
            file << static_cast<unsigned>(recorded.keys[i]) << ' ' << recorded.hashes[i] << '\n';
        }
    }
    if (const char* in = std::getenv("SORINE_FRAME_HASH_IN")) {
        const std::map<std::string, Recording> other = ReadRecordings(in);
        const auto it = other.find(name);
        ASSERT_NE(it, other.end()) << name << " is not in " << in;
        const Recording again = Play(c, &it->second.keys);
        EXPECT_EQ(FirstDifference(it->second.hashes, again.hashes), -1) << name;
    }
}

// The first stage whole and the second one's opening (orbiting and aimed bullets, bosses with
// three bars), the knights whole with the other heroine's shots, and the last stage to its boss.
INSTANTIATE_TEST_SUITE_P(SampleStages, FrameHashRun,
                         ::testing::Values(HashCase{0, 0, 9000}, HashCase{4, 1, 6000},
                                           HashCase{7, 0, 5000}),
                         [](const ::testing::TestParamInfo<HashCase>& info) {
                             return CaseName(info.param);
                         });

} // namespace
