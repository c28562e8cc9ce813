// Camera: following with look-ahead and clamps, the backdrop's parallax, and the map drawing.
#include <gtest/gtest.h>

#include <utility>

#include "game/camera.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/state.h"
#include "tile_fixture.h"

namespace {

void PlaceHero(float x, float y, bool facingRight, bool climbing) {
    Hero& h = Heroes[0];
    h = Hero{};
    h.x = x;
    h.y = y;
    h.facingRight = facingRight ? 1u : 0u;
    h.controls = climbing ? HERO_CLIMBING : 0u;
    h.active = 1;
}

TEST(Camera, FollowsTheHeroInsideTheIsland) {
    struct Case {
        float x, y;
        bool right;
        int32_t lead, cameraX, cameraY;  // look-ahead before the tick; camera after it
    } cases[] = {
        {50.0f, 500.0f, true, 0, 0, 360},         // left edge
        {2040.0f, 500.0f, true, 0, 1727, 360},    // right edge: world column 2047 never shows
        {1886.0f, 500.0f, true, 0, 1727, 360},    // exactly at the right limit
        {1887.0f, 500.0f, true, 0, 1727, 360},    // one further is clamped
        {1000.0f, 10.0f, true, 0, 841, 0},        // top edge
        {1000.0f, 2040.0f, true, 0, 841, 1847},   // bottom edge
        {1000.0f, 1987.0f, true, 0, 841, 1847},   // exactly at the bottom limit
        {1000.9f, 500.5f, true, 0, 841, 360},     // truncated toward zero
        {1000.0f, 500.0f, false, 0, 839, 360},    // facing left leads the other way
        {1000.0f, 500.0f, true, 100, 940, 360},   // the lead stays at its limit
        {1000.0f, 500.0f, false, -100, 740, 360},
    };
    for (const Case& c : cases) {
        PlaceHero(c.x, c.y, c.right, false);
        CameraLead = c.lead;
        UpdateCamera();
        EXPECT_EQ(CameraX, c.cameraX) << c.x << "," << c.y;
        EXPECT_EQ(CameraY, c.cameraY) << c.x << "," << c.y;
    }
}

TEST(Camera, LookAheadSwingsOneStepPerTick) {
    PlaceHero(1000.0f, 1000.0f, true, false);
    CameraLead = 0;
    for (int t = 1; t <= 120; ++t) {
        UpdateCamera();
        ASSERT_EQ(CameraLead, t < 100 ? t : 100) << "tick " << t;
    }
    Heroes[0].facingRight = 0;
    for (int t = 1; t <= 220; ++t) {
        UpdateCamera();
        ASSERT_EQ(CameraLead, t < 200 ? 100 - t : -100) << "tick " << t;
        ASSERT_EQ(CameraX, CameraLead + 1000 - SCREEN_CENTRE_X);
    }
}

TEST(Camera, ClimbingReturnsTheLeadToZero) {
    for (int32_t start : {37, -37}) {
        for (bool right : {true, false}) {
            PlaceHero(1000.0f, 1000.0f, right, true);
            CameraLead = start;
            for (int t = 1; t <= 50; ++t) {
                UpdateCamera();
                const int32_t left = t < 37 ? 37 - t : 0;
                ASSERT_EQ(CameraLead, start > 0 ? left : -left) << "tick " << t;
            }
        }
    }
}

TEST(Camera, StartPlacesWithoutClampOrLead) {
    PlaceHero(100.7f, 60.5f, true, false);
    CameraLead = 55;
    StartCamera();
    EXPECT_EQ(CameraLead, 0);
    EXPECT_EQ(CameraX, -59);  // -59.3 truncated toward zero
    EXPECT_EQ(CameraY, -79);
    UpdateCamera();  // the first tick clamps
    EXPECT_EQ(CameraX, 0);
    EXPECT_EQ(CameraY, 0);
}

TEST(Camera, BackdropScrollsAtAFractionOfTheCamera) {
    struct Case {
        int32_t cameraX, cameraY, backdropX, backdropY;
    } cases[] = {{0, 0, 0, 0}, {1727, 1847, 269, 180}, {1000, 1000, 156, 97}, {7, 11, 1, 1}, {6, 10, 0, 0}};
    for (const Case& c : cases) {
        CameraX = c.cameraX;
        CameraY = c.cameraY;
        UpdateBackdropOffset();
        EXPECT_EQ(BackdropX, c.backdropX) << c.cameraX;
        EXPECT_EQ(BackdropY, c.backdropY) << c.cameraY;
    }
    ResetBackdropOffset();
    EXPECT_EQ(BackdropX, 0);
    EXPECT_EQ(BackdropY, 0);
}

using CameraDrawing = TileTest;

TEST_F(CameraDrawing, BackdropCoversTheScreenAtItsOffset) {
    CreateBackdrop();
    LockSprite(&Backdrop);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) Backdrop.pixels[y * Backdrop.pitch + x] = uint8_t(x * 3 + y * 7);
    UnlockSprite(&Backdrop);
    for (const std::pair<int, int>& offset : {std::pair<int, int>{0, 0}, {269, 180}, {13, 101}}) {
        const int bx = offset.first, by = offset.second;
        BackdropX = bx;
        BackdropY = by;
        FillRect(0, 0, 320, 200, 0);
        DrawBackdrop();
        EXPECT_EQ(CountMismatches([&](int x, int y) { return uint8_t((x + bx) * 3 + (y + by) * 7); }), 0);
    }
    DestroyBackdrop();
}

TEST_F(CameraDrawing, MapShowsEveryCellAtAnyCameraPosition) {
    // Tiles by both top corners and by the bottom-right corner of the map, with empty cells
    // between, a value whose sprite is not loaded (600) and a value 512 above a loaded one.
    MapFromText(0, 0, {"#=^[]H.#", "..#...=]", "[.H.#^..", "#######."});
    SetCell(5, 1, 600);
    SetCell(6, 2, 516);
    for (int r = 110; r < 128; ++r)
        for (int c = 100; c < 128; ++c)
            SetCell(uint16_t(c), uint16_t(r), (c + 2 * r) % 5 == 0 ? 0 : uint16_t(1 + (c * 13 + r * 7) % 219));
    SetCell(120, 120, 600);
    const std::pair<int, int> cameras[] = {{0, 0},     {7, 3},       {-5, -20},   {-16, -16},
                                           {-33, 9},   {1727, 1847}, {1700, 1830}, {1731, 1851}};
    for (const std::pair<int, int>& camera : cameras) {
        const int cx = camera.first, cy = camera.second;
        CameraX = cx;
        CameraY = cy;
        FillRect(0, 0, 320, 200, kBackdrop);
        DrawMap();
        const int bad = CountMismatches([&](int x, int y) {
            const int wx = x + cx, wy = y + cy;
            // Left of or above the map the coordinate wraps outside: cell 3.
            const uint16_t cell = GetCell(uint16_t(wx >> 4), uint16_t(wy >> 4));
            return Expected(cell, wx & 15, wy & 15);
        });
        EXPECT_EQ(bad, 0) << "camera " << cx << "," << cy;
    }
}

}  // namespace
