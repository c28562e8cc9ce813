// The world drawn from a fixture map with the game's own pictures, layer by layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/banner.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/level.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/state.h"
#include "platform/dataerror.h"
#include "platform/headless/headless.h"
#include "shell/app.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "world_fixture.h"

namespace {

std::vector<std::string> DataErrors;

// The game started from the built data folder as the entry function starts it, with the
// backdrop an island start loads.
class WorldFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(savedDir_, sizeof savedDir_), nullptr);
        ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
        DataErrors.clear();
        savedHandler_ = DataErrorHandler;
        DataErrorHandler = [](const char* path, const char* problem) {
            DataErrors.push_back(std::string(path) + ": " + problem);
        };
        plat::headless::Reset();
        StartUp();
        LoadBackdrop(BACKDROP_FILE);
        ClearGold();
        ClearBlocks();
        ClearParticles();
        ClearBanner();
    }
    void TearDown() override {
        FreeBlocks();
        ShutDown();
        DataErrorHandler = savedHandler_;
        FrameCounter = CameraX = CameraY = 0;
        ASSERT_EQ(chdir(savedDir_), 0);
    }

    // Draws a sprite into a 320 x 200 page the way a blit does: clipped, index 0 left out when
    // the sprite has a colour key.
    static void Stamp(std::vector<uint8_t>& page, Sprite* s, int x, int y) {
        LockSprite(s);
        for (int r = 0; r < s->height; ++r)
            for (int c = 0; c < s->width; ++c) {
                const uint8_t p = s->pixels[r * s->pitch + c];
                if ((p == 0 && (s->flags & SPRITE_COLOURKEY)) || x + c < 0 || x + c >= 320 || y + r < 0 || y + r >= 200) continue;
                page[size_t((y + r) * 320 + x + c)] = p;
            }
        UnlockSprite(s);
    }
    static std::vector<uint8_t> BackPage() {
        std::vector<uint8_t> out;
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        plat::LockSurface(::BackPage, &px, &pitch);
        for (int y = 0; y < 200; ++y) out.insert(out.end(), px + y * pitch, px + y * pitch + 320);
        plat::UnlockSurface(::BackPage);
        return out;
    }

private:
    char savedDir_[PATH_MAX];
    DataErrorHandlerFn savedHandler_ = nullptr;
};

TEST_F(WorldFrame, PlayFrameDrawsEveryLayerInOrder) {
    ASSERT_TRUE(DataErrors.empty()) << DataErrors.front();
    ASSERT_GE(SheetSpriteCount, 425);

    // The view: world x 100 to 419, y 200 to 399.
    MapFromText(6, 12, {
        "......................",
        ".....H.........^^^....",
        "#....H..........[.]...",
        "##...H.............=..",
        "###==H................",
        "######################",
    });
    SetCell(20, 20, 600);  // no sprite: nothing drawn there
    PlaceBlockGroup(60, 60, 70, 70, 1, 3, 1, 2, 1);
    SetCell(70, 70, 4);
    SetCell(72, 70, 34);
    SpawnBlock(60, 60);
    Blocks[0].x = 250;  // the block at screen (150, 110), its middle cell empty
    Blocks[0].y = 310;
    SpawnGold(16 * 11 + 8, 16 * 14 + 8, GOLD_COIN);  // behind the ladder
    SpawnGold(16 * 12 + 8, 16 * 17 + 8, GOLD_AMMO);  // partly under the floor
    SpawnGold(16 * 22 + 8, 16 * 16 + 8, GOLD_LIFE);  // in the open
    FrameCounter = 21;
    plat::SeedRand(5);
    ShowBanner("ISLAND ONE");
    for (int t = 0; t < 100; ++t) UpdateBanner();  // resting in its line by now
    const std::pair<int, int> particles[] = {{100, 200}, {419, 399}, {260, 320}, {300, 292}, {180, 290}};
    for (size_t i = 0; i < std::size(particles); ++i)
        Particles[i] = Particle{particles[i].first * 1024, particles[i].second * 1024, 0, 0, uint8_t(200 + i), 50};
    Particles[10] = Particle{420 * 1024, 250 * 1024, 0, 0, 9, 50};  // one pixel right of the view

    CameraX = 100;
    CameraY = 200;
    UpdateBackdropOffset();
    DrawBackdrop();
    DrawWorld();  // no hero, enemies or shots here
    DrawBanner();
    const std::vector<uint8_t> got = BackPage();

    // The same frame built layer by layer from the pictures themselves.
    std::vector<uint8_t> want(320 * 200);
    LockSprite(&Backdrop);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) want[size_t(y * 320 + x)] = Backdrop.pixels[(y + BackdropY) * Backdrop.pitch + x + BackdropX];
    UnlockSprite(&Backdrop);
    const std::vector<uint8_t> backdrop = want;
    for (const GoldPiece& g : Gold) {
        if (g.kind == GOLD_FREE) continue;
        Sprite* run = g.kind == GOLD_COIN ? CoinSpin : g.kind == GOLD_AMMO ? AmmoSpin : LifeSpin;
        const int picture = (SpinPhaseTable[(g.y & 0xF0) + ((g.x >> 4) & 15)] + FrameCounter / 2) & 15;
        Stamp(want, &run[picture], g.x - CameraX - 10, g.y - CameraY - 10);
    }
    int goldPixels = 0;
    for (size_t i = 0; i < want.size(); ++i) goldPixels += want[i] != backdrop[i];
    EXPECT_GT(goldPixels, 10);
    for (int row = 12; row < 26; ++row)
        for (int col = 6; col < 27; ++col) {
            const uint16_t cell = GetCell(uint16_t(col), uint16_t(row));
            if (cell != 0 && cell <= SheetSpriteCount) Stamp(want, &SheetSprites[cell - 1], 16 * col - CameraX, 16 * row - CameraY);
        }
    Stamp(want, &SheetSprites[4 - 1], 150, 110);
    Stamp(want, &SheetSprites[34 - 1], 182, 110);
    for (size_t i = 0; i < std::size(particles); ++i)
        want[size_t((particles[i].second - CameraY) * 320 + particles[i].first - CameraX)] = uint8_t(200 + i);
    int letters = 0;
    for (const BannerLetter& l : Banner) {
        if (l.timer == 0) continue;
        ++letters;
        EXPECT_EQ(l.phase, 1);
        const uint8_t g = FontNormal.charMap[uint8_t(l.ch)];
        if (g != 255) Stamp(want, &FontNormal.glyphs[g], int(l.x), int(l.y));
    }
    EXPECT_EQ(letters, 10);

    int bad = 0;
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != want[i] && ++bad <= 5) ADD_FAILURE() << "pixel " << i % 320 << "," << i / 320 << " is " << int(got[i]) << ", not " << int(want[i]);
    EXPECT_EQ(bad, 0);

    // Every layer left its mark: tiles over the backdrop, the block's solid cells but not its
    // empty one, the banner's line and the particles in both far corners.
    auto changed = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += got[size_t(y * 320 + x)] != backdrop[size_t(y * 320 + x)];
        return n;
    };
    EXPECT_GT(changed(0, 72, 320, 88), 1000);     // the floor row
    EXPECT_GT(changed(150, 110, 166, 126), 100);  // the block's solid cell
    EXPECT_EQ(changed(166, 110, 182, 126), 0);    // its empty middle cell
    EXPECT_GT(changed(120, 92, 200, 108), 100);   // the banner
    EXPECT_EQ(got[0], 200);
    EXPECT_EQ(got[199 * 320 + 319], 201);
}

}  // namespace
