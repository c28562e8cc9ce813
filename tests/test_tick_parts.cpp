// The playing tick's parts: the route finder's tick (the controls and the world alone) moves the
// world as the play scene's whole tick does, tick for tick, over a real island's winning run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shots.h"
#include "game/world_record.h"
#include "play_fixture.h"
#include "run_replay.h"

using namespace playtest;
using namespace runreplay;

TEST_F(PlayTest, TheWorldPartsAloneMoveTheWorldAsTheWholeTickDoes) {
    // Island 2: blocks, enemies met and shot on the way.
    constexpr int kIsland = 2;
    if (!RunPresent(kIsland)) GTEST_SKIP() << "island " << kIsland << " has no winning run yet";
    route::Run run;
    std::string error;
    ASSERT_TRUE(route::LoadRun(RunPath(kIsland), run, error)) << error;
    UseBuiltIsland(kIsland);
    LivesLeft = 3;
    IslandIndex = kIsland - 1;
    NextScene = SCENE_PLAY;
    for (int i = 0; i < 10 && !(CurrentScene == SCENE_PLAY && SceneFirstFrame); ++i) Pass();
    ASSERT_TRUE(CurrentScene == SCENE_PLAY && SceneFirstFrame);

    // What the route finder's tick changes: the world's rules and their counters.
    WorldRecord start;
    start.Save();
    std::vector<WorldRecord> whole(run.keys.size());
    bool shotsFlew = false;
    for (size_t t = 0; t < run.keys.size(); ++t) {
        route::HoldKeys(run.keys[t]);
        Pass();
        whole[t].Save(WORLD_RULES);
        for (const Shot& s : Shots) shotsFlew = shotsFlew || s.life != 0;
    }
    route::HoldKeys(0);
    ASSERT_TRUE(shotsFlew);
    ASSERT_EQ(GoldCollected, GoldTotal);

    start.Restore();
    route::AdoptWorld();
    WorldRecord parts;
    for (size_t t = 0; t < run.keys.size(); ++t) {
        route::Tick(run.keys[t]);
        parts.Save(WORLD_RULES);
        ASSERT_EQ(WorldPartName(parts.Differs(whole[t])), std::string()) << "on tick " << t;
    }
}
