// Particles: spawning, falling and bouncing off the map, bursts of pictures, drawing.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <tuple>
#include <vector>

#include "game/blocks.h"
#include "game/level.h"
#include "game/particles.h"
#include "game/state.h"
#include "platform/platform.h"
#include "video_fixture.h"
#include "world_fixture.h"

namespace {

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearParticles();
        ClearBlocks();
        CameraX = CameraY = 0;
    }
    void TearDown() override { FreeLevelMap(); }
    static int Live() {
        int n = 0;
        for (const Particle& p : Particles) n += p.life != 0;
        return n;
    }
    static Particle& Place(int index, int32_t x, int32_t y, int32_t vx, int32_t vy) {
        Particle& p = Particles[index];
        p = Particle{x, y, vx, vy, 7, 180};
        return p;
    }
};

TEST_F(ParticleTest, SpawnTakesTheFirstFreeRecordWithADiagonalKick) {
    plat::SeedRand(4321);
    Particles[0].life = 5;
    SpawnParticle(-3, 2047, 99);  // record 0 is busy, record 1 is taken
    const Particle& p = Particles[1];
    EXPECT_EQ(p.x, -3 * 1024);
    EXPECT_EQ(p.y, 2047 * 1024);
    EXPECT_EQ(p.colour, 99);
    EXPECT_EQ(p.life, 180);
    std::set<std::pair<int, int>> kicks;
    for (int i = 0; i < 200; ++i) {
        ClearParticles();
        SpawnParticle(0, 0, 1);
        kicks.insert({Particles[0].vx, Particles[0].vy});
    }
    EXPECT_EQ(kicks, (std::set<std::pair<int, int>>{{-1024, -1024}, {-1024, 1024}, {1024, -1024}, {1024, 1024}}));

    // The same seed gives the same kicks.
    std::vector<std::pair<int, int>> first, second;
    for (auto* out : {&first, &second}) {
        plat::SeedRand(77);
        ClearParticles();
        for (int i = 0; i < 16; ++i) SpawnParticle(i, i, 1);
        for (int i = 0; i < 16; ++i) out->push_back({Particles[i].vx, Particles[i].vy});
    }
    EXPECT_EQ(first, second);
}

TEST_F(ParticleTest, FullTableCreatesNothing) {
    for (int i = 0; i < MAX_PARTICLES; ++i) SpawnParticle(i, 0, 1);
    EXPECT_EQ(Live(), MAX_PARTICLES);
    SpawnParticle(5000, 5000, 2);
    for (const Particle& p : Particles) EXPECT_NE(p.colour, 2);
    Particles[700].life = 0;
    SpawnParticle(5000, 5000, 2);
    EXPECT_EQ(Particles[700].colour, 2);
}

TEST_F(ParticleTest, LandingBouncesWithHalfSpeedReversed) {
    MapFromText(0, 10, {"##########"});  // floor from y = 160
    Particle& p = Place(3, 100 * 1024, 158 * 1024, -1023, 1281);
    UpdateParticles();  // falls to y 159.5: still open
    EXPECT_EQ(p.x, 100 * 1024 - 1023);
    EXPECT_EQ(p.y, 158 * 1024 + 1537);
    EXPECT_EQ(p.vy, 1537);
    UpdateParticles();  // the step into the floor is undone, the speed halved and turned round
    EXPECT_EQ(p.x, 100 * 1024 - 1023);
    EXPECT_EQ(p.y, 158 * 1024 + 1537);
    EXPECT_EQ(p.vx, 511);   // 511.5 truncated toward zero
    EXPECT_EQ(p.vy, -896);  // -896.5 truncated toward zero
    EXPECT_EQ(p.life, 178);
    UpdateParticles();  // and creeps back the way it came
    EXPECT_EQ(p.x, 100 * 1024 - 1023 + 511);
    EXPECT_EQ(p.y, 158 * 1024 + 1537 - 640);
}

TEST_F(ParticleTest, ParticleInSolidStaysUntilItDies) {
    MapFromText(2, 9, {"###", "###", "###"});
    struct Case {
        int32_t x, y;
    } cases[] = {
        {3 * 16 * 1024 + 8 * 1024 + 5, 10 * 16 * 1024 + 8 * 1024},  // inside solid cells
        {-5 * 1024, 100 * 1024},                        // left of the map
        {100 * 1024, 2050 * 1024},                      // below it
    };
    for (const Case& c : cases) {
        ClearParticles();
        Particle& p = Place(0, c.x, c.y, 1024, -1024);
        for (int t = 1; t <= 180; ++t) {
            UpdateParticles();
            ASSERT_EQ(p.x, c.x) << "tick " << t;
            ASSERT_EQ(p.y, c.y) << "tick " << t;
            ASSERT_EQ(p.life, 180 - t);
        }
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(ParticleTest, LivesOneHundredEightyTicks) {
    MapFromText(0, 0, {"."});
    Place(0, 1000 * 1024, 1900 * 1024, 0, -30000);  // thrown up high: nothing in the way
    for (int t = 0; t < 179; ++t) UpdateParticles();
    EXPECT_EQ(Live(), 1);
    UpdateParticles();
    EXPECT_EQ(Live(), 0);
    const Particle before = Particles[0];
    UpdateParticles();  // a free record does not move
    EXPECT_EQ(Particles[0].y, before.y);
}

class ParticleDrawing : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ClearParticles();
        CameraX = CameraY = 0;
        // An 8 x 8 picture whose pixel (c, r) holds 1 + 8 r + c, no transparent pixel.
        MakeSprite(&picture_, 8, 8, 0, [](int c, int r) { return 1 + 8 * r + c; });
    }
    void TearDown() override {
        DestroySprite(&picture_);
        VideoTest::TearDown();
    }
    // Live particles as (world x, world y, colour), table order.
    static std::vector<std::tuple<int, int, int>> Points() {
        std::vector<std::tuple<int, int, int>> out;
        for (const Particle& p : Particles)
            if (p.life != 0) out.emplace_back(p.x >> 10, p.y >> 10, p.colour);
        return out;
    }
    Sprite picture_{};
};

TEST_F(ParticleDrawing, BurstLosesWhatLiesLeftOrAboveTheCorner) {
    CameraX = 300;
    CameraY = 400;
    struct Case {
        int cx, cy, firstCol, firstRow, cols, rows;
    } cases[] = {
        {2, 1, 2, 3, 6, 5},      // pixels left of x 0 and above y 0 are lost
        {638, 478, 0, 0, 6, 6},  // the rest counts up to 640 across and 480 down
        {4, 4, 0, 0, 8, 8},
    };
    for (const Case& c : cases) {
        ClearParticles();
        ExplodeSprite(&picture_, c.cx, c.cy, IdentityTransform, 32);
        std::vector<std::tuple<int, int, int>> expected;
        for (int r = c.firstRow; r < c.firstRow + c.rows; ++r)
            for (int col = c.firstCol; col < c.firstCol + c.cols; ++col)
                expected.emplace_back(c.cx - 4 + col + CameraX, c.cy - 4 + r + CameraY, 1 + 8 * r + col);
        EXPECT_EQ(Points(), expected) << "centre " << c.cx << "," << c.cy;
    }
}

TEST_F(ParticleDrawing, FullTableLosesTheLowerRightOfABurst) {
    for (int i = 0; i < MAX_PARTICLES - 5; ++i) SpawnParticle(0, 0, 200);
    ExplodeSprite(&picture_, 100, 100, IdentityTransform, 32);
    std::vector<int> colours;
    for (const Particle& p : Particles)
        if (p.colour != 200) colours.push_back(p.colour);
    EXPECT_EQ(colours, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ParticleDrawing, BurstPutsEveryParticleOnThePixelThatShowedIt) {
    // Mirrored, with transparent pixels, seen through a camera away from the origin.
    Sprite shape{};
    MakeSprite(&shape, 11, 7, 0, [](int c, int r) { return (c * 3 + r) % 4 == 0 ? 0 : 10 + c + 11 * r; });
    CameraX = 515;
    CameraY = 333;
    for (const SpriteTransform& t : {IdentityTransform, MirrorTransform}) {
        FillRect(0, 0, 320, 200, 0);
        DrawSpriteTransformed(&shape, 150, 100, t, 32);
        std::vector<uint8_t> shown;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) shown.push_back(BackPixel(x, y));
        ClearParticles();
        ExplodeSprite(&shape, 150, 100, t, 32);
        FillRect(0, 0, 320, 200, 0);
        DrawParticles();
        int bad = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) bad += BackPixel(x, y) != shown[size_t(y * 320 + x)];
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(int(Points().size()), 11 * 7 - 20);  // every opaque pixel, once
    }
    DestroySprite(&shape);
}

TEST_F(ParticleDrawing, DrawsOnlyWhatFallsOnTheScreen) {
    CameraX = -10;
    CameraY = 20;
    struct Case {
        int32_t x, y;  // world position in 1/1024 pixel
        int sx, sy;    // where it shows; -1 when it does not
    } cases[] = {
        {-10 * 1024, 20 * 1024, 0, 0},
        {309 * 1024 + 1023, 219 * 1024 + 1023, 319, 199},
        {-1, 50 * 1024, 9, 30},        // just left of world x 0 is pixel -1, not 0
        {310 * 1024, 50 * 1024, -1, -1},
        {100 * 1024, 220 * 1024, -1, -1},
        {-11 * 1024, 50 * 1024, -1, -1},
        {100 * 1024, 19 * 1024 + 1023, -1, -1},
    };
    FillRect(0, 0, 320, 200, 0);
    int drawn = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Particles[i] = Particle{cases[i].x, cases[i].y, 0, 0, uint8_t(40 + i), 10};
        drawn += cases[i].sx >= 0;
    }
    Particles[100] = Particle{50 * 1024, 50 * 1024, 0, 0, 222, 0};  // free: not drawn
    DrawParticles();
    EXPECT_EQ(CountColour(0, 0, 320, 200, 0), 64000 - drawn);
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].sx < 0) continue;
        EXPECT_EQ(BackPixel(cases[i].sx, cases[i].sy), int(40 + i)) << i;
    }
}

}  // namespace
