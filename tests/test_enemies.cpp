// Enemies: contact with the hero, hit circles, hits and kills, the flyer's height-following,
// walkers and crawlers at walls and ledges, the animation and the drawing.
#include <algorithm>
#include <cstring>

#include "actor_fixture.h"
#include "game/level.h"
#include "video/game_sprites.h"

namespace {

// Truncates toward zero, to compare float positions with whole pixels.
int Trunc(float v) { return static_cast<int>(v); }

class EnemyTest : public ActorTest {
protected:
    // Spawns at the origin, then sets fractional positions by hand. It returns record 0, so
    // callers clear the table first for that to be the new enemy.
    static Enemy& SpawnOne(float x, float y, uint8_t type, uint8_t heading) {
        SpawnEnemy(0, 0, type, heading);
        Enemy& e = Enemies[0];
        e.x = x;
        e.y = y;
        return e;
    }
};

// Without grace, one life goes, grace becomes 300 and Awww plays. With grace, nothing changes.
// With no spare life, the hero dies and Ono plays. At distance 14 the crawler is just out of
// reach.
TEST_F(EnemyTest, ContactHurtsOnlyAnUnprotectedHeroAndNeverTheEnemy) {
    const struct {
        int32_t grace, lives;
        float distance;
        int32_t livesAfter, graceAfter;
        int awww, ono;
        bool dead;
    } cases[] = {
        {0, 2, 0.0f, 1, 300, 1, 0, false},   // hurt, protected again
        {120, 2, 0.0f, 2, 120, 0, 0, false},  // protected: nothing
        {0, 0, 13.0f, 0, 0, 0, 1, true},      // no spare life: dead
        {0, 2, 14.0f, 2, 0, 0, 0, false},     // crawler reach is 8 + 6: just out
    };
    MapFromText(0, 0, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "grace " << c.grace << " lives " << c.lives);
        ClearEnemies();
        SpawnHero(500, 500, true);
        Hero& h = Heroes[0];
        h.graceTicks = c.grace;
        LivesLeft = c.lives;
        // The distance is truncated to whole pixels.
        SpawnEnemy(500 + static_cast<int>(c.distance), 500, 3, ENEMY_LEFT);
        const int awww = Played(SfxAwww);
        const int ono = Played(SfxOno);
        Enemy before;
        // The snapshot is compared byte for byte, so any write to the enemy record, padding
        // included, fails the test.
        std::memcpy(&before, &Enemies[0], sizeof before);
        HeroEnemyContact(h);
        EXPECT_EQ(LivesLeft, c.livesAfter);
        EXPECT_EQ(h.graceTicks, c.graceAfter);
        EXPECT_EQ(Played(SfxAwww) - awww, c.awww);
        EXPECT_EQ(Played(SfxOno) - ono, c.ono);
        EXPECT_EQ((h.controls & HERO_DEAD) != 0, c.dead);
        EXPECT_EQ(h.x, 500.0f);  // not pushed away
        EXPECT_EQ(std::memcmp(&before, &Enemies[0], sizeof before), 0);
    }
}

// Lives drop at ticks 300, 600 and 900: tick 299 expects 3 and tick 300 expects 2. The sound plays
// once per hurt, three times in all.
TEST_F(EnemyTest, TouchingHurtsOncePerProtectionTime) {
    MapFromText(0, 20, {"################################"});
    SpawnHero(200, 320, true);
    SpawnEnemy(200, 320, 3, ENEMY_LEFT);
    LivesLeft = 3;
    // The update, not the enemies': the crawler stays on the hero.
    for (int tick = 1; tick <= 900; ++tick) {
        ReadHeroControls();
        UpdateHeroes();
        const int expected = 3 - tick / 300;
        ASSERT_EQ(LivesLeft, expected) << "tick " << tick;
    }
    EXPECT_EQ(Played(SfxAwww), 3);
}

// Reach is the radius plus the type's term. For type 0 with radius 8 the reach is 19, so 1018 hits
// and 1019 misses, and the same holds vertically.
TEST_F(EnemyTest, HitCircleGrowsWithTheBodyAndTruncatesTowardZero) {
    const int terms[ENEMY_TYPE_COUNT] = {11, 15, 17, 6, 6, 6};
    for (uint8_t type = 0; type < ENEMY_TYPE_COUNT; ++type) {
        for (int r : {8, 12}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " radius " << r);
            const int reach = r + terms[type];
            ClearEnemies();
            SpawnOne(1000.0f, 1000.0f, type, ENEMY_LEFT);
            EXPECT_EQ(FindEnemy(1000 + reach - 1, 1000, r), 0);
            EXPECT_EQ(FindEnemy(1000 + reach, 1000, r), -1);
            EXPECT_EQ(FindEnemy(1000, 1000 - reach, r), -1);
            // reach - 0.5 away on the negative side truncates to reach - 1: inside.
            Enemies[0].x = 1000.5f;
            EXPECT_EQ(FindEnemy(1000 + reach, 1000, r), 0);
        }
    }
}

// The lowest live index wins. Zero hit points frees a record, and the next spawn reuses index 0
// with type 5's single hit point.
TEST_F(EnemyTest, FirstLiveEnemyInTableOrderIsFound) {
    SpawnEnemy(100, 100, 3, ENEMY_LEFT);
    SpawnEnemy(100, 100, 3, ENEMY_LEFT);
    SpawnEnemy(100, 100, 3, ENEMY_LEFT);
    EXPECT_EQ(FindEnemy(100, 100, 8), 0);
    Enemies[0].hitPoints = 0;
    EXPECT_EQ(FindEnemy(100, 100, 8), 1);
    SpawnEnemy(100, 100, 5, ENEMY_LEFT);  // takes the freed first record
    EXPECT_EQ(Enemies[0].type, 5);
    EXPECT_EQ(Enemies[0].hitPoints, 1);
}

// The scans stop after the highest record ever spawned since the table was cleared: a record
// killed and then put back by hand (a saved world restored) is still found and still moves.
TEST_F(EnemyTest, RecordPutBackAfterItsKillIsStillScanned) {
    MapFromText(0, 0, {});
    for (int i = 0; i < 3; ++i) SpawnEnemy(100 + 300 * i, 100, 0, ENEMY_RIGHT);
    // Counts the highest record spawned, not the live ones.
    EXPECT_EQ(EnemiesInUse, 3);
    const Enemy saved = Enemies[2];
    Enemies[2].hitPoints = 0;
    EXPECT_EQ(FindEnemy(700, 100, 8), -1);
    Enemies[2] = saved;
    EXPECT_EQ(FindEnemy(700, 100, 8), 2);
    // The restored enemy, heading right, moves on during the update.
    UpdateEnemies();
    EXPECT_GT(Enemies[2].x, 700.0f);
    // Clearing resets the count to zero, so not even the restored record is found.
    ClearEnemies();
    EXPECT_EQ(EnemiesInUse, 0);
    EXPECT_EQ(FindEnemy(700, 100, 8), -1);
}

// Every hit sets three flash ticks. For types 0 to 2 the killing hit plays Mash1 and every earlier
// hit plays Mash2; for example, type 2 with 10 hit points gives 9 Mash2 and 1 Mash1. The smaller
// types play Mash2 on every hit.
TEST_F(EnemyTest, KillSoundDependsOnTheType) {
    for (uint8_t type = 0; type < ENEMY_TYPE_COUNT; ++type) {
        SCOPED_TRACE(int(type));
        ClearEnemies();
        SpawnEnemy(100, 100, type, ENEMY_LEFT);
        const int hits = EnemyTypes[type].hitPoints;
        const int mash1 = Played(SfxMash1);
        const int mash2 = Played(SfxMash2);
        for (int i = 0; i < hits; ++i) {
            EXPECT_NE(Enemies[0].hitPoints, 0);
            HitEnemy(0);
            EXPECT_EQ(Enemies[0].flashTicks, 3);
        }
        EXPECT_EQ(Enemies[0].hitPoints, 0);
        const bool small = type >= 3;
        EXPECT_EQ(Played(SfxMash1) - mash1, small ? 0 : 1);
        EXPECT_EQ(Played(SfxMash2) - mash2, hits - 1 + (small ? 1 : 0));
    }
    EXPECT_EQ(EnemyTypes[1].hitPoints, 5);
    EXPECT_EQ(EnemyTypes[2].hitPoints, 10);
}

// Vertical movement is one pixel per tick, and only when the target is nearer than 200 and more
// than 2 pixels away. (120, 160) is exactly 200 away, so the flyer holds still; (120, 159) is
// about 199.2, so it moves. Horizontally it always drifts 0.5 left.
TEST_F(EnemyTest, FlyerFollowsTheHeroHeightWithin200Pixels) {
    MapFromText(0, 0, {});
    Heroes[0].x = 1000.0f;
    Heroes[0].y = 1015.0f;  // the flyer aims at 15 above the feet: (1000, 1000)
    const struct {
        int dx, dy;  // from the flyer to that point
        float moved;
    } cases[] = {{0, 200, 0.0f},   {0, 199, 1.0f},   {0, -200, 0.0f}, {0, -199, -1.0f},
                 {120, 160, 0.0f}, {120, 159, 1.0f}, {0, 3, 1.0f},    {0, 2, 0.0f},
                 {0, -2, 0.0f},    {0, -3, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        ClearEnemies();
        Enemy& e = SpawnOne(1000.0f - c.dx, 1000.0f - c.dy, 0, ENEMY_LEFT);
        const float y = e.y;
        UpdateEnemies();
        EXPECT_EQ(e.y - y, c.moved);
        EXPECT_EQ(e.x, 1000.0f - c.dx - 0.5f);
    }
}

TEST_F(EnemyTest, FlyerStopsFivePixelsShortOfSolidCells) {
    MapFromText(0, 60, {});
    // Cell row 60 covers y 960 to 975. The flyer rests at 980, five below the ceiling; the floor's
    // top is 1120, so it rests at 1115 below that. A hundred ticks cover the distance from 1050.
    FillCells(0, 60, 127, 60, '#');  // ceiling: bottom row 975
    FillCells(0, 70, 127, 70, '#');  // floor: top row 1120
    const struct {
        float heroY;
        float rest;
    } cases[] = {{1215.0f, 1115.0f}, {915.0f, 980.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heroY);
        ClearEnemies();
        Heroes[0].x = 1000.0f;
        Heroes[0].y = c.heroY;
        Enemy& e = SpawnOne(1000.0f, 1050.0f, 0, ENEMY_LEFT);
        for (int i = 0; i < 100; ++i) UpdateEnemies();
        EXPECT_EQ(e.y, c.rest);
    }
}

TEST_F(EnemyTest, WalkersAndCrawlersTurnAtWalls) {
    // Walls of columns 20 and 40 around a floor at row 30.
    MapFromText(0, 0, {});
    FillCells(0, 30, 127, 30, '#');
    FillCells(20, 0, 20, 29, '#');
    FillCells(40, 0, 40, 29, '#');
    const struct {
        uint8_t type, heading;
        float closest;  // x where it turns: its turn point just inside the wall
    } cases[] = {{1, ENEMY_LEFT, 336 + 12}, {2, ENEMY_RIGHT, 640 - 13}, {3, ENEMY_LEFT, 336 + 5},
                 {5, ENEMY_RIGHT, 640 - 6}};
    // Column 20 covers x 320 to 335 and column 40 starts at 640. Each type turns with its turn
    // point just inside the wall, so its closest x is the wall edge plus or minus that type's
    // offset. Thirty ticks later it is 28 pixels back.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        ClearEnemies();
        Enemy& e = SpawnOne(488.0f, 480.0f, c.type, c.heading);
        float closest = e.x;
        int ticks = 0;
        while (e.dir == c.heading && ticks < 400) {
            UpdateEnemies();
            ++ticks;
            closest = c.heading == ENEMY_LEFT ? std::min(closest, e.x) : std::max(closest, e.x);
        }
        ASSERT_NE(e.dir, c.heading);
        for (int i = 0; i < 30; ++i) {
            UpdateEnemies();
            closest = c.heading == ENEMY_LEFT ? std::min(closest, e.x) : std::max(closest, e.x);
        }
        EXPECT_EQ(closest, c.closest);
        EXPECT_EQ(e.x, c.closest + (c.heading == ENEMY_LEFT ? 28.0f : -28.0f));  // walking back
        EXPECT_EQ(Trunc(e.y), 480);                                             // on the floor
    }
}

TEST_F(EnemyTest, WalkersWalkOffLedgesAndFallAtUpTo9Point5) {
    MapFromText(0, 0, {});
    // Cells 0 to 30 end at x 495. Both types keep heading right off the edge, fall no faster than
    // 9.5, and land on the lower floor's top at 1920.
    FillCells(0, 30, 30, 30, '#');     // upper floor ending at x 495
    FillCells(0, 120, 127, 120, '#');  // lower floor, top row 1920
    for (uint8_t type : {2, 4}) {
        SCOPED_TRACE(int(type));
        ClearEnemies();
        Enemy& e = SpawnOne(450.0f, 480.0f, type, ENEMY_RIGHT);
        float fastest = 0.0f;
        int ticks = 0;
        while (e.y < 1900.0f && ticks < 400) {
            UpdateEnemies();
            ++ticks;
            fastest = std::max(fastest, e.vy);
        }
        EXPECT_EQ(e.dir, ENEMY_RIGHT);  // no look for the edge
        EXPECT_GT(e.x, 600.0f);
        EXPECT_GT(fastest, 9.49f);
        EXPECT_LE(fastest, 9.5f);
        for (int i = 0; i < 10; ++i) UpdateEnemies();
        EXPECT_EQ(Trunc(e.y), 1920);  // landed on the lower floor
    }
}

TEST_F(EnemyTest, AnimationStepsOnceBeforeTheFirstDrawAndWraps) {
    for (uint8_t type : {0, 2}) {
        ClearEnemies();
        SpawnEnemy(100, 100, type, ENEMY_LEFT);
        // After k updates the step is k mod 24, so it has already moved on before the first draw
        // and wraps from 23 to 0.
        for (int k = 1; k <= 48; ++k) {
            UpdateEnemies();
            ASSERT_EQ(Enemies[0].animStep, k % 24) << "type " << int(type) << " tick " << k;
        }
    }
    EXPECT_EQ(EnemyTypes[0].frames[4], '1');
    EXPECT_EQ(EnemyTypes[2].frames[8], '1');
}

class EnemyDrawingTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        // Loads the sheet and mirror sprites that the drawing reads.
        StartGraphics();
    }
};

TEST_F(EnemyDrawingTest, PictureAndPlaceFollowTheTypeTableAndHeading) {
    const struct {
        uint8_t type;
        float x, y;
        uint8_t dir, animStep;
        int32_t cameraX, cameraY;
        int sprite;  // sheet sprite; its mirror image when heading right
        int left, top;
    } cases[] = {
        {2, 200.7f, 150.2f, ENEMY_LEFT, 8, 100, 50, 406, 78, 81},
        {2, 200.7f, 150.2f, ENEMY_RIGHT, 8, 100, 50, 406, 78, 81},
        {1, 100.5f, 120.9f, ENEMY_LEFT, 23, 0, 0, 410, 85, 92},
        {0, 50.2f, 60.6f, ENEMY_RIGHT, 12, 0, 0, 404, 38, 50},
        {3, 30.0f, 40.0f, ENEMY_LEFT, 4, 0, 0, 412, 22, 34},
        {4, 5.5f, 40.0f, ENEMY_LEFT, 0, 0, 0, 415, -2, 34},  // trunc(-2.5) is -2
        {5, 300.0f, 100.0f, ENEMY_RIGHT, 8, 0, 0, 421, 292, 94},
    };
    // Each case is drawn directly with DrawSprite at its expected corner and compared with
    // DrawEnemies. Heading right uses the mirror image indexed from FirstMirrored. The ASSERT_NE
    // rules out a blank page matching a blank page.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " dir " << int(c.dir));
        ClearEnemies();
        Enemy& e = SpawnOne(c.x, c.y, c.type, c.dir);
        e.animStep = c.animStep;
        CameraX = c.cameraX;
        CameraY = c.cameraY;
        const Sprite* s = c.dir == ENEMY_LEFT ? &SheetSprites[c.sprite]
                                              : &MirroredSprites[c.sprite - GameSprite::FirstMirrored];
        const std::vector<uint8_t> expected = Drawn([&] { DrawSprite(s, c.left, c.top); });
        ASSERT_NE(expected, std::vector<uint8_t>(320 * 200, 0));
        EXPECT_EQ(Drawn([] { DrawEnemies(); }), expected);
    }
}

TEST_F(EnemyDrawingTest, BigWalkerTakesTenHitsFlashingWhiteThenBursts) {
    MapFromText(0, 10, {"##########################"});
    SpawnEnemy(200, 160, 2, ENEMY_LEFT);
    const Enemy& e = Enemies[0];
    CameraY = 60;
    std::vector<uint8_t> lastPage;
    // Each of the first nine hits leaves the walker all white for three ticks, then normal on the
    // fourth. The tenth removes it at once, so lastPage is taken just before that hit.
    for (int hit = 1; hit <= 10; ++hit) {
        SCOPED_TRACE(hit);
        for (int tick = 0; tick < 4; ++tick) {
            UpdateEnemies();
            if (tick == 0 && hit == 10) lastPage = Drawn([] { DrawEnemies(); });
            if (tick == 0) HitEnemy(0);  // the shots' update comes after the enemies'
            const std::vector<uint8_t> page = Drawn([] { DrawEnemies(); });
            if (hit == 10) {
                EXPECT_EQ(page, std::vector<uint8_t>(320 * 200, 0));  // gone at once
                break;
            }
            EXPECT_EQ(AllWhite(page), tick < 3) << "tick " << tick;
        }
        EXPECT_EQ(Played(SfxMash2), std::min(hit, 9));
        EXPECT_EQ(Played(SfxMash1), hit == 10 ? 1 : 0);
    }
    EXPECT_EQ(e.hitPoints, 0);

    // The burst is the last picture centred on its top-left corner: every pixel moved up and
    // left by half the picture's size.
    const Sprite& picture = SheetSprites[EnemyTypes[2].firstSprite + EnemyTypes[2].frames[e.animStep] - '0'];
    // Half the picture's size, rounded up: a width of 23 gives 12.
    const int shiftX = (picture.width + 1) / 2;
    const int shiftY = (picture.height + 1) / 2;
    // Each opaque pixel of the last picture becomes one live particle.
    const int shown = static_cast<int>(std::count_if(lastPage.begin(), lastPage.end(), [](uint8_t p) { return p != 0; }));
    EXPECT_GT(shown, 100);
    EXPECT_EQ(LiveParticles(), shown);
    for (const Particle& p : Particles) {
        if (p.life == 0) continue;
        // The particle's coordinates carry 10 fraction bits. The whole pixel, moved to screen
        // space and shifted back by half the picture, must land on a pixel of its own colour.
        const int sx = (p.x >> 10) - CameraX + shiftX;
        const int sy = (p.y >> 10) - CameraY + shiftY;
        ASSERT_TRUE(sx >= 0 && sx < 320 && sy >= 0 && sy < 200);
        ASSERT_EQ(lastPage[sy * 320 + sx], p.colour);
    }
}

}  // namespace
