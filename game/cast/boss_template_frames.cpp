// The sheet cells shared by the boss classes: rows of 80 pixels, cells 50 wide (60 for the
// wide row of mode 4).
#include "game/cast/boss_template.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kCellHeight = 80;

// Right and bottom are exclusive, as is usual for a RECT: x 50 in row 1 at width 50 gives {50, 80,
// 100, 160}.
RECT Cell(int x, int row, int width) {
    return RECT{x, row * kCellHeight, x + width, (row + 1) * kCellHeight};
}

// The frame `frame` of `cells` in row `row`, clamped to the list.
template <std::size_t N>
RECT Pick(const std::array<int, N>& cells, int frame, int row, int width = 50) {
    const int last = static_cast<int>(N) - 1;
    return Cell(cells[static_cast<std::size_t>(std::clamp(frame, 0, last))], row, width);
}

int Facing01(int facing) {
    return std::clamp(facing, 0, 1);
}

// A counter below zero counts as 0, so the divisions and remainders below start from a valid
// frame.
int NonNegative(int counter) {
    return std::max(counter, 0);
}

constexpr std::array<int, 3> kStand = {0, 50, 100};
constexpr std::array<int, 4> kStandPingPong = {0, 50, 100, 50};
// Two runs of three cells, one for each facing; FrameRectMode1 reaches the second by adding 3.
constexpr std::array<int, 6> kMove = {150, 200, 250, 300, 350, 400};
constexpr std::array<int, 8> kMovePingPong = {150, 200, 250, 200, 300, 350, 400, 350};
constexpr std::array<int, 6> kCast = {0, 50, 100, 150, 200, 250};
constexpr std::array<int, 4> kDive = {0, 50, 100, 150};
constexpr std::array<int, 3> kSpin = {0, 50, 100};
constexpr std::array<int, 3> kSpinWide = {0, 60, 120};

// Mode 3's long form: 28 frames, the third cell held for 16 of them.
int Mode3Frame(int counter) {
    // Counters 0 to 3 give cell 0, 4 to 7 cell 1, 8 to 23 cell 2, and from 24 on cell 3.
    const int c = std::clamp(counter, 0, 27);
    if (c < 4) {
        return 0;
    }
    if (c < 8) {
        return 1;
    }
    return c < 24 ? 2 : 3;
}

} // namespace

RECT CBossTemplate::FrameRectMode0(int counter) {
    return Pick(kStand, NonNegative(counter) / 6, 0);
}

RECT CBossTemplate::FrameRectMode0PingPong(int counter) {
    return Pick(kStandPingPong, NonNegative(counter) / 4, 0);
}

RECT CBossTemplate::FrameRectMode1(int counter, int facing) {
    // The cap at 2 comes before the facing offset. Pick clamps only to the whole list, so without
    // the cap counter 18 at facing 0 would run into the cells of facing 1.
    const int frame = std::min(NonNegative(counter) / 6, 2);
    return Pick(kMove, frame + 3 * Facing01(facing), 0);
}

RECT CBossTemplate::FrameRectMode1PingPong(int counter, int facing) {
    const int frame = std::min(NonNegative(counter) / 4, 3);
    return Pick(kMovePingPong, frame + 4 * Facing01(facing), 0);
}

RECT CBossTemplate::FrameRectMode2(int counter) {
    return Pick(kCast, NonNegative(counter) / 4, 1);
}

RECT CBossTemplate::FrameRectMode2Short(int counter) {
    // Stops one cell earlier than FrameRectMode2: from counter 16 on it stays at index 4, x 200.
    return Pick(kCast, std::min(NonNegative(counter) / 4, 4), 1);
}

RECT CBossTemplate::FrameRectMode2Loop(int counter) {
    return Pick(kCast, NonNegative(counter) / 4, 1);
}

RECT CBossTemplate::FrameRectMode3(int counter) {
    return Pick(kDive, Mode3Frame(counter), 2);
}

RECT CBossTemplate::FrameRectMode3Short(int counter) {
    return Pick(kDive, NonNegative(counter) / 4, 2);
}

RECT CBossTemplate::FrameRectMode4(int counter) {
    // Repeats after six counts, two per cell: counter 10 leaves 4, which picks index 2 at x 100.
    return Pick(kSpin, (NonNegative(counter) % 6) / 2, 3);
}

RECT CBossTemplate::FrameRectMode4Wide(int counter) {
    return Pick(kSpinWide, (NonNegative(counter) % 6) / 2, 3, 60);
}
