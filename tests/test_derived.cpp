// Spin frames, phase table, mirror images and the white map, built from a loaded sheet.
#include <cmath>

#include "image_fixture.h"
#include "video/derived.h"
#include "video/imagefiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

SheetImage Image(int w, int h, int (*fill)(int x, int y)) {
    SheetImage img;
    img.width = static_cast<uint16_t>(w);
    img.height = static_cast<uint16_t>(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.pixels.push_back(static_cast<uint8_t>(fill(x, y)));
    return img;
}

class DerivedTest : public ImageTest {
public:
    // Loads a game sheet of `count` sprites (small filler, plus the images the derived sets
    // use) and after it an intro sheet of six, as start-up does.
    void LoadSheet(int count) {
        std::vector<SheetImage> sheet;
        for (int i = 0; i < count; ++i) sheet.push_back(Image(2, 2, [](int, int) { return 9; }));
        auto set = [&](int index, SheetImage img) {
            if (index < count) sheet[index] = std::move(img);
        };
        // Coin: 12 x 14, a different value in every pixel, a transparent corner.
        set(378, Image(12, 14, [](int x, int y) { return x + y == 0 ? 0 : 1 + x + 12 * y; }));
        // Ammo base with a transparent hole at (8..9, 8..9), the mark drawn over it at (3, 3).
        set(180, Image(16, 16, [](int x, int y) {
                return x >= 8 && x < 10 && y >= 8 && y < 10 ? 0 : 200;
            }));
        set(423, Image(4, 4, [](int x, int) { return x == 3 ? 0 : 201; }));
        set(394, Image(16, 16, [](int x, int y) { return x == y ? 202 : 0; }));
        set(401, Image(12, 3, [](int x, int y) { return 1 + x + 20 * y; }));
        set(424, Image(5, 7, [](int x, int y) { return x * 7 + y; }));
        const std::string path = Write("gfx/game.mss", EncodeSpriteSheet(sheet, "game"));
        LoadSpriteSheet(path.c_str(), SHEET_FLAGS);
        ASSERT_EQ(SheetSpriteCount, count);
        const std::vector<SheetImage> intro(6, Image(16, 16, [](int, int) { return 77; }));
        const std::string introPath = Write("gfx/ad.mss", EncodeSpriteSheet(intro, "ad"));
        AdFirstSprite = LoadSpriteSheet(introPath.c_str(), SHEET_FLAGS);
        ASSERT_EQ(AdFirstSprite, count);
    }
    // The picture of a 16 x 16 work sprite as the ammo and life sets start from it.
    static Bytes WorkImage(bool life) {
        Bytes w(256, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t v = x >= 8 && x < 10 && y >= 8 && y < 10 ? 0 : 200;
                if (x >= 3 && x < 6 && y >= 3 && y < 7) v = 201;  // the mark's opaque columns
                if (life && x == y) v = 202;
                w[y * 16 + x] = v;
            }
        return w;
    }
};

TEST(SpinFactorTest, TableIsTheTruncatedSingleSine) {
    for (int k = 0; k < 16; ++k) {
        const float s = static_cast<float>(std::sin(8 * k * 0.024543));
        EXPECT_EQ(SpinFactors[k], static_cast<int32_t>(s * 1024.0f)) << "frame " << k;
    }
}

TEST_F(DerivedTest, SpinFramesMirrorAroundFrameEightWhichIsUnscaled) {
    LoadSheet(425);
    BuildSpinSprites();
    EXPECT_TRUE(Errors().empty()) << LastProblem();
    for (Sprite* set : {CoinSpin, AmmoSpin, LifeSpin}) {
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(set[k].width, 20);
            EXPECT_EQ(set[k].flags, SPRITE_COLOURKEY);
        }
        for (int k = 1; k <= 7; ++k)
            EXPECT_TRUE(SpritePixels(&set[k]) == SpritePixels(&set[16 - k])) << "frame " << k;
        EXPECT_FALSE(SpritePixels(&set[4]) == SpritePixels(&set[8]));
    }
    // Frame 8 of the coin: sprite 378 unscaled with its top-left at (10 - 6, 10 - 7).
    const Bytes coin = SpritePixels(&CoinSpin[8]);
    const Bytes source = SpritePixels(&SheetSprites[378]);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 4 && x < 16 && y >= 3 && y < 17;
            EXPECT_EQ(coin[y * 20 + x], inside ? source[(y - 3) * 12 + (x - 4)] : 0)
                << x << "," << y;
        }
    // Frame 0 is one column: each row's rightmost opaque pixel.
    const Bytes edge = SpritePixels(&CoinSpin[0]);
    for (int y = 3; y < 17; ++y) EXPECT_EQ(edge[y * 20 + 10], 12 + 12 * (y - 3)) << y;
    int opaque = 0;
    for (uint8_t v : edge) opaque += v != 0;
    EXPECT_EQ(opaque, 14);
    // Ammunition and extra life: the work sprite built from the pieces, centred at (2, 2).
    for (bool life : {false, true}) {
        const Bytes frame = SpritePixels(life ? &LifeSpin[8] : &AmmoSpin[8]);
        const Bytes work = WorkImage(life);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(frame[(y + 2) * 20 + x + 2], work[y * 16 + x])
                    << life << " " << x << "," << y;
    }
    FreeSpinSprites();
}

TEST_F(DerivedTest, PhaseTableTakes256DrawsColumnByColumn) {
    LoadSheet(425);
    plat::SeedRand(77);
    std::vector<int32_t> draws;
    for (int n = 0; n < 257; ++n) draws.push_back(plat::Rand());
    plat::SeedRand(77);
    BuildSpinSprites();
    // Draw n goes to entry (n / 16) + 16 (n % 16): down the first column of the 16 x 16 table,
    // then the next. The generator has moved on by exactly the table's 256 draws.
    const struct {
        int entry, draw;
    } cases[] = {{0, 0}, {16, 1}, {240, 15}, {1, 16}, {17, 17}, {15, 240}, {255, 255}};
    for (const auto& c : cases) EXPECT_EQ(SpinPhaseTable[c.entry], draws[c.draw] & 0xFF) << c.entry;
    EXPECT_EQ(plat::Rand(), draws[256]);
    FreeSpinSprites();
}

TEST_F(DerivedTest, MirrorsFlipColumnsAndKeepSizes) {
    LoadSheet(425);
    BuildMirroredSprites();
    EXPECT_EQ(MirroredSpriteCount, 24);
    for (int i : {0, 23}) {
        Sprite* src = &SheetSprites[401 + i];
        Sprite* mirror = &MirroredSprites[i];
        ASSERT_EQ(mirror->width, src->width);
        ASSERT_EQ(mirror->height, src->height);
        EXPECT_EQ(mirror->flags, SPRITE_COLOURKEY | SPRITE_VIDEOMEMORY);
        const Bytes a = SpritePixels(src), b = SpritePixels(mirror);
        const int w = src->width;
        for (int y = 0; y < src->height; ++y)
            for (int x = 0; x < w; ++x) EXPECT_EQ(b[y * w + (w - 1 - x)], a[y * w + x]);
    }
    EXPECT_EQ(SpritePixels(&MirroredSprites[0])[11], 1);  // column 0 lands in column 11
    FreeMirroredSprites();
    EXPECT_EQ(MirroredSpriteCount, 0);
}

TEST_F(DerivedTest, WhiteMapTakesTheLowestNearestEntry) {
    for (auto& e : WorkingPalette) e = {0, 0, 0, 4};
    WorkingPalette[10] = {250, 255, 255, 4};
    WorkingPalette[20] = {250, 255, 255, 4};
    WorkingPalette[30] = {255, 250, 249, 4};
    BuildColourTables();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(WhiteMap[i], 10);
}

TEST_F(DerivedTest, ShortSheetIsReportedAndTheSetsStayUsable) {
    // 400 falls short of the mirrored run; 419 holds it but for its last six, which the
    // intro sheet's six sprites would fill were the two sheets counted together.
    for (int count : {400, 419}) {
        LoadSheet(count);
        Errors().clear();
        BuildSpinSprites();
        ASSERT_EQ(Errors().size(), 1u) << count;
        EXPECT_EQ(Errors()[0].first, "gfx/game.mss");
        EXPECT_NE(LastProblem().find("has " + std::to_string(count) + " sprites; the game uses 425"),
                  std::string::npos)
            << LastProblem();
        BuildMirroredSprites();
        EXPECT_EQ(MirroredSprites[23].width, 1) << count;  // sprite 424: missing, not intro art
        DrawSprite(&MirroredSprites[5], 10, 10);
        DrawSprite(&CoinSpin[3], 10, 10);
        // Sprite 423, the ammunition mark, is missing too: no intro pixel in the frames.
        for (uint8_t v : SpritePixels(&AmmoSpin[8])) ASSERT_NE(v, 77) << count;
        FreeMirroredSprites();
        FreeSpinSprites();
        while (SheetSpriteCount > 0) DestroySprite(&SheetSprites[--SheetSpriteCount]);
    }
}

}  // namespace
