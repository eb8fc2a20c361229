// A shot sink that records what a pattern fires and refuses chosen takes, as an empty pool does.
#pragma once

#include "game/cast/shot_pattern.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace sorine::cast::test {

class RecordingSink : public ShotSink {
public:
    bool Take() override {
        const int index = takes++;
        if (refused.count(index) != 0 || (limit >= 0 && index >= limit)) {
            return false;
        }
        reserved = true;
        return true;
    }
    void Fire(const ShotParams& shot) override {
        EXPECT_TRUE(reserved) << "Fire without a successful Take";
        reserved = false;
        shots.push_back(shot);
    }
    void Clear() { shots.clear(); }

    std::vector<ShotParams> shots;
    std::set<int> refused;  // take indices (from 0) that find no bullet
    int limit = -1;         // takes from this index on find no bullet
    int takes = 0;
    bool reserved = false;
};

}  // namespace sorine::cast::test
