// The hero: running, jumping, ledge grace, landing sound, ladders, riding blocks, controls,
// pick-ups, the white blinking and the burst on death.
#include <algorithm>
#include <cmath>

#include "actor_fixture.h"
#include "game/level.h"
#include "video/game_sprites.h"

namespace {

constexpr int kFloorRow = 20;
constexpr int kFloorTop = 16 * kFloorRow;  // top pixel row of the floor
constexpr int kLadderCol = 10;

int Trunc(float v) { return static_cast<int>(v); }

class HeroTest : public ActorTest {
protected:
    // An empty map with a floor across it and the hero standing on it at `col`, settled.
    static Hero& StandOnFloor(int col = 10, bool facingRight = true) {
        MapFromText(0, 0, {});
        FillCells(0, kFloorRow, 127, kFloorRow, '#');
        SpawnHero(16 * col + 8, kFloorTop, facingRight);
        Tick();
        return Heroes[0];
    }
    // Ticks until `done` holds, at most `limit` ticks; false when it never did.
    template <typename Done>
    static bool TickUntil(Done done, int limit = 200) {
        for (int i = 0; i < limit && !done(); ++i) Tick();
        return done();
    }
    static bool Standing(const Hero& h) { return h.groundTicks == 4 && Trunc(h.y) == kFloorTop; }
    static bool Climbing(const Hero& h) { return (h.controls & HERO_CLIMBING) != 0; }
    // The hero hanging on a ladder at (x, y), in the climbing pose, keys released.
    static Hero& OnLadder(float x, float y) {
        SpawnHero(0, 0, true);
        Hero& h = Heroes[0];
        h.x = x;
        h.y = y;
        h.controls |= HERO_CLIMBING;
        Tick();
        EXPECT_EQ(h.frame, 3);
        return h;
    }
    // A moving block made from the 4 x 2 marker group at (col, row) and a source area of solid
    // cells at (40, 60).
    static void MakeBlock(int col, int row, int width, int height, int dir, int speed) {
        FillCells(40, 60, 40 + width - 1, 60 + height - 1, '#');
        const uint16_t group[2][4] = {{387, 40, 60, static_cast<uint16_t>(speed)},
                                      {static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                       static_cast<uint16_t>(dir), 10}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                SetCell(static_cast<uint16_t>(col + c), static_cast<uint16_t>(row + r), group[r][c]);
        SpawnBlock(col, row);
        ASSERT_EQ(Blocks[0].active, 1);
    }
};

TEST_F(HeroTest, StandingJumpRisesAbout67PixelsAndLandsAfter43Ticks) {
    Hero& h = StandOnFloor();
    ASSERT_TRUE(Standing(h));
    const float x = h.x;
    Key(DIK_LCONTROL, true);
    float top = h.y;
    int ticks = 0;
    do {
        ASSERT_LT(ticks, 200);
        Tick();
        ++ticks;
        top = std::min(top, h.y);
    } while (!Standing(h));
    EXPECT_NEAR(kFloorTop - top, 67.0f, 0.5f);
    EXPECT_EQ(ticks, 43);
    EXPECT_EQ(h.x, x);
    EXPECT_EQ(Played(SfxJump), 1);  // the key stayed down: one jump only
}

TEST_F(HeroTest, RunningAndFallingApproachTheirTopSpeeds) {
    Hero& h = StandOnFloor(2);
    Key(DIK_RIGHT, true);
    Tick(200);
    EXPECT_NEAR(h.vx, HERO_TOP_SPEED, 0.002f);
    EXPECT_LT(h.vx, HERO_TOP_SPEED);
    EXPECT_EQ(h.frame, static_cast<uint8_t>(Trunc(h.walkPhase * 0.25f) % 3));

    Key(DIK_RIGHT, false);
    FillCells(0, kFloorRow, 127, kFloorRow, '.');
    Tick(200);
    EXPECT_NEAR(h.vy, 6.65f, 0.002f);
    EXPECT_LT(h.vy, 6.65f);
    EXPECT_EQ(h.frame, 1);  // the airborne picture
}

TEST_F(HeroTest, JumpStartsUpToFourTicksAfterTheFloorIsGone) {
    for (int late = 1; late <= 5; ++late) {
        SCOPED_TRACE(late);
        ClearHeroes();
        Hero& h = StandOnFloor();
        FillCells(0, kFloorRow, 127, kFloorRow, '.');
        const int jumps = Played(SfxJump);
        Tick(late - 1);
        Key(DIK_LCONTROL, true);
        Tick();
        Key(DIK_LCONTROL, false);
        const bool jumped = late <= 4;
        EXPECT_EQ(Played(SfxJump) - jumps, jumped ? 1 : 0);
        EXPECT_EQ(h.jumpTicks, jumped ? 6 : 7);
        EXPECT_EQ(h.vy < 0.0f, jumped);
    }
}

TEST_F(HeroTest, NoSecondJumpInTheAir) {
    Hero& h = StandOnFloor();
    const auto pressJump = [] {
        Key(DIK_LCONTROL, true);
        Tick();
        Key(DIK_LCONTROL, false);
    };
    pressJump();
    Tick();
    pressJump();  // while the rising impulses still run
    EXPECT_EQ(h.jumpTicks, 4);
    ASSERT_TRUE(TickUntil([&] { return h.jumpTicks == 0; }));
    pressJump();  // after they are spent, still in the air
    EXPECT_LT(Trunc(h.y), kFloorTop - 16);
    EXPECT_EQ(h.jumpTicks, 0);
    EXPECT_EQ(Played(SfxJump), 1);
}

TEST_F(HeroTest, FacingIsKeptInTheAirWhileTheSpeedStillChanges) {
    Hero& h = StandOnFloor();
    Key(DIK_LCONTROL, true);
    // Turning is still allowed in the ground grace.
    ASSERT_TRUE(TickUntil([&] { return h.groundTicks == 0; }));
    Key(DIK_LEFT, true);
    Tick(10);
    EXPECT_EQ(h.facingRight, 1u);
    EXPECT_LT(h.vx, -1.0f);
    ASSERT_TRUE(TickUntil([&] { return Standing(h); }));
    EXPECT_EQ(h.facingRight, 1u);  // the landing tick turns before it finds the floor
    Tick();
    EXPECT_EQ(h.facingRight, 0u);
}

TEST_F(HeroTest, EitherFootHoldsTheHeroOnALedge) {
    const struct {
        int floorFrom, floorTo;  // columns
        float x;
        bool stands;
    } cases[] = {{0, 10, 179.5f, true},  // left foot on the last pixel, x 175
                 {0, 10, 180.0f, false},
                 {11, 127, 172.0f, true},  // right foot on the first pixel, x 176
                 {11, 127, 171.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        MapFromText(0, 0, {});
        FillCells(c.floorFrom, kFloorRow, c.floorTo, kFloorRow, '#');
        SpawnHero(0, kFloorTop, true);
        Hero& h = Heroes[0];
        h.x = c.x;
        Tick(30);
        EXPECT_EQ(Trunc(h.y) == kFloorTop, c.stands);
        if (c.stands) {
            EXPECT_EQ(h.x, c.x);
        }
    }
}

TEST_F(HeroTest, BothDirectionsHeldFaceRightWithoutMoving) {
    Hero& h = StandOnFloor(10, false);
    const float x = h.x;
    Key(DIK_LEFT, true);
    Key(DIK_RIGHT, true);
    Tick(5);
    EXPECT_EQ(h.facingRight, 1u);
    EXPECT_EQ(h.vx, 0.0f);
    EXPECT_EQ(h.x, x);
}

TEST_F(HeroTest, DropSoundOnTheFirstTickAndAfterFourAirborneTicksOnly) {
    StandOnFloor();
    EXPECT_EQ(Played(SfxDrop), 1);  // spawned standing on a floor
    Key(DIK_RIGHT, true);
    Tick(100);  // over the edges of many cells
    Key(DIK_RIGHT, false);
    EXPECT_EQ(Played(SfxDrop), 1);

    // Let go from rest above the floor: two pixels land on the third tick, three on the fourth.
    const struct {
        float height;
        int landingTick;
        int drops;
    } cases[] = {{2.0f, 3, 0}, {3.0f, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Hero& h = StandOnFloor();
        const int before = Played(SfxDrop);
        h.y -= c.height;
        int ticks = 0;
        do {
            Tick();
            ++ticks;
        } while (Trunc(h.y) != kFloorTop && ticks < 10);
        EXPECT_EQ(ticks, c.landingTick);
        EXPECT_EQ(Played(SfxDrop) - before, c.drops);
    }

    ClearHeroes();
    SpawnHero(168, kFloorTop - 40, true);  // spawned in the air: nothing on the first tick
    const int before = Played(SfxDrop);
    Tick();
    EXPECT_EQ(Played(SfxDrop), before);
}

TEST_F(HeroTest, KeysHeldSinceTheIslandStartedActOnlyWhenPressedAgain) {
    MapFromText(0, 0, {});
    FillCells(0, kFloorRow, 127, kFloorRow, '#');
    Key(DIK_LCONTROL, true);
    Key(DIK_LMENU, true);
    SpawnHero(168, kFloorTop, true);
    Tick(10);
    const Hero& h = Heroes[0];
    EXPECT_TRUE(Standing(h));
    EXPECT_EQ(Played(SfxJump), 0);
    EXPECT_EQ(Played(SfxFire), 0);
    EXPECT_EQ(ShotsLeft, 20);

    Key(DIK_LCONTROL, false);
    Key(DIK_LMENU, false);
    Tick();
    Key(DIK_LCONTROL, true);
    Key(DIK_LMENU, true);
    Tick();
    EXPECT_EQ(Played(SfxJump), 1);
    EXPECT_EQ(Played(SfxFire), 1);
    EXPECT_EQ(ShotsLeft, 19);
}

TEST_F(HeroTest, ControlSwapTradesCtrlAndAlt) {
    const struct {
        int32_t swap;
        uint8_t key;
        bool jumps;
    } cases[] = {{0, DIK_LCONTROL, true}, {0, DIK_RCONTROL, true}, {0, DIK_LMENU, false},
                 {0, DIK_RMENU, false},   {1, DIK_LMENU, true},    {1, DIK_RMENU, true},
                 {1, DIK_LCONTROL, false}, {1, DIK_RCONTROL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "swap " << c.swap << " key " << int(c.key));
        InvertCtrlAlt = c.swap;
        StandOnFloor();
        const int jumps = Played(SfxJump);
        const int shots = ShotsLeft;
        Key(c.key, true);
        Tick();
        Key(c.key, false);
        EXPECT_EQ(Played(SfxJump) - jumps, c.jumps ? 1 : 0);
        EXPECT_EQ(shots - ShotsLeft, c.jumps ? 0 : 1);
    }
}

TEST_F(HeroTest, UpGrabsALadderInMidAir) {
    Hero& h = StandOnFloor(kLadderCol);
    FillCells(kLadderCol, 14, kLadderCol, 17, 'H');  // ends 32 pixels above the floor
    Key(DIK_UP, true);
    Tick(5);
    EXPECT_FALSE(Climbing(h));
    Key(DIK_LCONTROL, true);
    int ticks = 0;
    while (!Climbing(h) && ticks < 40) {
        Tick();
        ++ticks;
    }
    ASSERT_TRUE(Climbing(h));
    EXPECT_LT(Trunc(h.y), kFloorTop);
    EXPECT_LT(Trunc(h.y - 8.0f), 18 * 16);
    Key(DIK_UP, false);
    Key(DIK_LCONTROL, false);
    Tick();
    const float y = h.y;
    Tick(20);
    EXPECT_TRUE(Climbing(h));
    EXPECT_EQ(h.y, y);  // hangs there: no gravity on the ladder
    EXPECT_EQ(h.frame, 3);
}

TEST_F(HeroTest, SteppingOffALadderSidewaysOrDownwardsFallsFromRest) {
    const struct {
        uint8_t key;
        int ticks;  // one pixel a tick until the ladder test point leaves the ladder's cells
    } cases[] = {{DIK_RIGHT, 8}, {DIK_LEFT, 9}, {DIK_DOWN, 296 - 16 * 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.key));
        MapFromText(0, 0, {});
        FillCells(kLadderCol, 5, kLadderCol, 17, 'H');
        Hero& h = OnLadder(16 * kLadderCol + 8, 16 * 12);
        Key(c.key, true);
        int ticks = 0;
        while (Climbing(h) && ticks < 200) {
            Tick();
            ++ticks;
        }
        Key(c.key, false);
        ASSERT_FALSE(Climbing(h));
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(h.vx, 0.0f);
        EXPECT_EQ(h.vy, 0.0f);
        const float x = h.x;
        const float y = h.y;
        Tick();
        EXPECT_EQ(h.x, x);
        EXPECT_EQ(h.y, y + HERO_GRAVITY);
    }
}

TEST_F(HeroTest, ClimbingStopsAtTheTopOfTheLadder) {
    MapFromText(0, 0, {});
    FillCells(kLadderCol, 10, kLadderCol, 17, 'H');
    Hero& h = OnLadder(16 * kLadderCol + 8, 16 * 16);
    Key(DIK_UP, true);
    Tick(100);
    EXPECT_TRUE(Climbing(h));
    EXPECT_EQ(h.y, 16 * 10 + 8);  // the ladder test point on the top row of the ladder
    EXPECT_GT(Played(SfxClimb), 0);
}

TEST_F(HeroTest, RidesABlockSidewaysAndUpwards) {
    const struct {
        int dir;
        int speed;
    } cases[] = {{2, 2}, {6, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        MapFromText(0, 0, {});
        FreeBlocks();
        MakeBlock(20, 30, 3, 1, c.dir, c.speed);
        SpawnHero(20 * 16 + 24, 30 * 16, true);
        Hero& h = Heroes[0];
        const int drops = Played(SfxDrop);
        Tick(3);
        const float dx = h.x - static_cast<float>(Blocks[0].x);
        for (int i = 0; i < 100; ++i) {
            Tick();
            ASSERT_EQ(h.x - static_cast<float>(Blocks[0].x), dx) << "tick " << i;
            ASSERT_GE(Trunc(h.y), Blocks[0].y) << "tick " << i;
            ASSERT_LE(Trunc(h.y), Blocks[0].y + 1) << "tick " << i;
        }
        EXPECT_EQ(Played(SfxDrop) - drops, 1);  // on the first tick only: it stays on the block
    }
}

TEST_F(HeroTest, ClimbingHeroTouchingABlockMovesWithIt) {
    MapFromText(0, 0, {});
    FillCells(kLadderCol, 2, kLadderCol, 60, 'H');
    MakeBlock(kLadderCol + 1, 10, 1, 3, 4, 1);  // one cell wide, moving down
    // Close enough to the ladder's right edge for the right wall points to be inside the block.
    Hero& h = OnLadder(16 * kLadderCol + 11, 16 * 10 + 30);
    for (int i = 0; i < 20; ++i) {
        const float y = h.y;
        Tick();
        ASSERT_EQ(h.y, y + 1.0f) << "tick " << i;
        ASSERT_EQ(h.x, 16 * kLadderCol + 11);
        ASSERT_TRUE(Climbing(h));
    }
}

TEST_F(HeroTest, PickUpsCountAndTwoCanBeTakenInOneTick) {
    const struct {
        uint8_t kinds[2];
        int gold, shots, lives;
    } cases[] = {{{GOLD_COIN, GOLD_FREE}, 1, 20, 3},
                 {{GOLD_AMMO, GOLD_FREE}, 0, 30, 3},
                 {{GOLD_LIFE, GOLD_FREE}, 0, 20, 4},
                 {{GOLD_LIFE, GOLD_COIN}, 1, 20, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kinds[0]));
        ShotsLeft = 20;
        LivesLeft = 3;
        GoldCollected = 0;
        ClearGold();
        ClearHeroes();
        Hero& h = StandOnFloor();
        const int coins = Played(SfxCoin);
        const int x = Trunc(h.x);
        const int y = Trunc(h.y);
        // The first lies at the lower test point, exactly 12 from the upper one; the second 4
        // above the upper one.
        SpawnGold(x, y, c.kinds[0]);
        if (c.kinds[1] != GOLD_FREE) SpawnGold(x, y - 16, c.kinds[1]);
        Tick();
        EXPECT_EQ(Gold[0].kind, GOLD_FREE);
        EXPECT_EQ(Gold[1].kind, GOLD_FREE);
        EXPECT_EQ(GoldCollected, c.gold);
        EXPECT_EQ(ShotsLeft, c.shots);
        EXPECT_EQ(LivesLeft, c.lives);
        EXPECT_EQ(Played(SfxCoin) - coins, c.kinds[1] != GOLD_FREE ? 2 : 1);
    }
}

TEST_F(HeroTest, PickUpOutOfReachStays) {
    Hero& h = StandOnFloor();
    SpawnGold(Trunc(h.x) + 12, Trunc(h.y) - 4, GOLD_COIN);  // exactly 12 from the lower point
    Tick();
    EXPECT_EQ(Gold[0].kind, GOLD_COIN);
    EXPECT_EQ(Played(SfxCoin), 0);
}

class HeroDrawingTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        StartGraphics();
        CameraY = 200;
    }
    static std::vector<uint8_t> Expected(const Hero& h, bool white) {
        Sprite* s = &SheetSprites[GameSprite::Hero + h.frame];
        const SpriteTransform& t = h.facingRight ? IdentityTransform : MirrorTransform;
        const int cx = Trunc(h.x) - CameraX;
        const int cy = Trunc(h.y) - CameraY - 9;
        return Drawn([&] {
            if (white)
                DrawSpriteTransformedMapped(s, cx, cy, t, WhiteMap, 32);
            else
                DrawSpriteTransformed(s, cx, cy, t, 32);
        });
    }
};

TEST_F(HeroDrawingTest, ProtectedHeroBlinksWhiteFourTicksInEight) {
    for (bool right : {true, false}) {
        Hero& h = StandOnFloor(10, right);
        h.x += 0.75f;
        ASSERT_GT(h.graceTicks, 0);
        for (int32_t f = 0; f < 16; ++f) {
            SCOPED_TRACE(testing::Message() << "right " << right << " tick " << f);
            FrameCounter = f;
            const bool white = (f & 4) != 0;
            const std::vector<uint8_t> page = Drawn([] { DrawHeroes(); });
            EXPECT_EQ(page, Expected(h, white));
            EXPECT_EQ(AllWhite(page), white);
        }
        h.graceTicks = 0;
        FrameCounter = 4;
        EXPECT_EQ(Drawn([] { DrawHeroes(); }), Expected(h, false));
    }
}

TEST_F(HeroDrawingTest, DeadHeroIsDrawnOnceMoreAndBurstsIntoItsPixels) {
    LivesLeft = 0;
    Hero& h = StandOnFloor();
    h.graceTicks = 0;
    SpawnEnemy(Trunc(h.x), Trunc(h.y), 3, ENEMY_LEFT);
    Tick();
    EXPECT_EQ(Played(SfxOno), 1);
    ASSERT_TRUE(h.controls & HERO_DEAD);
    ASSERT_EQ(h.active, 1);

    const Hero before = h;
    const std::vector<uint8_t> page = Drawn([] { DrawHeroes(); });
    EXPECT_EQ(page, Expected(before, false));
    EXPECT_EQ(h.active, 0);
    EXPECT_EQ(GameOverTimer, 180);
    const char* text = "GAME OVER";
    for (int k = 0; text[k] != '\0'; ++k) {
        EXPECT_EQ(Banner[k].ch, text[k]);
        EXPECT_EQ(Banner[k].timer, 1000);
    }
    // One particle for every pixel shown, on that pixel and in its colour.
    const int shown = static_cast<int>(std::count_if(page.begin(), page.end(), [](uint8_t p) { return p != 0; }));
    EXPECT_GT(shown, 50);
    EXPECT_EQ(LiveParticles(), shown);
    for (const Particle& p : Particles) {
        if (p.life == 0) continue;
        const int sx = (p.x >> 10) - CameraX;
        const int sy = (p.y >> 10) - CameraY;
        ASSERT_TRUE(sx >= 0 && sx < 320 && sy >= 0 && sy < 200);
        ASSERT_EQ(page[sy * 320 + sx], p.colour);
    }

    // Gone: neither drawn nor updated any more.
    EXPECT_EQ(Drawn([] { DrawHeroes(); }), std::vector<uint8_t>(320 * 200, 0));
    const float y = h.y;
    Tick();
    EXPECT_EQ(h.y, y);
}

}  // namespace
