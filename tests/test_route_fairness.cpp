// The route finder's fairness checks on small closed islands (the grid around them is open, so
// every island here has a ceiling): traps, unreachable coins and the shots
// against the enemies' hit points, found by playing the hero with the game's own physics.
#include <gtest/gtest.h>

#include "fairness.h"
#include "graph.h"
#include "play_fixture.h"
#include "sim.h"

using namespace playtest;

namespace {

class Fairness : public PlayTest {
protected:
    route::FairnessReport Check(std::initializer_list<const char*> rows) {
        WriteIsland(1, IslandFromText(10, 20, rows));
        StartGame(0);
        route::AdoptWorld();
        route::Graph g;
        route::BuildGraph(g);
        route::FairnessReport r;
        route::CheckFairness(g, r);
        return r;
    }
};

TEST_F(Fairness, LadderAndLedgesAreFair) {
    const route::FairnessReport r = Check({
        "################",
        "#..............#",
        "#.......o......#",
        "#....#####H....#",
        "#.........H..o.#",
        "#@..o.....H.####",
        "################",
    });
    EXPECT_TRUE(r.fair);
    EXPECT_EQ(r.unreachableCoins, 0);
    EXPECT_EQ(r.traps, 0);
}

TEST_F(Fairness, PitWithNoWayOutIsATrap) {
    const route::FairnessReport r = Check({
        "################",
        "#..............#",
        "#@..o..........#",
        "#######...######",
        "#.....#...#....#",
        "#.....#...#....#",
        "#.....#...#....#",
        "#.....#...#....#",
        "#.....#...#....#",
        "#.....#...#....#",
        "#.....#####....#",
        "################",
    });
    EXPECT_FALSE(r.fair);
    EXPECT_EQ(r.unreachableCoins, 0);
    EXPECT_GE(r.traps, 3);  // the pit's floor, cell by cell
}

TEST_F(Fairness, CoinAboveEveryJumpIsUnreachableAndEnemiesAreCounted) {
    const route::FairnessReport r = Check({
        "################",
        "#.........o....#",
        "#..............#",
        "#..............#",
        "#..............#",
        "#..............#",
        "#..............#",
        "#..............#",
        "#@..o..a..W..w.#",
        "################",
    });
    EXPECT_FALSE(r.fair);
    EXPECT_EQ(r.unreachableCoins, 1);
    EXPECT_EQ(r.traps, 0);
    EXPECT_EQ(r.shotsAvailable, 30);   // 20 at the start and 10 from the pick-up
    EXPECT_EQ(r.enemyHitPoints, 15);  // a big walker and a walker
}

}  // namespace
