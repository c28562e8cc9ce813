// Every island proven winnable: its run file (assets/islands/islandN.route, made by routefind)
// replayed through the real play scene takes every coin and completes the island with no life
// lost and at least 40 % of the timer left; and so does its run made with modern play's feel
// (assets/islands/islandN-modern.route, routefind --modern), played with the feel on.
//
// When a change of the physics, the tile table or an island makes a run fail on purpose, make
// the run again: build/tools/routefind --data build/data --island N --out assets/islands/islandN.route
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/hero.h"
#include "game/island.h"
#include "game/modern.h"
#include "game/pickups.h"
#include "play_fixture.h"
#include "run_replay.h"

using namespace playtest;
using namespace runreplay;

namespace {

constexpr int32_t kMinTimeLeft = ISLAND_TIME * 4 / 10;

// Islands 1 to 5 classic, then 1 to 5 with modern play's feel.
class IslandRun : public PlayTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        Choices.modernPlay = false;
        Choices.modernParts = 0;
        PlayTest::TearDown();
    }
};

TEST_P(IslandRun, RunCompletesTheIslandWithNoLifeLost) {
    const bool modern = GetParam() > ISLAND_COUNT;
    const int island = modern ? GetParam() - ISLAND_COUNT : GetParam();
    if (!RunPresent(island, modern)) GTEST_SKIP() << "island " << island << " has no winning run yet";
    route::Run run;
    std::string error;
    ASSERT_TRUE(route::LoadRun(RunPath(island, modern), run, error)) << error;
    Choices.modernPlay = modern;
    Choices.modernParts = modern ? uint32_t{MODERN_ALL_PARTS} : 0u;  // only the feel changes the way
    ASSERT_EQ(run.island, island);
    UseBuiltIsland(island);

    // START GAME's values, up to the island's set-up frame; the run feeds every playing tick.
    LivesLeft = 3;
    IslandIndex = island - 1;
    NextScene = SCENE_PLAY;
    for (int i = 0; i < 10 && !(CurrentScene == SCENE_PLAY && SceneFirstFrame); ++i) Pass();
    ASSERT_TRUE(CurrentScene == SCENE_PLAY && SceneFirstFrame);
    ASSERT_GT(GoldTotal, 0);

    size_t next = 0;  // the next recorded position
    int32_t lives = LivesLeft;
    int32_t lastCoinTick = -1, timeLeftAtLastCoin = 0;
    for (size_t t = 0; t < run.keys.size(); ++t) {
        ASSERT_EQ(IslandIndex, island - 1) << "the island was left before the run's end, on tick " << t - 1;
        route::HoldKeys(run.keys[t]);
        Pass();
        const Hero& h = Heroes[0];
        ASSERT_GE(LivesLeft, lives) << "a life lost on tick " << t;  // extra lives may be picked up
        lives = LivesLeft;
        ASSERT_FALSE(h.controls & HERO_DEAD) << "the hero died on tick " << t;
        if (next < run.checkpoints.size() && run.checkpoints[next].tick == static_cast<int32_t>(t)) {
            const route::Checkpoint& c = run.checkpoints[next++];
            ASSERT_TRUE(h.x == c.x && h.y == c.y)
                << "the run left its path by tick " << t << ": the hero is at (" << h.x << ", " << h.y
                << "), the run was made with it at (" << c.x << ", " << c.y << ")";
        }
        if (lastCoinTick < 0 && GoldCollected == GoldTotal) {
            lastCoinTick = static_cast<int32_t>(t);
            timeLeftAtLastCoin = TimeLeft;
        }
    }
    route::HoldKeys(0);
    ASSERT_GE(lastCoinTick, 0) << GoldCollected << " of " << GoldTotal << " coins taken";
    EXPECT_GE(timeLeftAtLastCoin, kMinTimeLeft) << "the last coin was taken on tick " << lastCoinTick;
    EXPECT_EQ(IslandIndex, island) << "the island was not completed on the run's last tick";
    EXPECT_EQ(NextScene, island == ISLAND_COUNT ? SCENE_ENDING : SCENE_RESTART);
    Pass();  // the play scene's leave call, which frees the island's blocks
}

INSTANTIATE_TEST_SUITE_P(Islands, IslandRun, ::testing::Range(1, 2 * ISLAND_COUNT + 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param > ISLAND_COUNT ? "ModernIsland" + std::to_string(p.param - ISLAND_COUNT)
                                                           : "Island" + std::to_string(p.param);
                         });

}  // namespace
