#include "game/scenes/name_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/resource_cache.h"
#include "tests/scenes/front_end_fixture.h"

namespace {

using sorine::test::Key;

struct Picture {
    const char* name;
    int width;
    int height;
};
constexpr Picture kPictures[] = {{"font.bmp", 120, 216},
                                 {"name_entry_cursor.bmp", 15, 15},
                                 {"name_entry.bmp", 12, 32},
                                 {"name_entry_cancel.bmp", 72, 24}};

class NameEntry : public sorine::test::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        for (const Picture& p : kPictures) {
            WritePicture(p.name, p.width, p.height);
        }
        ASSERT_TRUE(entry_.Load(6));
        entry_.Reset();
    }
    int Frame(Key key) {
        UpdateInput(key);
        return entry_.Input();
    }
    // Held for one frame, then released for one.
    int Tap(Key key) {
        const int result = Frame(key);
        return result != CNameEntry::kEditing ? result : Frame(Key::kNone);
    }
    // Moves from the top-left cell to (row, column) by taps and confirms it.
    int Enter(int cell) {
        EXPECT_EQ(entry_.Row(), 0);
        for (int c = 0; c < cell % 30; ++c) {
            Tap(Key::kRight);
        }
        for (int r = 0; r < cell / 30; ++r) {
            Tap(Key::kDown);
        }
        const int result = Tap(Key::kShot);
        while (entry_.Column() != 0) {
            Tap(Key::kLeft);
        }
        while (entry_.Row() != 0) {
            Tap(Key::kUp);
        }
        return result;
    }

    CNameEntry entry_;
};

TEST_F(NameEntry, LoadNeedsEveryPictureAndCentresTheName) {
    EXPECT_EQ(entry_.NameX(), 364);
    EXPECT_EQ(entry_.Colour(), 0xFFFFFFFFu);
    for (const Picture& p : kPictures) {
        CResourceCache::ReleaseAll();
        Remove(p.name);
        CNameEntry entry;
        EXPECT_FALSE(entry.Load(6)) << p.name;
        WritePicture(p.name, p.width, p.height);
    }
}

TEST_F(NameEntry, TypedGlyphsBecomeTheNamePaddedToOneLessThanTheMaximum) {
    struct Case {
        std::vector<int> cells;
        std::string name;
    };
    const Case cases[] = {
        {{}, "     "},
        {{10, 11, 2}, "AB2  "},
        {{36, 61, 62, 88, 0}, "az[ 0"},
        {{45, 40, 47, 47, 50, 44}, "jelloi"},
    };
    for (const Case& c : cases) {
        entry_.Reset();
        for (const int cell : c.cells) {
            EXPECT_EQ(Enter(cell), CNameEntry::kEditing);
        }
        EXPECT_EQ(entry_.Length(), static_cast<int>(c.cells.size()));
        EXPECT_EQ(entry_.GetName(), c.name);
    }
}

TEST_F(NameEntry, AFullNameIsCompletedByTheNextConfirmationNotLengthened) {
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(Enter(i + 1), CNameEntry::kEditing);
    }
    EXPECT_EQ(Enter(7), CNameEntry::kDone);
    EXPECT_EQ(entry_.Length(), 6);
    EXPECT_EQ(entry_.Glyph(6), CNameEntry::kEndMark);
    EXPECT_EQ(entry_.GetName(), "123456");
}

TEST_F(NameEntry, TheEndCellCompletesAtOnceAndCancelIsTheFourthRow) {
    // Left from the first column wraps to the last, two rows down is the end cell.
    Tap(Key::kLeft);
    Tap(Key::kDown);
    Tap(Key::kDown);
    EXPECT_EQ(entry_.Row() * 30 + entry_.Column(), CNameEntry::kEndCell);
    EXPECT_EQ(Tap(Key::kShot), CNameEntry::kDone);
    EXPECT_EQ(entry_.Length(), 0);
    EXPECT_EQ(entry_.GetName(), "     ");

    entry_.Reset();
    Tap(Key::kRight);
    Tap(Key::kUp);  // wraps from the first row to the cancel row
    EXPECT_EQ(entry_.Row(), CNameEntry::kCancelRow);
    Tap(Key::kRight);  // the column stays on the cancel row
    EXPECT_EQ(entry_.Column(), 1);
    EXPECT_EQ(Tap(Key::kShot), CNameEntry::kCancelled);
    Tap(Key::kDown);  // and wraps back to the first
    EXPECT_EQ(entry_.Row(), 0);
}

TEST_F(NameEntry, BombTakesBackTheLastGlyphAndNothingWhenEmpty) {
    Tap(Key::kBomb);
    EXPECT_EQ(entry_.Length(), 0);
    Enter(12);
    Enter(13);
    Tap(Key::kBomb);
    EXPECT_EQ(entry_.Length(), 1);
    EXPECT_EQ(entry_.Glyph(1), CNameEntry::kEndMark);
    EXPECT_EQ(entry_.GetName(), "C    ");
    EXPECT_EQ(Enter(14), CNameEntry::kEditing);
    EXPECT_EQ(entry_.GetName(), "CE   ");
}

TEST_F(NameEntry, AHeldDirectionMovesAtOnceThenEveryEighthFrame) {
    std::vector<int> moved_at;
    for (int frame = 1; frame <= 30; ++frame) {
        const int before = entry_.Column();
        Frame(Key::kLeft);
        if (entry_.Column() != before) {
            moved_at.push_back(frame);
        }
    }
    EXPECT_EQ(moved_at, (std::vector<int>{1, 9, 17, 25}));
    EXPECT_EQ(entry_.Column(), 26);  // wrapped from 0
    Frame(Key::kNone);
    Frame(Key::kRight);  // a new hold moves at once
    EXPECT_EQ(entry_.Column(), 27);
}

TEST_F(NameEntry, DrawsNameSlotsGridCancelAndABreathingCursorInThatFlushOrder) {
    entry_.SetColour(0xFFFFC0C0u);
    Enter(35);  // 'Z': sheet cell (5, 3)
    Tap(Key::kRight);
    Tap(Key::kDown);  // cursor on row 1, column 1
    ClearDraws();
    entry_.Draw();
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 4u);
    // Slots: six quads from x 364 at y 200.
    ASSERT_EQ(draws[0].vertices.size(), 24u);
    EXPECT_EQ(draws[0].vertices[0].x, 364.0f);
    EXPECT_EQ(draws[0].vertices[20].x, 424.0f);
    EXPECT_EQ(draws[0].vertices[0].y, 200.0f);
    EXPECT_EQ(draws[0].vertices[0].colour, 0xFFFFC0C0u);
    // Glyph sheet: the entered glyph, then nine strips of 120 x 24 forming the 360-wide grid.
    ASSERT_EQ(draws[1].vertices.size(), 40u);
    EXPECT_EQ(draws[1].vertices[0].x, 364.0f);
    EXPECT_EQ(draws[1].vertices[2].x - draws[1].vertices[0].x, 12.0f);
    const auto& last_strip = draws[1].vertices[36];
    EXPECT_EQ(last_strip.x, 460.0f);
    EXPECT_EQ(last_strip.y, 298.0f);
    // Sheet cell (5, 3) of the glyph against the sheet's full 120 x 216 read by the last strip.
    EXPECT_FLOAT_EQ(draws[1].vertices[0].u / draws[1].vertices[38].u, 60.0f / 120.0f);
    EXPECT_FLOAT_EQ(draws[1].vertices[0].v / draws[1].vertices[38].v, 72.0f / 216.0f);
    // Cancel centred at (400, 334).
    ASSERT_EQ(draws[2].vertices.size(), 4u);
    EXPECT_EQ(draws[2].vertices[0].x, 364.0f);
    EXPECT_EQ(draws[2].vertices[0].y, 322.0f);
    // Cursor in white centred on cell (1, 1); grown by the blink counter.
    ASSERT_EQ(draws[3].vertices.size(), 4u);
    const float scale = 0.75f + static_cast<float>(entry_.Blink() % 60) * 0.008333334f;
    const auto& c = draws[3].vertices;
    EXPECT_EQ(c[0].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ((c[0].x + c[2].x) * 0.5f, 238.0f);
    EXPECT_FLOAT_EQ((c[0].y + c[2].y) * 0.5f, 286.0f);
    EXPECT_FLOAT_EQ(c[2].x - c[0].x, 15.0f * scale);

    Tap(Key::kDown);
    Tap(Key::kDown);  // the cancel row: the cursor sits below the cancel picture
    ClearDraws();
    entry_.Draw();
    const auto& on_cancel = Draws()[3].vertices;
    EXPECT_FLOAT_EQ((on_cancel[0].x + on_cancel[2].x) * 0.5f, 400.0f);
    EXPECT_FLOAT_EQ((on_cancel[0].y + on_cancel[2].y) * 0.5f, 346.0f);
}

}  // namespace
