// Shots: flight and drift, firing from the hero, walls before enemies, the life span, the
// ammunition and table limits, hits and drawing.
#include <cstring>

#include "actor_fixture.h"
#include "game/level.h"
#include "video/game_sprites.h"

namespace {

// Tests the shot table through ActorTest helpers. Shots are either spawned directly or fired with
// the fire key while the hero stands on a floor at row kFloorRow, then advanced with UpdateShots
// or whole ticks. The tests check position, life, ShotsLeft, sounds played and enemy hit points.
// With graphics started, they compare the drawn pixels with a direct DrawSprite.
constexpr int kFloorRow = 20;

class ShotTest : public ActorTest {
protected:
    // A floor across the map and the hero standing on it at x 168.7, facing as asked.
    static Hero& StandOnFloor(bool facingRight) {
        // The settling tick comes before x is set to 168.7, so the fraction stays in place for the
        // muzzle positions expected below.
        FillCells(0, kFloorRow, 127, kFloorRow, '#');
        SpawnHero(168, 16 * kFloorRow, facingRight);
        Tick();
        Heroes[0].x = 168.7f;
        return Heroes[0];
    }
    static void PressFire() {
        // The fire key is down for exactly one tick, so at most one shot can come of it.
        Key(DIK_LMENU, true);
        Tick();
        Key(DIK_LMENU, false);
    }
};

TEST_F(ShotTest, FliesEightPixelsATickWithASlightDriftForItsWholeLife) {
    MapFromText(0, 0, {});
    const struct {
        uint8_t heading;
        int x;
        float step;
        float driftMin, driftMax;  // y change over the life, downwards positive
    } cases[] = {{64, 60, 8.0f, -0.1f, 0.0f}, {192, 1990, -8.0f, 0.2f, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.heading));
        ClearShots();
        SpawnShot(c.x, 1000, c.heading);
        const Shot& s = Shots[0];
        EXPECT_EQ(s.life, 240);
        // Updates 1 to 239 each move exactly one step, compared as exact floats. Life 240 then
        // stands at 1, and the 240th update ends it.
        for (int tick = 1; tick < 240; ++tick) {
            const float x = s.x;
            UpdateShots();
            ASSERT_EQ(s.x - x, c.step) << "tick " << tick;
        }
        EXPECT_EQ(s.life, 1);
        EXPECT_GT(s.y - 1000.0f, c.driftMin);
        EXPECT_LT(s.y - 1000.0f, c.driftMax);
        UpdateShots();
        EXPECT_EQ(s.life, 0);  // 240 ticks, 1920 pixels
    }
}

TEST_F(ShotTest, FiredFromTheMuzzleAndGoneAtOnceWhenPointBlankIntoAWall) {
    const struct {
        bool right;
        int wallCol;  // -1: none
        float x;      // after the firing tick
        uint8_t heading;
    } cases[] = {{true, -1, 170 + 8, 64}, {false, -1, 166 - 8, 192}, {true, 11, 0, 64}, {false, 9, 0, 192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "right " << c.right << " wall " << c.wallCol);
        MapFromText(0, 0, {});
        if (c.wallCol >= 0) FillCells(c.wallCol, 0, c.wallCol, kFloorRow - 1, '#');
        ClearShots();
        ShotsLeft = 20;
        const Hero& h = StandOnFloor(c.right);
        const int fired = Played(SfxFire);
        // The muzzle is 8 pixels above the hero's y, truncated to an int before the comparison.
        const int muzzleY = static_cast<int>(h.y - 8.0f);
        PressFire();
        EXPECT_EQ(ShotsLeft, 19);
        EXPECT_EQ(Played(SfxFire) - fired, 1);
        EXPECT_EQ(LiveShots(), c.wallCol < 0 ? 1 : 0);
        if (c.wallCol >= 0) continue;
        EXPECT_EQ(Shots[0].x, c.x);
        EXPECT_NEAR(Shots[0].y, static_cast<float>(muzzleY), 0.01f);
        EXPECT_EQ(Shots[0].heading, c.heading);
    }
}

TEST_F(ShotTest, WallStopsTheShotBeforeAnEnemyInsideIt) {
    for (bool wall : {true, false}) {
        SCOPED_TRACE(wall);
        MapFromText(0, 0, {});
        if (wall) FillCells(30, 60, 30, 63, '#');  // x 480 to 495
        ClearShots();
        ClearEnemies();
        SpawnEnemy(500, 1000, 3, ENEMY_LEFT);  // a crawler: hit within 18
        SpawnShot(404, 1000, 64);              // reaches x 484 on its tenth tick
        for (int i = 0; i < 10; ++i) UpdateShots();
        EXPECT_EQ(LiveShots(), 0);
        // With the wall in the way, the crawler keeps its 1 hit point and no squash sound plays;
        // without the wall, the hit takes its last point.
        EXPECT_EQ(Enemies[0].hitPoints, wall ? 1 : 0);
        EXPECT_EQ(Played(SfxMash2), wall ? 0 : 1);
    }
}

TEST_F(ShotTest, HitsOnTheTickItWouldHaveExpired) {
    MapFromText(0, 0, {});
    // The shot covers 1920 pixels in its life. At distance 1937 the gap on the last update is 17,
    // which hits; at 1938 it is 18, which misses. So a hit is still checked on the update that
    // ends the shot.
    for (int distance : {1920 + 17, 1920 + 18}) {
        SCOPED_TRACE(distance);
        ClearShots();
        ClearEnemies();
        SpawnEnemy(50 + distance, 1000, 3, ENEMY_LEFT);
        SpawnShot(50, 1000, 64);
        for (int i = 0; i < 239; ++i) UpdateShots();
        ASSERT_EQ(Shots[0].life, 1);
        ASSERT_EQ(Enemies[0].hitPoints, 1);
        UpdateShots();
        EXPECT_EQ(Shots[0].life, 0);
        EXPECT_EQ(Enemies[0].hitPoints, distance == 1920 + 17 ? 0 : 1);
    }
}

TEST_F(ShotTest, OneShotHitsOneEnemyTheFirstInTableOrder) {
    MapFromText(0, 0, {});
    SpawnEnemy(500, 1000, 2, ENEMY_LEFT);
    SpawnEnemy(500, 1000, 2, ENEMY_LEFT);
    SpawnShot(470, 1000, 64);
    UpdateShots();
    EXPECT_EQ(LiveShots(), 0);
    // Both walkers stand at the same spot. Only the first in table order loses a point, of 10, and
    // flashes for 3 ticks, and the shot is spent.
    EXPECT_EQ(Enemies[0].hitPoints, 9);
    EXPECT_EQ(Enemies[0].flashTicks, 3);
    EXPECT_EQ(Enemies[1].hitPoints, 10);
    EXPECT_EQ(Enemies[1].flashTicks, 0);
}

TEST_F(ShotTest, NoAmmunitionNoShotAndNoSound) {
    MapFromText(0, 0, {});
    StandOnFloor(true);
    ShotsLeft = 0;
    PressFire();
    EXPECT_EQ(ShotsLeft, 0);
    EXPECT_EQ(LiveShots(), 0);
    EXPECT_EQ(Played(SfxFire), 0);
}

TEST_F(ShotTest, FullTableStillSpendsTheShotAndPlaysTheSound) {
    MapFromText(0, 0, {});
    Hero& h = StandOnFloor(true);
    // Every slot is filled with shots away from the hero. The table is copied so the comparison
    // can show that firing wrote into no slot.
    for (int i = 0; i < MAX_SHOTS; ++i) SpawnShot(1000, 100 + 10 * i, 128);
    Shot before[MAX_SHOTS];
    std::memcpy(before, Shots, sizeof before);
    Key(DIK_LMENU, true);
    // Controls are read and HeroFire is called directly, without a Tick, so the shots in the full
    // table do not move before the comparison.
    ReadHeroControls();
    HeroFire(h);
    EXPECT_EQ(ShotsLeft, 19);
    EXPECT_EQ(Played(SfxFire), 1);
    EXPECT_EQ(std::memcmp(before, Shots, sizeof before), 0);
}

class ShotDrawingTest : public ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        StartGraphics();
    }
};

TEST_F(ShotDrawingTest, PictureFacesTheWayOfFlightOnlyWhenFlyingRight) {
    const struct {
        uint8_t heading;
        bool mirrored;
    } cases[] = {{64, true}, {192, false}, {65, false}, {0, false}};
    CameraX = 100;
    CameraY = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.heading));
        ClearShots();
        SpawnShot(0, 0, c.heading);
        Shots[0].x = 250.9f;
        Shots[0].y = 1000.5f;
        const Sprite* s = c.mirrored ? &MirroredSprites[GameSprite::Shot - GameSprite::FirstMirrored]
                                     : &SheetSprites[GameSprite::Shot];
        // The expected pixels come from drawing the chosen sprite at the shot's truncated
        // position, minus the camera and minus 5: 250 and 1000 from 250.9 and 1000.5.
        const std::vector<uint8_t> expected = Drawn([&] { DrawSprite(s, 250 - 100 - 5, 1000 - 900 - 5); });
        // A blank expected picture would let the comparison pass without drawing anything, so it
        // must hold some pixels.
        ASSERT_NE(expected, std::vector<uint8_t>(320 * 200, 0));
        EXPECT_EQ(Drawn([] { DrawShots(); }), expected);
    }
}

}  // namespace
