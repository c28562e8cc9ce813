// The route finder's world: a state put back and played on comes to the same world, byte for byte,
// as playing on from where it was saved, so a search may keep some states and play the rest again.
#include <gtest/gtest.h>

#include <vector>

#include "game/level.h"
#include "game/state.h"
#include "play_fixture.h"
#include "sim.h"

using namespace playtest;

namespace {

using RouteWorld = PlayTest;

TEST_F(RouteWorld, PlayedAgainFromAKeptStateTheWorldIsTheSame) {
    std::vector<uint16_t> cells = IslandFromText(10, 20, {
        "##############################",
        "#............................#",
        "#.......f........f...........#",
        "#............................#",
        "#@..o..w...a..W....w....s..o.#",
        "##############################",
    });
    // A one-cell block riding to and fro over the floor, its cell taken from the top-left corner.
    const uint16_t group[8] = {CELL_BLOCK, 10, 20, 1, 1, 1, 2, 2};
    for (int i = 0; i < 8; ++i) cells[size_t((21 + i / 4) * MAP_CELLS + 14 + i % 4)] = group[i];
    WriteIsland(1, cells);
    StartGame(0);
    route::AdoptWorld();
    ASSERT_EQ(route::WorldLayout().blocks, 1);

    // Runs right, shooting and jumping on the way: shots in the air, enemies hit, the block moving.
    std::vector<uint8_t> keys;
    for (int t = 0; t < 120; ++t) {
        uint8_t k = route::KEY_RIGHT;
        if (t % 9 == 0) k |= route::KEY_FIRE;
        if (t % 40 == 20) k |= route::KEY_JUMP;
        keys.push_back(k);
    }
    const auto play = [&keys](size_t from, size_t to) {
        for (size_t t = from; t < to; ++t) route::Tick(keys[t]);
    };
    route::Snapshot kept, middle, end, again;
    route::Save(kept);
    play(0, 60);
    route::Save(middle);
    play(60, keys.size());
    route::Save(end);
    ASSERT_NE(end.bytes, kept.bytes);
    ASSERT_LT(ShotsLeft, 20);

    route::Restore(kept);
    play(0, keys.size());
    route::Save(again);
    EXPECT_EQ(again.bytes, end.bytes);
    route::Restore(middle.bytes.data());
    play(60, keys.size());
    route::Save(again);
    EXPECT_EQ(again.bytes, end.bytes);
}

}  // namespace
