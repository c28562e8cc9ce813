// Moving blocks: spawning from a marker group, steering and moving, the probe and the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "game/blocks.h"
#include "game/level.h"
#include "game/probe.h"
#include "game/state.h"
#include "tile_fixture.h"
#include "world_fixture.h"

namespace {

class BlockTest : public ::testing::Test {
protected:
    void SetUp() override { ClearBlocks(); }
    void TearDown() override {
        FreeBlocks();
        FreeLevelMap();
    }
    static void Tick() {
        SteerBlocks();
        MoveBlocks();
    }
    static std::vector<uint16_t> Cells(const MovingBlock& b) {
        return std::vector<uint16_t>(b.cells, b.cells + b.width * b.height);
    }
    static std::array<uint16_t, 8> Group(int col, int row) {
        std::array<uint16_t, 8> g{};
        for (int i = 0; i < 8; ++i) g[size_t(i)] = GetCell(uint16_t(col + i % 4), uint16_t(row + i / 4));
        return g;
    }
    static int ActiveCount() {
        return int(std::count_if(Blocks, Blocks + MAX_BLOCKS, [](const MovingBlock& b) { return b.active != 0; }));
    }
};

TEST_F(BlockTest, SpawnLiftsTheGroupAndTheSourceOutOfTheMap) {
    MapFromText(20, 10, {"#=#", "^.#"});  // the source is the 2 x 2 at its left
    PlaceBlockGroup(5, 6, 20, 10, 3, 2, 2, 6, 2);
    SpawnBlock(5, 6);
    const MovingBlock& b = Blocks[0];
    ASSERT_EQ(b.active, 1);
    EXPECT_EQ(b.x, 80);
    EXPECT_EQ(b.y, 96);
    EXPECT_EQ(b.dx, 0);
    EXPECT_EQ(b.dy, 0);
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.speed, 3);
    EXPECT_EQ(b.dir, 6);
    EXPECT_EQ(b.period, 32);
    EXPECT_EQ(b.countdown, 32);
    EXPECT_EQ(Cells(b), (std::vector<uint16_t>{4, 1, 34, 0}));
    EXPECT_EQ(Group(5, 6), (std::array<uint16_t, 8>{}));
    for (auto [c, r] : {std::pair<int, int>{20, 10}, {21, 10}, {20, 11}, {21, 11}}) EXPECT_EQ(GetCell(uint16_t(c), uint16_t(r)), 0);
    EXPECT_EQ(GetCell(22, 10), 4);  // beside the source: left alone
    EXPECT_EQ(GetCell(22, 11), 4);
}

TEST_F(BlockTest, DirectionTakesOnlyItsLowByte) {
    MapFromText(20, 10, {"#"});
    PlaceBlockGroup(5, 6, 20, 10, 1, 1, 1, 0x0302, 1);
    SpawnBlock(5, 6);
    EXPECT_EQ(Blocks[0].dir, 2);
}

TEST_F(BlockTest, ReversesAfterEveryHalfPeriod) {
    // Half-period 1, speed 2, moving right: 32 pixels right in 16 ticks, then back, for ever.
    MapFromText(20, 10, {"#"});
    PlaceBlockGroup(5, 6, 20, 10, 2, 1, 1, 2, 1);
    SpawnBlock(5, 6);
    const MovingBlock& b = Blocks[0];
    for (int t = 1; t <= 96; ++t) {
        SteerBlocks();
        const int forward = (t - 1) % 32 < 16;
        ASSERT_EQ(b.dx, forward ? 2 : -2) << "tick " << t;  // the motion of this tick, seen by every probe
        ASSERT_EQ(b.dy, 0);
        MoveBlocks();
        ASSERT_EQ(b.dx, 0);
        const int phase = t % 32;
        ASSERT_EQ(b.x, 80 + 2 * (phase <= 16 ? phase : 32 - phase)) << "tick " << t;
        ASSERT_EQ(b.y, 96);
    }
}

TEST_F(BlockTest, HalfPeriodZeroNeverReverses) {
    MapFromText(20, 10, {"#"});
    PlaceBlockGroup(5, 6, 20, 10, 1, 1, 1, 4, 0);
    SpawnBlock(5, 6);
    for (int t = 0; t < 300; ++t) Tick();
    EXPECT_EQ(Blocks[0].y, 96 + 300);
    EXPECT_EQ(Blocks[0].dir, 4);
    EXPECT_EQ(Blocks[0].countdown, -300);
}

TEST_F(BlockTest, EachDirectionMovesItsOwnWay) {
    struct Case {
        uint16_t dir, speed;
        int dx, dy;
    } cases[] = {
        {0, 1, 0, -1}, {1, 1, 1, -1}, {2, 1, 1, 0},   {3, 1, 1, 1},   {4, 1, 0, 1},
        {5, 1, -1, 1}, {6, 1, -1, 0}, {7, 1, -1, -1}, {3, 5, 5, 5},   {6, 4, -4, 0},
        {8, 3, 0, 0},  {11, 3, 0, 0}, {12, 3, 0, 0},  {255, 3, 0, 0},  // no such direction: stays put
    };
    for (const Case& c : cases) {
        MapFromText(20, 10, {"#"});
        PlaceBlockGroup(5, 6, 20, 10, c.speed, 1, 1, c.dir, 1);
        SpawnBlock(5, 6);
        const MovingBlock& b = Blocks[0];
        // 16 ticks one way, 16 back, and 3 more of the first way.
        for (int t = 1; t <= 35; ++t) {
            Tick();
            const int along = t <= 16 ? t : t <= 32 ? 32 - t : t - 32;
            ASSERT_EQ(b.x, 80 + along * c.dx) << "dir " << c.dir << " tick " << t;
            ASSERT_EQ(b.y, 96 + along * c.dy) << "dir " << c.dir << " tick " << t;
        }
        FreeBlocks();
    }
}

TEST_F(BlockTest, TooLargeABlockIsNotMade) {
    struct Case {
        uint16_t width, height;
        bool made;
    } cases[] = {{129, 1, false}, {1, 129, false}, {65535, 2, false}, {2, 65535, false},
                 {128, 1, true},  {1, 128, true},  {128, 128, true}};
    for (const Case& c : cases) {
        MapFromText(0, 20, {"#"});
        PlaceBlockGroup(5, 6, 0, 20, 1, c.width, c.height, 2, 1);
        const std::array<uint16_t, 8> group = Group(5, 6);
        SpawnBlock(5, 6);
        EXPECT_EQ(ActiveCount(), c.made ? 1 : 0) << c.width << " x " << c.height;
        if (c.made) {
            EXPECT_EQ(Group(5, 6), (std::array<uint16_t, 8>{})) << c.width << " x " << c.height;
            EXPECT_EQ(GetCell(0, 20), 0);
            EXPECT_EQ(int(Cells(Blocks[0]).size()), c.width * c.height);
        } else {
            EXPECT_EQ(Group(5, 6), group) << "the group stays as ordinary cells";
            EXPECT_EQ(GetCell(0, 20), 4) << "the source stays";
        }
        FreeBlocks();
    }
}

TEST_F(BlockTest, SourceOverlappingTheGroupReadsEmptyCells) {
    MapFromText(9, 6, {"##", "##"});  // right after the group
    PlaceBlockGroup(5, 6, 7, 6, 1, 4, 2, 2, 1);  // source starts on the group's third column
    SpawnBlock(5, 6);
    ASSERT_EQ(Blocks[0].active, 1);
    EXPECT_EQ(Cells(Blocks[0]), (std::vector<uint16_t>{0, 0, 4, 4, 0, 0, 4, 4}));
}

TEST_F(BlockTest, SourceOutsideTheMapReadsAsWall) {
    MapFromText(126, 0, {"=="});
    PlaceBlockGroup(5, 6, 126, 0, 1, 4, 1, 2, 1);
    SpawnBlock(5, 6);
    ASSERT_EQ(Blocks[0].active, 1);
    EXPECT_EQ(Cells(Blocks[0]), (std::vector<uint16_t>{1, 1, OUT_OF_MAP, OUT_OF_MAP}));
    EXPECT_EQ(GetCell(126, 0), 0);
    EXPECT_EQ(GetCell(127, 0), 0);
}

TEST_F(BlockTest, SeventeenthMarkerFindsNoRecord) {
    MapFromText(0, 100, {"################"});
    for (int i = 0; i <= MAX_BLOCKS; ++i) PlaceBlockGroup(5 * (i % 8), 3 * (i / 8), uint16_t(i % MAX_BLOCKS), 100, 1, 1, 1, 2, 1);
    const std::array<uint16_t, 8> last = Group(5 * (MAX_BLOCKS % 8), 3 * (MAX_BLOCKS / 8));
    for (int i = 0; i <= MAX_BLOCKS; ++i) SpawnBlock(5 * (i % 8), 3 * (i / 8));
    EXPECT_EQ(ActiveCount(), MAX_BLOCKS);
    EXPECT_EQ(Group(5 * (MAX_BLOCKS % 8), 3 * (MAX_BLOCKS / 8)), last);
    for (int i = 0; i < MAX_BLOCKS; ++i) EXPECT_EQ(Blocks[i].x, 16 * 5 * (i % 8)) << i;  // table order

    // A freed table takes new blocks again.
    FreeBlocks();
    EXPECT_EQ(ActiveCount(), 0);
    for (const MovingBlock& b : Blocks) EXPECT_EQ(b.cells, nullptr);
    SpawnBlock(5 * (MAX_BLOCKS % 8), 3 * (MAX_BLOCKS / 8));
    EXPECT_EQ(ActiveCount(), 1);
}

TEST_F(BlockTest, HalfSolidCellsKeepTheirHalfOnTheBlocksOwnGrid) {
    MapFromText(20, 10, {"=^[]#."});
    SetCell(26, 10, 600);  // no table entry: solid
    PlaceBlockGroup(5, 6, 20, 10, 1, 7, 1, 2, 1);
    SpawnBlock(5, 6);
    MapFromText(0, 0, {"."});  // nothing of the map's own left anywhere
    Blocks[0].x = 16 * 30 + 5;  // off the map's cell grid on both axes
    Blocks[0].y = 16 * 40 + 3;
    struct Case {
        int cell, fx, fy, solid;
    } cases[] = {
        {0, 3, 7, 0},  {0, 3, 8, 1},  {0, 15, 15, 1},  // lower half
        {1, 3, 7, 1},  {1, 3, 8, 0},  {1, 0, 0, 1},    // upper half
        {2, 7, 3, 1},  {2, 8, 3, 0},                   // left half
        {3, 7, 3, 0},  {3, 8, 3, 1},                   // right half
        {4, 0, 0, 1},  {4, 15, 15, 1},                 // solid
        {5, 8, 8, 0},                                  // empty cell of the block
        {6, 0, 0, 1},  {6, 15, 15, 1},                 // value without table entry
        {-1, 15, 8, 0}, {7, 0, 8, 0},                  // beside the block
        {0, 3, -1, 0},  {0, 3, 16, 0},                 // above and below it
    };
    for (const Case& c : cases) {
        const int x = Blocks[0].x + 16 * c.cell + c.fx;
        const int y = Blocks[0].y + c.fy;
        EXPECT_EQ(ProbeSolid(uint16_t(x), uint16_t(y)), c.solid) << "cell " << c.cell << " at " << c.fx << "," << c.fy;
    }
}

TEST_F(BlockTest, CarryComesFromTheFirstSolidBlockInTableOrder) {
    MapFromText(20, 10, {"##"});
    PlaceBlockGroup(5, 6, 20, 10, 2, 1, 1, 6, 1);  // left at 2
    PlaceBlockGroup(5, 9, 21, 10, 3, 1, 1, 4, 1);  // down at 3
    SpawnBlock(5, 6);
    SpawnBlock(5, 9);
    Blocks[1].x = Blocks[0].x = 400;
    Blocks[1].y = Blocks[0].y = 400;
    SteerBlocks();
    EXPECT_EQ(ProbeSolid(405, 405), 1);
    EXPECT_EQ(CarryX, -2.0f);
    EXPECT_EQ(CarryY, 0.0f);
    Blocks[1].x = 402;  // only the second block at (417, 405)
    EXPECT_EQ(ProbeSolid(417, 405), 1);
    EXPECT_EQ(CarryX, 0.0f);
    EXPECT_EQ(CarryY, 3.0f);
    MoveBlocks();  // after the move the blocks still hold, but carry nothing
    EXPECT_EQ(ProbeSolid(404, 405), 1);
    EXPECT_EQ(CarryX, 0.0f);
    EXPECT_EQ(CarryY, 0.0f);
}

// A block taken out and put back by hand (as a search holds blocks still) is probed again: the
// scans stop only after the highest block spawned since the table was cleared.
TEST_F(BlockTest, BlockPutBackByHandIsProbedAgain) {
    MapFromText(20, 10, {"##"});
    PlaceBlockGroup(5, 6, 20, 10, 2, 1, 1, 6, 1);
    PlaceBlockGroup(5, 9, 21, 10, 3, 1, 1, 4, 1);
    SpawnBlock(5, 6);
    SpawnBlock(5, 9);
    EXPECT_EQ(BlocksInUse, 2);
    Blocks[1].x = 600;
    Blocks[1].y = 600;
    Blocks[1].active = 0;
    EXPECT_EQ(ProbeSolid(605, 605), 0);
    Blocks[1].active = 1;
    EXPECT_EQ(ProbeSolid(605, 605), 1);
    FreeBlocks();
    ClearBlocks();
    EXPECT_EQ(BlocksInUse, 0);
}

// With the index alive the probe finds exactly what the whole scan finds, the carry of the first
// solid block in table order included: blocks overlapping off the cell grid, hanging over the map's
// edges, placed 2^20 or 2^31 pixels away (the test reads only bits 4 to 19 of the distance), and a
// block taken out by hand before the index is made.
TEST_F(BlockTest, ProbeIndexFindsWhatTheWholeScanFinds) {
    MapFromText(20, 10, {"#_", "[]", "^#.", "#"});
    PlaceBlockGroup(5, 0, 20, 10, 2, 2, 2, 2, 1);  // right at 2
    PlaceBlockGroup(5, 3, 20, 12, 3, 3, 1, 4, 1);  // down at 3
    PlaceBlockGroup(5, 6, 20, 13, 1, 1, 1, 7, 1);  // up-left at 1
    for (int row : {0, 3, 6}) SpawnBlock(5, int32_t(row));
    ASSERT_EQ(ActiveCount(), 3);
    MapFromText(0, 0, {"."});
    SteerBlocks();
    struct Case {
        int32_t x[3], y[3];
        uint8_t active[3];
        int left, top, right, bottom;  // the pixels probed
    } cases[] = {
        {{103, 110, 118}, {205, 200, 199}, {1, 1, 1}, 80, 180, 180, 250},
        {{-20, -7, 5}, {-9, 3, -16}, {1, 1, 1}, 0, 0, 60, 60},
        {{(1 << 20) + 37, INT32_MIN + 40, 30}, {50 - (1 << 20), 45, INT32_MIN + 60}, {1, 1, 1}, 0, 0, 120, 120},
        {{2028, 2008, 2030}, {2040, 2030, 2047}, {1, 1, 1}, 1980, 1980, 2048, 2048},
        {{103, 100, 110}, {205, 205, 210}, {1, 0, 1}, 80, 180, 180, 250},
    };
    struct Found {
        int32_t solid;
        float carryX, carryY;
        bool operator==(const Found& o) const { return solid == o.solid && carryX == o.carryX && carryY == o.carryY; }
    };
    const auto probeAll = [](const Case& c) {
        std::vector<Found> found;
        for (int y = c.top; y < c.bottom; ++y) {
            for (int x = c.left; x < c.right; ++x) {
                CarryX = CarryY = 0.0f;
                const int32_t solid = BlockSolidAt(x, y);
                found.push_back({solid, CarryX, CarryY});
            }
        }
        for (int32_t far : {-5, 2048, 70000}) {  // outside the map: the whole scan decides
            CarryX = CarryY = 0.0f;
            const int32_t solid = BlockSolidAt(far, c.top) + 2 * BlockSolidAt(c.left, far);
            found.push_back({solid, CarryX, CarryY});
        }
        return found;
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        for (int i = 0; i < 3; ++i) {
            Blocks[i].x = c.x[i];
            Blocks[i].y = c.y[i];
            Blocks[i].active = c.active[i];
        }
        const std::vector<Found> scanned = probeAll(c);
        ASSERT_GT(std::count_if(scanned.begin(), scanned.end(), [](const Found& f) { return f.solid == 1; }), 0) << k;
        const BlockProbeIndex index;
        const std::vector<Found> indexed = probeAll(c);
        EXPECT_TRUE(indexed == scanned) << "case " << k;
    }
    for (int i = 0; i < 3; ++i) Blocks[i].active = 1;  // the block taken out by hand is freed too
}

// A block that moves or appears while the index lives is found where it is.
TEST_F(BlockTest, ProbeIndexIsDroppedWhenBlocksMoveOrAppear) {
    MapFromText(20, 10, {"##"});
    PlaceBlockGroup(5, 0, 20, 10, 16, 1, 1, 2, 1);  // right at 16: a whole cell a tick
    PlaceBlockGroup(5, 3, 21, 10, 1, 1, 1, 4, 1);
    SpawnBlock(5, 0);
    {
        const BlockProbeIndex index;
        EXPECT_EQ(BlockSolidAt(16 * 5 + 4, 4), 1);
        SteerBlocks();
        MoveBlocks();
        EXPECT_EQ(BlockSolidAt(16 * 6 + 4, 4), 1);
        EXPECT_EQ(BlockSolidAt(16 * 5 + 4, 4), 0);
    }
    const BlockProbeIndex index;
    SpawnBlock(5, 3);
    EXPECT_EQ(BlockSolidAt(16 * 5 + 4, 16 * 3 + 4), 1);
}

// An index made inside another leaves the outer one live, unless a block moved meanwhile.
TEST_F(BlockTest, NestedProbeIndexKeepsOrDropsTheOuterOne) {
    MapFromText(20, 10, {"##"});
    PlaceBlockGroup(5, 0, 20, 10, 16, 1, 1, 2, 1);  // right at 16: a whole cell a tick
    SpawnBlock(5, 0);
    const BlockProbeIndex outer;
    { const BlockProbeIndex inner; }
    // Moved behind the index's back: a live index still finds the block where it was made.
    Blocks[0].x += 16;
    EXPECT_EQ(BlockSolidAt(16 * 6 + 4, 4), 0);
    Blocks[0].x -= 16;
    {
        const BlockProbeIndex inner;
        SteerBlocks();
        MoveBlocks();
    }
    EXPECT_EQ(BlockSolidAt(16 * 6 + 4, 4), 1);
    EXPECT_EQ(BlockSolidAt(16 * 5 + 4, 4), 0);
}

TEST_F(BlockTest, EndlessTravelWrapsInsteadOfOverflowing) {
    MapFromText(20, 10, {"#"});
    PlaceBlockGroup(5, 6, 20, 10, 65535, 1, 1, 3, 0);
    SpawnBlock(5, 6);
    const int ticks = 40000;  // 40000 x 65535 is past the 32-bit range
    for (int t = 0; t < ticks; ++t) Tick();
    EXPECT_EQ(Blocks[0].x, int32_t(uint32_t(80) + uint32_t(ticks) * 65535u));
    EXPECT_EQ(Blocks[0].y, int32_t(uint32_t(96) + uint32_t(ticks) * 65535u));
    EXPECT_EQ(ProbeSolid(100, 100), 0);  // the probe works on the wrapped position
}

using BlockDrawing = TileTest;

TEST_F(BlockDrawing, DrawsItsCellsWhereverItIs) {
    MapFromText(20, 10, {"#.=", "H^#"});
    SetCell(21, 10, 600);  // a cell whose sprite is not loaded: nothing drawn
    PlaceBlockGroup(5, 6, 20, 10, 1, 3, 2, 2, 1);
    ClearBlocks();
    SpawnBlock(5, 6);
    MapFromText(0, 0, {"."});
    const MovingBlock& b = Blocks[0];
    const std::pair<int, int> places[] = {{100, 50}, {-20, -9}, {310, 190}, {-47, 30}};
    CameraX = 30;
    CameraY = 20;
    for (const std::pair<int, int>& place : places) {
        const int sx = place.first, sy = place.second;
        Blocks[0].x = sx + CameraX;
        Blocks[0].y = sy + CameraY;
        FillRect(0, 0, 320, 200, kBackdrop);
        DrawBlocks();
        const int bad = CountMismatches([&](int x, int y) {
            const int rx = x - sx, ry = y - sy;
            if (rx < 0 || ry < 0 || rx >= 16 * b.width || ry >= 16 * b.height) return kBackdrop;
            return Expected(b.cells[(ry >> 4) * b.width + (rx >> 4)], rx & 15, ry & 15);
        });
        EXPECT_EQ(bad, 0) << "block at screen " << sx << "," << sy;
    }
    FreeBlocks();
}

}  // namespace
