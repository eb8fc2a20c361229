// A program folder with small generated pictures and sounds under every name the bosses
// load, the recording video device and a silent sound device, a stand-in player, and a frame
// step that drives the boss's kind and the registry as the play frame does.
#pragma once

#include "game/cast/boss_odra.h"
#include "game/play/game_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace sorine::cast::boss_test {

// Registered under KIND_PLAYER; counts body contacts, never takes damage.
class StandInPlayer : public CGameObject {
public:
    StandInPlayer(float x, float y);
    bool HitTest(HitShape* shape) override;

    int touches = 0;
};

class BossTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static void RemoveFile(const std::string& name);
    // Writes one more generated picture or sound into the program folder, for the files of
    // other boss classes. SetUp brings back only its own files: add a removed one again.
    static void AddPicture(const std::string& name, int width, int height);
    static void AddSound(const std::string& name);
    static void SetLevel(int level);

    // A loaded kind with one boss spawned with this entrance delay; null when loading failed.
    CBossOdra* SpawnOdra(int delay = 0);
    void AddPlayer(float x = 289.0f, float y = 500.0f);
    // One play frame: the kind, then bullets and items, then the queued removals.
    void Step();
    // Steps until the boss reaches `state` (true) or `limit` frames have passed (false).
    bool StepUntilState(CBossOdra* boss, int state, int limit);
    bool StepUntilState(CGameObject* boss, int state, int limit);

    // A loaded kind of another boss class with one boss spawned; null when loading failed.
    // Step updates this kind after the first boss's.
    template <class Kind>
    auto SpawnBoss(int delay = 0) -> decltype(std::declval<Kind&>().Newest()) {
        Kind* kind = new Kind();
        otherKind_ = KindHandle(kind, [](CEnemyKind* held) { delete static_cast<Kind*>(held); });
        if (!kind->Load() || !kind->SpawnDelayed(delay)) {
            return nullptr;
        }
        return kind->Newest();
    }
    template <class Kind> Kind* OtherKind() { return static_cast<Kind*>(otherKind_.get()); }

    std::unique_ptr<CBossOdraKind> kind_;
    std::unique_ptr<StandInPlayer> player_;

private:
    using KindHandle = std::unique_ptr<CEnemyKind, void (*)(CEnemyKind*)>;
    KindHandle otherKind_{nullptr, nullptr};
};

} // namespace sorine::cast::boss_test
