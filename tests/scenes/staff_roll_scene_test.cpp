#include "game/scenes/staff_roll_scene.h"

#include <gtest/gtest.h>

#include "game/engine/system_settings.h"
#include "game/scenes/scene_phase.h"
#include "tests/scenes/front_end_fixture.h"

namespace {

using sorine::test::FrontEndTest;
using sorine::test::Key;
using sorine::test::PackText;

class StaffRollScene : public FrontEndTest {
protected:
    std::int32_t Frame(Key key = Key::kNone) {
        UpdateInput(key);
        return scene_.Run();
    }
    CStaffRollScene scene_;
};

TEST_F(StaffRollScene, ShowsTheLastEntryFasterWhileHeldAndLeavesToTheLogo) {
    std::vector<std::string> twelve;
    for (int i = 0; i < 13; ++i) {
        twelve.push_back("name" + std::to_string(i));
    }
    WriteTextPack("staff.pak", {PackText{0, {{"first entry"}}}, PackText{1, {twelve, {"end"}}}});
    // Flag 0 set: the staff roll still cannot be skipped.
    CSystemSettings::SetStageReached(0);
    Frame();
    Frame();
    ASSERT_EQ(scene_.GetPhase(), CTextPageScene::kPhaseFadeIn);
    EXPECT_EQ(scene_.PageLines(), 12);
    EXPECT_EQ(scene_.LineText(0), "name0");
    EXPECT_EQ(scene_.LineText(11), "name11");
    EXPECT_EQ(scene_.LineY(0), 300 - 144);
    int frames = 0;
    while (scene_.GetPhase() != CTextPageScene::kPhaseLeave && frames < 1000) {
        EXPECT_EQ(Frame(Key::kShot), SCENE_STAFF_ROLL);
        ++frames;
    }
    // Two pages at sixteen times the speed: 6 + 25 + 6 and 6 + 4 + 6 frames, with a frame to
    // gather each page and one to find the end.
    EXPECT_EQ(frames, 37 + 1 + 16 + 1);
    EXPECT_EQ(Frame(), SCENE_LOGO);
}

TEST_F(StaffRollScene, AMissingPackEndsTheProgram) {
    Frame();
    EXPECT_EQ(scene_.GetPhase(), PHASE_FAILED);
    EXPECT_EQ(Frame(), SCENE_QUIT);
}

} // namespace
