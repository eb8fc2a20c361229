/*
 * Supplies a receiver that records the shapes touching it and a fixture that empties the registry
 * around each test. A global environment fills the math tables before the first test runs.
 */
#include "tests/play/play_test_support.h"

#include "game/engine/math_tables.h"

namespace sorine::test {

namespace {

class MathTablesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitMathTables(); }
};

const ::testing::Environment* const kMathEnvironment =
    ::testing::AddGlobalTestEnvironment(new MathTablesEnvironment);

} // namespace

Vector3 At(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

Target::Target(float x, float y, float extraRadius) : extra(extraRadius) {
    position = At(x, y);
    state = OBJ_ACTIVE;
}

// The || stops at the first match, so a shape with both flags adds one hit, not two. A shape with
// neither flag, such as a plain box, misses.
bool Target::HitTest(HitShape* shape) {
    const bool hit = ((shape->flags & SHAPE_POLYGON) != 0 && HitsPolygon(*shape, extra)) ||
                     ((shape->flags & SHAPE_CIRCLES) != 0 && HitsCircles(*shape, extra));
    if (hit) {
        ++hits;
        lastPower = shape->power;
    }
    return hit;
}

void RegistryTest::SetUp() {
    CObjectRegistry::ClearAll();
}
void RegistryTest::TearDown() {
    CObjectRegistry::ClearAll();
}

} // namespace sorine::test
