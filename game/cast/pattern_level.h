// Difficulty levels pick entries of seven-value tables. Every read goes through one clamp, so a
// settings or replay file carrying any value still selects a real entry.
#pragma once

#include <array>

namespace sorine::cast {

constexpr int kLevelCount = 7;

template <class T>
using LevelTable = std::array<T, kLevelCount>;

constexpr int ClampLevel(int level) {
    return level < 0 ? 0 : (level >= kLevelCount ? kLevelCount - 1 : level);
}

template <class T>
constexpr T ByLevel(const LevelTable<T>& table, int level) {
    return table[static_cast<std::size_t>(ClampLevel(level))];
}

}  // namespace sorine::cast
