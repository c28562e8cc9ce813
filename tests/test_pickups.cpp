// Pick-ups: the table, the hero's reach test and the spinning pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/pickups.h"
#include "game/state.h"
#include "video/derived.h"
#include "video_fixture.h"

namespace {

class GoldTest : public ::testing::Test {
protected:
    void SetUp() override { ClearGold(); }
};

TEST_F(GoldTest, SpawnTakesTheFirstFreeRecordUntilTheTableIsFull) {
    for (int i = 0; i < MAX_GOLD; ++i) ASSERT_TRUE(SpawnGold(16 * i, 8, GOLD_COIN));
    EXPECT_FALSE(SpawnGold(5, 5, GOLD_LIFE));
    for (const GoldPiece& g : Gold) EXPECT_NE(g.kind, GOLD_LIFE);
    Gold[40].kind = GOLD_FREE;
    Gold[90].kind = GOLD_FREE;
    EXPECT_TRUE(SpawnGold(5, 6, GOLD_AMMO));
    EXPECT_EQ(Gold[40].x, 5);
    EXPECT_EQ(Gold[40].y, 6);
    EXPECT_EQ(Gold[40].kind, GOLD_AMMO);
    EXPECT_EQ(Gold[90].kind, GOLD_FREE);
}

TEST_F(GoldTest, ReachIsAStrictCircle) {
    SpawnGold(200, 300, GOLD_COIN);
    struct Case {
        int dx, dy, r, found;
    } cases[] = {
        {12, 0, 4, -1}, {11, 0, 4, 0}, {0, -12, 4, -1}, {0, 11, 4, 0}, {-12, 0, 4, -1},
        {8, 8, 4, 0},   {9, 8, 4, -1},  // 128 and 145 against 144
        {7, 0, 0, 0},   {8, 0, 0, -1},  {0, 0, 0, 0},   {19, 0, 12, 0}, {20, 0, 12, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindGold(200 + c.dx, 300 + c.dy, c.r), c.found) << c.dx << "," << c.dy << " r " << c.r;
    Gold[0].kind = GOLD_FREE;
    EXPECT_EQ(FindGold(200, 300, 4), -1);
}

TEST_F(GoldTest, OverlappingPiecesAreFoundOneAtATimeInTableOrder) {
    SpawnGold(500, 500, GOLD_COIN);  // far away
    SpawnGold(100, 100, GOLD_AMMO);
    SpawnGold(900, 900, GOLD_COIN);
    SpawnGold(104, 98, GOLD_COIN);
    Gold[2].kind = GOLD_FREE;
    // Two test points at the same place, as a hero's feet and head over a stack of pieces:
    // each takes one, the first in the table first.
    const int first = FindGold(102, 100, 4);
    ASSERT_EQ(first, 1);
    Gold[first].kind = GOLD_FREE;
    const int second = FindGold(102, 100, 4);
    ASSERT_EQ(second, 3);
    Gold[second].kind = GOLD_FREE;
    EXPECT_EQ(FindGold(102, 100, 4), -1);
}

// FindGold files the records by place; whatever the places, the answer must be the plain scan's:
// the lowest live record within reach.
TEST_F(GoldTest, FindGoldAnswersAsThePlainScanAnywhere) {
    auto plainScan = [](int32_t px, int32_t py, int32_t r) {
        const int64_t reach = static_cast<int64_t>(r) + 8;
        for (int32_t i = 0; i < MAX_GOLD; ++i) {
            const int64_t dx = static_cast<int64_t>(Gold[i].x) - px, dy = static_cast<int64_t>(Gold[i].y) - py;
            if (Gold[i].kind != GOLD_FREE && dx * dx + dy * dy < reach * reach) return i;
        }
        return -1;
    };
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % n);
    };
    // Clusters across the borders of 32-pixel squares and the map's edges, and a few far off it.
    // Far enough to leave every square, near enough that squared distances stay within 64 bits.
    const int32_t far[4][2] = {{-5, 40}, {2047, 2048}, {-1000000000, 7}, {1000000000, -1000000000}};
    for (int i = 0; i < 200; ++i) {
        if (i < 4) {
            ASSERT_TRUE(SpawnGold(far[i][0], far[i][1], GOLD_LIFE));
        } else {
            const int32_t base = 32 * next(64);
            ASSERT_TRUE(SpawnGold(base - 12 + next(24), 2016 - 32 * (i % 3) + next(40), uint8_t(1 + i % 3)));
        }
    }
    for (int i = 0; i < 60; ++i) Gold[next(200)].kind = GOLD_FREE;
    for (int q = 0; q < 20000; ++q) {
        int32_t px = next(2200) - 76, py = 1900 + next(200);
        const int32_t radii[] = {4, 0, -8, -30, 13, 40, 2000};
        const int32_t r = radii[q % 7];
        if (q % 50 == 0) px = far[q / 50 % 4][0], py = far[q / 50 % 4][1];
        ASSERT_EQ(FindGold(px, py, r), plainScan(px, py, r)) << px << "," << py << " r " << r;
        // Taking a piece, as the hero does, between searches.
        if (q % 97 == 0) {
            const int32_t taken = FindGold(px, py, 40);
            if (taken >= 0) Gold[taken].kind = GOLD_FREE;
        }
    }
    // A piece put back by hand (a saved table restored) is found again; a new spawn is filed.
    const int32_t some = FindGold(Gold[10].x, Gold[10].y, 4) >= 0 ? 10 : 11;
    Gold[some].kind = GOLD_COIN;
    EXPECT_EQ(FindGold(Gold[some].x, Gold[some].y, -8), plainScan(Gold[some].x, Gold[some].y, -8));
    ASSERT_TRUE(SpawnGold(1000, 1000, GOLD_AMMO));
    EXPECT_EQ(FindGold(1001, 1001, 4), plainScan(1001, 1001, 4));
    EXPECT_NE(FindGold(1001, 1001, 4), -1);
}

TEST_F(GoldTest, ClearingForgetsEveryPieceAndItsPlace) {
    ASSERT_TRUE(SpawnGold(100, 100, GOLD_COIN));
    ASSERT_EQ(FindGold(100, 100, 4), 0);
    EXPECT_EQ(GoldInUse, 1);
    ClearGold();
    EXPECT_EQ(GoldInUse, 0);
    EXPECT_EQ(FindGold(100, 100, 4), -1);
    ASSERT_TRUE(SpawnGold(600, 700, GOLD_COIN));
    EXPECT_EQ(FindGold(100, 100, 4), -1);
    EXPECT_EQ(FindGold(600, 700, 4), 0);
}

class GoldDrawing : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ClearGold();
        std::memcpy(savedPhases_, SpinPhaseTable, sizeof savedPhases_);
        // Picture p of each run is filled with its run's base colour plus p.
        for (int p = 0; p < 16; ++p) {
            MakeSprite(&CoinSpin[p], 20, 20, SPRITE_COLOURKEY, [p](int, int) { return 10 + p; });
            MakeSprite(&AmmoSpin[p], 20, 20, SPRITE_COLOURKEY, [p](int, int) { return 40 + p; });
            MakeSprite(&LifeSpin[p], 20, 20, SPRITE_COLOURKEY, [p](int, int) { return 70 + p; });
        }
    }
    void TearDown() override {
        for (int p = 0; p < 16; ++p) {
            DestroySprite(&CoinSpin[p]);
            DestroySprite(&AmmoSpin[p]);
            DestroySprite(&LifeSpin[p]);
        }
        std::memcpy(SpinPhaseTable, savedPhases_, sizeof savedPhases_);
        FrameCounter = 0;
        CameraX = CameraY = 0;
        VideoTest::TearDown();
    }
    uint8_t savedPhases_[256];
};

TEST_F(GoldDrawing, EachPieceSpinsFromThePhaseOfItsCell) {
    for (int i = 0; i < 256; ++i) SpinPhaseTable[i] = uint8_t(i * 5 + 1);
    SpinPhaseTable[5 * 16 + 3] = 9;  // row mod 16 = 5, column mod 16 = 3
    struct Case {
        uint8_t kind;
        int col, row;
        int32_t frame;
        int colour;
    } cases[] = {
        {GOLD_COIN, 3, 5, 13, 10 + 15},    // (9 + 13 / 2) & 15
        {GOLD_COIN, 3, 5, 14, 10 + 0},     // (9 + 7) & 15
        {GOLD_COIN, 3, 5, 15, 10 + 0},     // a picture lasts two ticks
        {GOLD_COIN, 19, 5, 13, 10 + 15},   // 16 columns further: in step
        {GOLD_COIN, 3, 21, 13, 10 + 15},   // 16 rows further: in step
        {GOLD_COIN, 115, 117, 13, 10 + 15},
        {GOLD_COIN, 4, 5, 13, 10 + ((5 * 84 + 1 + 6) & 15)},  // the next column: its own phase
        {GOLD_COIN, 3, 6, 0, 10 + ((5 * 99 + 1) & 15)},
        {GOLD_AMMO, 3, 5, 13, 40 + 15},
        {GOLD_LIFE, 3, 5, 14, 70 + 0},
    };
    for (const Case& c : cases) {
        ClearGold();
        const int x = 16 * c.col + 8, y = 16 * c.row + 8;
        SpawnGold(x, y, c.kind);
        FrameCounter = c.frame;
        CameraX = x - 100;  // the piece's centre at screen (100, 60)
        CameraY = y - 60;
        FillRect(0, 0, 320, 200, 0);
        DrawGold();
        const std::string where = std::to_string(c.col) + "," + std::to_string(c.row) + " tick " + std::to_string(c.frame);
        EXPECT_EQ(BackPixel(100, 60), c.colour) << where;
        // The 20 x 20 picture is centred: columns 90 to 109, rows 50 to 69.
        EXPECT_EQ(CountColour(0, 0, 320, 200, uint8_t(c.colour)), 400) << where;
        EXPECT_EQ(BackPixel(90, 50), c.colour) << where;
        EXPECT_EQ(BackPixel(109, 69), c.colour) << where;
    }
}

TEST_F(GoldDrawing, FreeRecordsDrawNothing) {
    SpawnGold(100, 100, GOLD_COIN);
    SpawnGold(150, 100, GOLD_LIFE);
    Gold[0].kind = GOLD_FREE;
    FillRect(0, 0, 320, 200, 0);
    DrawGold();
    EXPECT_EQ(CountColour(0, 0, 320, 200, 0), 64000 - 400);
    EXPECT_EQ(CountColour(0, 0, 100, 200, 0), 100 * 200);
}

}  // namespace
