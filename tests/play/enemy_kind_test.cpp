/*
 * Checks how CEnemyKind owns its enemies over several passes. UpdateAll moves an instance that
 * ended from the live list to the removed list without deleting it, so pointers to it stay valid
 * until DeleteInstances empties both lists. Each test enemy logs its updates, draws and
 * destruction, which shows the moment of deletion.
 */
#include "game/play/enemy_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorine {
namespace {

std::vector<std::string> g_calls;

// Ends itself in the update numbered `endsAt` (0: never).
class CountingEnemy : public CEnemyBase {
public:
    CountingEnemy(std::string name, int endsAt) : name_(std::move(name)), endsAt_(endsAt) {
        state = OBJ_ACTIVE;
    }
    ~CountingEnemy() override { g_calls.push_back("delete " + name_); }
    void Update() override {
        g_calls.push_back("update " + name_);
        // Counting starts at 1 with the first update, so an endsAt of 0 is never matched.
        if (++updates_ == endsAt_) {
            state = OBJ_DEAD;
        }
    }
    void Draw() override { g_calls.push_back("draw " + name_); }

private:
    std::string name_;
    int endsAt_;
    int updates_ = 0;
};

TEST(EnemyKind, EndedInstancesMoveToTheRemovedListInOrder) {
    g_calls.clear();
    CEnemyKind kind;
    kind.live.push_back(std::make_unique<CountingEnemy>("a", 1));
    kind.live.push_back(std::make_unique<CountingEnemy>("b", 0));
    kind.live.push_back(std::make_unique<CountingEnemy>("c", 1));
    kind.live.push_back(std::make_unique<CountingEnemy>("d", 2));
    // Taken before the pass, because c leaves index 2 of the live list when it ends.
    CEnemyBase* c = kind.live[2].get();
    kind.UpdateAll();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update a", "update b", "update c", "update d"}));
    ASSERT_EQ(kind.live.size(), 2u);
    ASSERT_EQ(kind.removed.size(), 2u);
    EXPECT_EQ(kind.removed[1].get(),
              c); // still alive: its bullets may point at it
    g_calls.clear();
    kind.UpdateAll();
    kind.DrawAll(); // no textures loaded: only the instances draw
    // d ends in its second update, so it is no longer in the live list when drawing starts.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update b", "update d", "draw b"}));
    EXPECT_EQ(kind.removed.size(), 3u);
    g_calls.clear();
    kind.DeleteInstances();
    // One live instance, b, and three removed ones are destroyed. Only the number is checked, so
    // their order is left open.
    EXPECT_EQ(g_calls.size(), 4u);
    EXPECT_TRUE(kind.live.empty());
    EXPECT_TRUE(kind.removed.empty());
}

} // namespace
} // namespace sorine
