// The route finder's world: a state put back and played on comes to the same world, byte for byte,
// as playing on from where it was saved, so a search may keep some states and play the rest again.
#include <gtest/gtest.h>

#include <vector>

#include "game/level.h"
#include "game/state.h"
#include "game/world_record.h"
#include "play_fixture.h"
#include "sim.h"

using namespace playtest;

namespace {

class RouteWorld : public PlayTest {
protected:
    // A busy island: flyers, walkers, a snail, coins and ammunition on a floor, and a one-cell block
    // riding to and fro over it; the route finder's world started on it.
    void StartBusyIsland() {
        std::vector<uint16_t> cells = IslandFromText(10, 20, {
            "##############################",
            "#............................#",
            "#.......f........f...........#",
            "#............................#",
            "#@..o..w...a..W....w....s..o.#",
            "##############################",
        });
        // The block's cell is taken from the top-left corner.
        const uint16_t group[8] = {CELL_BLOCK, 10, 20, 1, 1, 1, 2, 2};
        for (int i = 0; i < 8; ++i) cells[size_t((21 + i / 4) * MAP_CELLS + 14 + i % 4)] = group[i];
        WriteIsland(1, cells);
        StartGame(0);
        route::AdoptWorld();
    }

    // Runs right, shooting and jumping on the way: shots in the air, enemies hit, a coin and the
    // ammunition taken, the block moving.
    static std::vector<uint8_t> RunRightShooting() {
        std::vector<uint8_t> keys;
        for (int t = 0; t < 120; ++t) {
            uint8_t k = route::KEY_RIGHT;
            if (t % 9 == 0) k |= route::KEY_FIRE;
            if (t % 40 == 20) k |= route::KEY_JUMP;
            keys.push_back(k);
        }
        return keys;
    }
};

TEST_F(RouteWorld, PlayedAgainFromAKeptStateTheWorldIsTheSame) {
    StartBusyIsland();
    ASSERT_EQ(route::WorldLayout().blocks, 1);
    const std::vector<uint8_t> keys = RunRightShooting();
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

// The finder's packed copy against the world record: every part of the world it does not declare
// left out comes back as it was, so a table added to the world and forgotten in the copy fails
// here.
TEST_F(RouteWorld, ASnapshotPutsBackEveryPartOfTheWorldItKeeps) {
    StartBusyIsland();
    WorldRecord before, played, back;
    route::Snapshot kept;
    before.Save();
    route::Save(kept);
    for (uint8_t keys : RunRightShooting()) route::Tick(keys);
    played.Save();
    route::Restore(kept);
    back.Save();

    for (uint32_t part = 1; part & WORLD_ALL; part <<= 1) {
        if (part & route::kPartsNotKept) continue;
        // The play changed the part, so a copy that leaves it as played is seen.
        EXPECT_NE(played.Differs(before, part), 0u) << "the play left alone: " << WorldPartName(part);
        EXPECT_EQ(back.Differs(before, part, WorldCompare::RECORDS_IN_USE), 0u)
            << "not put back: " << WorldPartName(part);
    }
}

}  // namespace
