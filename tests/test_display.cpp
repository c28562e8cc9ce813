// Drawing targets, clip lists, page flipping and blits at the page edges.
#include "video_fixture.h"

namespace {

using DisplayTest = VideoTest;

// PushTarget saves the back page, SetTarget redirects drawing into the sprite, and PopTarget
// restores the back page. The fill therefore lands only in the sprite, and the page shows no
// colour 5.
TEST_F(DisplayTest, PushSetPopDrawsIntoSpriteAndReturnsToBackPage) {
    Sprite s;
    CreateSprite(&s, 8, 8, 0);
    PushTarget();
    SetTarget(s.surface);
    FillRect(0, 0, 8, 8, 5);
    PopTarget();
    EXPECT_EQ(TargetStack.current, BackPage);
    LockSprite(&s);
    EXPECT_EQ(s.pixels[7 * s.pitch + 7], 5);
    UnlockSprite(&s);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 5), 0);
    DestroySprite(&s);
}

// The bottom and right edges are exclusive: the fill covers rows 40 to 179, which is 320 × 140
// pixels, and rows 39 and 180 stay 0. The clip stays in force until the whole screen is set again.
TEST_F(DisplayTest, BandClipConfinesFillsUntilRestored) {
    const RECT band{0, 40, 320, 180};
    SetClipRects(ScreenClipper, 1, &band);
    const RECT bound = ClipRegionBound();
    EXPECT_EQ(bound.left, 0);
    EXPECT_EQ(bound.top, 40);
    EXPECT_EQ(bound.right, 320);
    EXPECT_EQ(bound.bottom, 180);
    FillRect(0, 0, 320, 200, 9);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 9), 320 * 140);
    EXPECT_EQ(BackPixel(0, 39), 0);
    EXPECT_EQ(BackPixel(0, 40), 9);
    EXPECT_EQ(BackPixel(319, 179), 9);
    EXPECT_EQ(BackPixel(0, 180), 0);
    const RECT whole{0, 0, 320, 200};
    SetClipRects(ScreenClipper, 1, &whole);
    FillRect(0, 0, 320, 200, 3);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 3), 320 * 200);
}

// The bound is the union of the rectangles: least left -5, least top 50, greatest right 300,
// greatest bottom 90. A rectangle that reaches past the screen is kept as given.
TEST_F(DisplayTest, ClipBoundSpansSeveralRectangles) {
    const RECT rects[2] = {{10, 50, 20, 60}, {-5, 70, 300, 90}};
    SetClipRects(ScreenClipper, 2, rects);
    const RECT b = ClipRegionBound();
    EXPECT_EQ(b.left, -5);
    EXPECT_EQ(b.top, 50);
    EXPECT_EQ(b.right, 300);
    EXPECT_EQ(b.bottom, 90);
}

// A 20 × 20 sprite at (310, 190) keeps only its 10 × 10 corner, which is 100 pixels. At (-20, 0)
// it lies wholly off the page, so the count stays 100.
TEST_F(DisplayTest, SpriteAtPageEdgesIsClippedByScreenClipper) {
    Sprite s;
    MakeSprite(&s, 20, 20, 0, [](int, int) { return 7; });
    DrawSprite(&s, 310, 190);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 7), 100);
    EXPECT_EQ(BackPixel(310, 190), 7);
    DrawSprite(&s, -20, 0);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 7), 100);
    DestroySprite(&s);
}

// With no clipper, a blit that is partly outside draws nothing at all. Only the inner 4 × 4 lands,
// giving 16 pixels, and pixel (9, 0) stays 0 even though the first blit covered it.
TEST_F(DisplayTest, BlitOntoSpriteWithoutClipperMustLieInside) {
    Sprite target, src;
    MakeSprite(&target, 10, 10, 0, [](int, int) { return 0; });
    MakeSprite(&src, 4, 4, 0, [](int, int) { return 6; });
    PushTarget();
    SetTarget(target.surface);
    DrawSprite(&src, 8, 0);  // two columns outside: nothing at all
    DrawSprite(&src, 6, 6);  // wholly inside
    PopTarget();
    LockSprite(&target);
    int n = 0;
    for (int i = 0; i < 100; ++i) n += target.pixels[i] == 6;
    EXPECT_EQ(n, 16);
    EXPECT_EQ(target.pixels[0 * target.pitch + 9], 0);
    UnlockSprite(&target);
    DestroySprite(&target);
    DestroySprite(&src);
}

// The pages swap rather than copy: the front shows the second fill, and the back page again holds
// the first.
TEST_F(DisplayTest, PresentLeavesThePictureOfTwoFramesBefore) {
    FillRect(0, 0, 320, 200, 1);
    Present();
    FillRect(0, 0, 320, 200, 2);
    Present();
    EXPECT_EQ(plat::headless::FrontPixels()[0], 2);
    EXPECT_EQ(BackPixel(0, 0), 1);
    EXPECT_EQ(plat::headless::PresentedFrames(), 2u);
}

// The stack holds at most 8 targets. Extra pushes and extra pops are ignored, and the current
// target ends back at the back page.
TEST_F(DisplayTest, TargetStackIgnoresOverflowAndUnderflow) {
    for (int i = 0; i < 12; ++i) PushTarget();
    EXPECT_EQ(TargetStack.depth, 8);
    for (int i = 0; i < 12; ++i) PopTarget();
    EXPECT_EQ(TargetStack.depth, 0);
    EXPECT_EQ(TargetStack.current, BackPage);
}

}  // namespace
