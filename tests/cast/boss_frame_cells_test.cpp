/*
 * Checks the static functions of CBossTemplate that turn an animation frame count, and for some a
 * facing, into a cell on a picture sheet. One table pairs a call with the rectangle it must give
 * and a single loop runs the table, so a new case is one more row.
 */
#include "game/cast/boss_odra.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The call is kept as a lambda because the routines differ in their arguments; `routine` is the
// label printed when the row fails.
struct CellCase {
    const char* routine;
    std::function<RECT()> cell;
    RECT expected;
};

::testing::AssertionResult SameRect(const RECT& got, const RECT& want) {
    // RECT has no comparison operator of its own, so the four edges are compared one by one.
    if (got.left == want.left && got.top == want.top && got.right == want.right &&
        got.bottom == want.bottom) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << got.left << "," << got.top << "," << got.right
                                         << "," << got.bottom << ")";
}

// The first, a middle and the last cell of every routine, and out-of-range input held to the
// nearest cell.
TEST(BossFrameCells, SharedRoutinesPickTheirCells) {
    using B = CBossTemplate;
    // Cells are 50 by 80, except 60 by 80 for Mode4Wide. Modes 0 and 1 share the row at y 0; modes
    // 2, 3 and 4 lie at y 80, 160 and 240.
    const CellCase cases[] = {
        {"Mode0 first", [] { return B::FrameRectMode0(0); }, {0, 0, 50, 80}},
        {"Mode0 last", [] { return B::FrameRectMode0(17); }, {100, 0, 150, 80}},
        {"Mode0 negative", [] { return B::FrameRectMode0(-5); }, {0, 0, 50, 80}},
        {"Mode0PingPong back", [] { return B::FrameRectMode0PingPong(12); }, {50, 0, 100, 80}},
        {"Mode1 facing 0", [] { return B::FrameRectMode1(6, 0); }, {200, 0, 250, 80}},
        {"Mode1 facing 1", [] { return B::FrameRectMode1(17, 1); }, {400, 0, 450, 80}},
        {"Mode1 bad facing", [] { return B::FrameRectMode1(0, 7); }, {300, 0, 350, 80}},
        {"Mode1PingPong 0", [] { return B::FrameRectMode1PingPong(12, 0); }, {200, 0, 250, 80}},
        {"Mode1PingPong 1", [] { return B::FrameRectMode1PingPong(4, 1); }, {350, 0, 400, 80}},
        {"Mode2 holds", [] { return B::FrameRectMode2(40); }, {250, 80, 300, 160}},
        {"Mode2Short holds", [] { return B::FrameRectMode2Short(40); }, {200, 80, 250, 160}},
        {"Mode2Loop", [] { return B::FrameRectMode2Loop(9); }, {100, 80, 150, 160}},
        {"Mode3 early", [] { return B::FrameRectMode3(4); }, {50, 160, 100, 240}},
        {"Mode3 held", [] { return B::FrameRectMode3(23); }, {100, 160, 150, 240}},
        {"Mode3 end", [] { return B::FrameRectMode3(24); }, {150, 160, 200, 240}},
        {"Mode3Short holds", [] { return B::FrameRectMode3Short(30); }, {150, 160, 200, 240}},
        {"Mode4 wraps", [] { return B::FrameRectMode4(10); }, {100, 240, 150, 320}},
        {"Mode4Wide wraps", [] { return B::FrameRectMode4Wide(8); }, {60, 240, 120, 320}},
    };
    for (const CellCase& c : cases) {
        // EXPECT rather than ASSERT, so one run reports every failing row.
        EXPECT_TRUE(SameRect(c.cell(), c.expected)) << c.routine;
    }
}

} // namespace
