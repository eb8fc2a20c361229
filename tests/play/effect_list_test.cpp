/*
 * Checks the pass rules of the static effect list with effects that write a letter into a shared
 * string: lower case for an update, upper case for a draw. An effect ends by changing its own
 * state, and the list notices this at the start of its turn in a later pass. The log therefore
 * shows order and skipped calls, while GetCount shows when an entry is dropped.
 */
#include "game/play/effect_list.h"

#include <gtest/gtest.h>

#include <string>

#include "game/play/game_object.h"

namespace {

// An effect that ends itself after a number of updates and logs what is done to it.
class CountdownEffect : public CGameObject {
public:
    CountdownEffect(char name, int lifetime, std::string* log)
        : name_(name), lifetime_(lifetime), log_(log) {
        state = OBJ_ACTIVE;
    }
    void Update() override {
        *log_ += name_;
        // The count falls before the test, so a lifetime of 1 ends in the first update.
        if (--lifetime_ <= 0) {
            state = OBJ_DEAD;
        }
    }
    void Draw() override { *log_ += static_cast<char>(name_ - 'a' + 'A'); }

private:
    char name_;
    int lifetime_;
    std::string* log_;
};

class EffectListTest : public ::testing::Test {
protected:
    // The list is static and the tests add addresses of local objects, so it is emptied on both
    // sides of each test to keep stale entries out of the next one.
    void SetUp() override { CEffectList::Clear(); }
    void TearDown() override { CEffectList::Clear(); }
};

TEST_F(EffectListTest, DropsEndedEffectsOnTheNextPassKeepingTheOrder) {
    std::string log;
    CountdownEffect a('a', 1, &log);
    CountdownEffect b('b', 2, &log);
    CountdownEffect c('c', 3, &log);
    CEffectList::Add(&a);
    CEffectList::Add(&b);
    CEffectList::Add(&c);

    CEffectList::UpdateAll();
    EXPECT_EQ(log, "abc");
    // a ended during its own update: it is still listed until the next pass.
    EXPECT_EQ(CEffectList::GetCount(), 3);

    log.clear();
    CEffectList::UpdateAll();
    EXPECT_EQ(log, "bc");
    // This pass dropped a without updating it. b ended in its second update but stays counted, so
    // b and c remain.
    EXPECT_EQ(CEffectList::GetCount(), 2);
    EXPECT_EQ(CEffectList::GetAt(0), &b);

    log.clear();
    CEffectList::UpdateAll();
    // The first call drops b and gives c its third and last update. The second only drops c, so a
    // single letter is logged.
    CEffectList::UpdateAll();
    EXPECT_EQ(log, "c");
    EXPECT_EQ(CEffectList::GetCount(), 0);
}

TEST_F(EffectListTest, DrawsEveryListedObjectInOrderAndClearForgetsThem) {
    std::string log;
    CountdownEffect a('a', 5, &log);
    CountdownEffect b('b', 5, &log);
    CEffectList::Add(&b);
    CEffectList::Add(&a);
    CEffectList::Add(&b); // listed twice: driven twice
    const CEffectList::Textures none = {nullptr, nullptr, nullptr};
    CEffectList::DrawAll(none);
    EXPECT_EQ(log, "BAB");

    CEffectList::Clear();
    log.clear();
    CEffectList::UpdateAll();
    CEffectList::DrawAll(none);
    EXPECT_EQ(log, "");
}

TEST_F(EffectListTest, AnInactiveObjectIsDroppedWithoutAnUpdate) {
    std::string log;
    CountdownEffect a('a', 1, &log);
    // Were it updated, a lifetime of 1 would still log one letter, so an empty log proves the
    // state is checked first.
    a.state = OBJ_DEAD;
    CEffectList::Add(&a);
    CEffectList::UpdateAll();
    EXPECT_EQ(log, "");
    EXPECT_EQ(CEffectList::GetCount(), 0);
}

} // namespace
