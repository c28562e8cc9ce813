// Blits, fills and the matrix and colour-map draws.
#include "video_fixture.h"

namespace {

using SpriteTest = VideoTest;

// A 16 x 16 sprite whose pixel is 1 + column, with a transparent (0) left column.
void ColumnSprite(Sprite* s) {
    VideoTest::MakeSprite(s, 16, 16, 0, [](int x, int) { return x == 0 ? 0 : x + 1; });
}

TEST_F(SpriteTest, IdentityTransformPlacesLikeDrawSpriteButKeysZero) {
    Sprite s;
    ColumnSprite(&s);
    FillRect(0, 0, 320, 200, 200);
    DrawSpriteTransformed(&s, 100, 50, IdentityTransform, 32);
    EXPECT_EQ(BackPixel(92, 42), 200);  // column 0 is transparent even without a key
    EXPECT_EQ(BackPixel(93, 42), 2);
    EXPECT_EQ(BackPixel(107, 57), 16);
    EXPECT_EQ(BackPixel(108, 57), 200);
    EXPECT_EQ(BackPixel(93, 41), 200);
    DestroySprite(&s);
}

TEST_F(SpriteTest, MirrorLandsOneColumnRight) {
    Sprite s;
    VideoTest::MakeSprite(&s, 16, 16, 0, [](int x, int) { return x + 1; });
    const int cx = 100;
    DrawSpriteTransformed(&s, cx, 50, MirrorTransform, 32);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(BackPixel(cx + 8 - i, 50), i + 1) << "source column " << i;
    EXPECT_EQ(BackPixel(cx - 8, 50), 0);
    DestroySprite(&s);
}

TEST_F(SpriteTest, ZeroScaleKeepsRightmostOpaquePixelOfEachRow) {
    Sprite s;
    // Row y has opaque pixels up to column y / 2 (row 0 only column 0).
    VideoTest::MakeSprite(&s, 16, 16, 0, [](int x, int y) { return x <= y / 2 ? 10 + x : 0; });
    DrawSpriteTransformed(&s, 50, 50, SpriteTransform{0, 0, 0, 1024}, 32);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(BackPixel(50, 42 + y), 10 + y / 2);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 0), 320 * 200 - 16);
    DestroySprite(&s);
}

TEST_F(SpriteTest, TransformedDrawClipsAtPageEdges) {
    Sprite s;
    VideoTest::MakeSprite(&s, 16, 16, 0, [](int, int) { return 4; });
    DrawSpriteTransformed(&s, 0, 0, IdentityTransform, 32);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 4), 64);
    DrawSpriteTransformed(&s, 400, 100, IdentityTransform, 32);
    DrawSpriteTransformed(&s, -400, -100, IdentityTransform, 32);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 4), 64);
    DestroySprite(&s);
}

struct WrapCase {
    SpriteTransform t;
    int32_t cx, cy;
    int drawn;          // pixels written
    int x, y, value;    // one of them
};

TEST_F(SpriteTest, HugeTransformsAndCentresWrapAt32Bits) {
    // Pixel (x, y) of the sprite is 1 + x + 16 y. With a factor of 2^24, a sample lands on the
    // screen only where its product wraps to 0 (offsets 0 and -8 pixels, or sums of offsets
    // that are multiples of 8); the last such sample wins. Far centres push every pixel past
    // the 32-bit end, where it wraps off the screen.
    const WrapCase cases[] = {
        {{1 << 24, 0, 0, 1024}, 100, 50, 16, 100, 50, 1 + 8 + 16 * 8},
        {{1 << 24, 0, 0, 1 << 24}, 100, 50, 1, 100, 50, 1 + 8 + 16 * 8},
        {{1 << 24, 1 << 24, 1 << 24, 1 << 24}, 100, 50, 1, 100, 50, 1 + 9 + 16 * 15},
        {{1 << 20, 0, 0, 1024}, 0x7FFFFFF0, 50, 0, 0, 0, 0},
        {{1024, 0, 0, 1024}, 0x7FFFFFF0, 0x7FFFFFF0, 0, 0, 0, 0},
        {MirrorTransform, INT32_MIN + 5, 100, 0, 0, 0, 0},
        {{-(1 << 20), 0, 0, -(1 << 20)}, INT32_MIN + 5, INT32_MIN + 5, 0, 0, 0, 0},
    };
    Sprite s;
    VideoTest::MakeSprite(&s, 16, 16, 0, [](int x, int y) { return 1 + x + 16 * y; });
    for (const WrapCase& c : cases) {
        FillRect(0, 0, 320, 200, 0);
        DrawSpriteTransformed(&s, c.cx, c.cy, c.t, 32);
        EXPECT_EQ(CountColour(0, 0, 320, 200, 0), 320 * 200 - c.drawn) << c.t.xu << " at " << c.cx;
        if (c.drawn > 0) {
            EXPECT_EQ(BackPixel(c.x, c.y), c.value) << c.t.xu << " at " << c.cx;
        }
    }
    DestroySprite(&s);
}

TEST_F(SpriteTest, MappedDrawClipsRowsAndColumns) {
    Sprite s;
    VideoTest::MakeSprite(&s, 20, 20, 0, [](int, int y) { return 1 + y; });
    uint8_t map[256];
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(100 + i);
    DrawSpriteMapped(&s, 0, -5, map);
    EXPECT_EQ(BackPixel(0, 0), 100 + 6);  // source row 5 on screen row 0
    EXPECT_EQ(BackPixel(19, 14), 100 + 20);
    FillRect(0, 0, 320, 200, 0);
    DrawSpriteMapped(&s, 310, 190, map);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 0), 320 * 200 - 100);
    DestroySprite(&s);
}

TEST_F(SpriteTest, FrameRectOutlinesTheScreen) {
    FrameRect(0, 0, 320, 200, 8);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 8), 2 * 320 + 2 * 198);
    EXPECT_EQ(BackPixel(0, 199), 8);
    EXPECT_EQ(BackPixel(319, 0), 8);
    EXPECT_EQ(BackPixel(1, 1), 0);
}

TEST_F(SpriteTest, ColourKeyDecidesWhetherIndexZeroIsCopied) {
    Sprite plain, keyed;
    auto checker = [](int x, int y) { return (x + y) % 2 ? 3 : 0; };
    VideoTest::MakeSprite(&plain, 4, 4, 0, checker);
    VideoTest::MakeSprite(&keyed, 4, 4, SPRITE_COLOURKEY, checker);
    FillRect(0, 0, 320, 200, 9);
    DrawSprite(&plain, 0, 0);
    DrawSprite(&keyed, 10, 0);
    EXPECT_EQ(BackPixel(0, 0), 0);
    EXPECT_EQ(BackPixel(10, 0), 9);
    EXPECT_EQ(BackPixel(11, 0), 3);
    DestroySprite(&plain);
    DestroySprite(&keyed);
}

TEST_F(SpriteTest, GrabCopiesFromLockedTarget) {
    for (int y = 0; y < 4; ++y) FillRect(0, y, 320, 1, 20 + y);
    Sprite s;
    CreateSprite(&s, 5, 3, 0);
    LockTarget();
    GrabSprite(&s, 7, 1, 5, 3);
    UnlockTarget();
    LockSprite(&s);
    EXPECT_EQ(s.pixels[0], 21);
    EXPECT_EQ(s.pixels[2 * s.pitch + 4], 23);
    UnlockSprite(&s);
    DestroySprite(&s);
}

}  // namespace
