// The playing tick's parts: the route finder's tick (the controls and the world alone) moves the
// world as the play scene's whole tick does, tick for tick, over a real island's winning run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/blocks.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/pickups.h"
#include "game/shots.h"
#include "play_fixture.h"
#include "run_replay.h"

using namespace playtest;
using namespace runreplay;

namespace {

// Everything of the world a tick may change: the tables and the counters.
struct World {
    Hero heroes[MAX_HEROES];
    Enemy enemies[MAX_ENEMIES];
    Shot shots[MAX_SHOTS];
    GoldPiece gold[MAX_GOLD];
    MovingBlock blocks[MAX_BLOCKS];
    int32_t counters[5];

    void Take() {
        std::memcpy(heroes, Heroes, sizeof heroes);
        std::memcpy(enemies, Enemies, sizeof enemies);
        std::memcpy(shots, Shots, sizeof shots);
        std::memcpy(gold, Gold, sizeof gold);
        std::memcpy(blocks, Blocks, sizeof blocks);
        const int32_t now[5] = {LivesLeft, ShotsLeft, GoldCollected, TimeLeft, FrameCounter};
        std::memcpy(counters, now, sizeof counters);
    }
    void Put() const {
        std::memcpy(Heroes, heroes, sizeof heroes);
        std::memcpy(Enemies, enemies, sizeof enemies);
        std::memcpy(Shots, shots, sizeof shots);
        std::memcpy(Gold, gold, sizeof gold);
        std::memcpy(Blocks, blocks, sizeof blocks);
        LivesLeft = counters[0];
        ShotsLeft = counters[1];
        GoldCollected = counters[2];
        TimeLeft = counters[3];
        FrameCounter = counters[4];
    }
    // Which part differs from the other world, or an empty text.
    std::string Differs(const World& o) const {
        if (std::memcmp(heroes, o.heroes, sizeof heroes) != 0) return "the hero";
        if (std::memcmp(enemies, o.enemies, sizeof enemies) != 0) return "the enemies";
        if (std::memcmp(shots, o.shots, sizeof shots) != 0) return "the shots";
        if (std::memcmp(gold, o.gold, sizeof gold) != 0) return "the pick-ups";
        if (std::memcmp(blocks, o.blocks, sizeof blocks) != 0) return "the blocks";
        if (std::memcmp(counters, o.counters, sizeof counters) != 0) return "the counters";
        return "";
    }
};

}  // namespace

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

    auto start = std::make_unique<World>();
    start->Take();
    std::vector<World> whole(run.keys.size());
    bool shotsFlew = false;
    for (size_t t = 0; t < run.keys.size(); ++t) {
        route::HoldKeys(run.keys[t]);
        Pass();
        whole[t].Take();
        for (const Shot& s : Shots) shotsFlew = shotsFlew || s.life != 0;
    }
    route::HoldKeys(0);
    ASSERT_TRUE(shotsFlew);
    ASSERT_EQ(GoldCollected, GoldTotal);

    start->Put();
    route::AdoptWorld();
    auto parts = std::make_unique<World>();
    for (size_t t = 0; t < run.keys.size(); ++t) {
        route::Tick(run.keys[t]);
        parts->Take();
        const std::string differs = parts->Differs(whole[t]);
        ASSERT_EQ(differs, "") << "on tick " << t;
    }
}
