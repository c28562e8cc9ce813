// The world record: what it puts back, and which part it names when two records differ.
#include <gtest/gtest.h>

#include "game/camera.h"
#include "game/shots.h"
#include "game/state.h"
#include "game/world_record.h"

namespace {

class WorldRecordTest : public ::testing::Test {
protected:
    void SetUp() override { outside_.Save(); }
    void TearDown() override { outside_.Restore(); }

private:
    WorldRecord outside_;  // the world as other tests left it
};

TEST_F(WorldRecordTest, PutsBackWhatItSavedAndNamesThePartThatDiffers) {
    Shots[3] = Shot{10.0f, 20.0f, 4.0f, 0.0f, SHOT_HEADING_RIGHT, 30};
    LivesLeft = 2;
    CameraX = 100;
    WorldRecord saved;
    saved.Save();

    Shots[3].x = 50.0f;
    LivesLeft = 0;
    CameraX = 300;
    WorldRecord changed;
    changed.Save();
    EXPECT_EQ(changed.Differs(saved), WORLD_SHOTS);  // the first part in the list that differs
    EXPECT_EQ(changed.Differs(saved, WORLD_RULES & ~WORLD_SHOTS), WORLD_COUNTERS);
    EXPECT_EQ(changed.Differs(saved, WORLD_VIEW), WORLD_VIEW);
    EXPECT_EQ(changed.Differs(saved, WORLD_EFFECTS | WORLD_COURSE), 0u);

    saved.Restore();
    EXPECT_EQ(Shots[3].x, 10.0f);
    EXPECT_EQ(LivesLeft, 2);
    EXPECT_EQ(CameraX, 100);
    WorldRecord again;
    again.Save();
    EXPECT_EQ(again.Differs(saved), 0u);
}

TEST_F(WorldRecordTest, ARecordOfSomePartsPutsBackOnlyThoseAndIsComparedOnThem) {
    LivesLeft = 2;
    CameraX = 100;
    WorldRecord rules;
    rules.Save(WORLD_RULES);
    EXPECT_EQ(rules.Parts(), static_cast<uint32_t>(WORLD_RULES));
    LivesLeft = 0;
    CameraX = 300;
    WorldRecord whole;
    whole.Save();
    EXPECT_EQ(whole.Differs(rules), WORLD_COUNTERS);
    EXPECT_EQ(whole.Differs(rules, WORLD_VIEW), 0u);  // the view is not in the smaller record

    rules.Restore();
    EXPECT_EQ(LivesLeft, 2);
    EXPECT_EQ(CameraX, 300);
}

TEST_F(WorldRecordTest, ByRecordsInUseAFreeRecordsLeftoversDoNotCount) {
    Shots[5] = Shot{10.0f, 20.0f, 4.0f, 0.0f, SHOT_HEADING_RIGHT, 0};
    WorldRecord before;
    before.Save();
    Shots[5].x = 99.0f;  // a free record's leftovers: the next spawn fills it whole
    WorldRecord after;
    after.Save();
    EXPECT_EQ(after.Differs(before), WORLD_SHOTS);
    EXPECT_EQ(after.Differs(before, WORLD_ALL, WorldCompare::RECORDS_IN_USE), 0u);

    Shots[5].life = 8;  // in use: every byte counts again
    after.Save();
    EXPECT_EQ(after.Differs(before, WORLD_ALL, WorldCompare::RECORDS_IN_USE), WORLD_SHOTS);
}

}  // namespace
