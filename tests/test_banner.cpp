// The flying banner: launching a text centred on its line, the letters' flight and drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/banner.h"
#include "platform/platform.h"
#include "video/font.h"
#include "video_fixture.h"

namespace {

// A stand-in for the normal font: 'I' 5 pixels wide, 'O' 10, 'W' 15, spaces 10; each glyph
// 12 rows of one colour (100, 101, 102).
class BannerTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        saved_ = FontNormal;
        // Every character not set below keeps 255, which the "O?" case relies on to find no glyph
        // and take no room.
        std::memset(charMap_, 255, sizeof charMap_);
        const char letters[3] = {'I', 'O', 'W'};
        for (int i = 0; i < 3; ++i) {
            // Each glyph gets its own colour, so the drawing test can tell the letters apart by
            // counting pixels.
            MakeSprite(&glyphs_[i], 5 * (i + 1), 12, SPRITE_COLOURKEY, [i](int, int) { return 100 + i; });
            charMap_[uint8_t(letters[i])] = uint8_t(i);
        }
        // The test font stays in place until TearDown restores the saved one, so these widths
        // decide every target position measured below.
        FontNormal = Font{glyphs_, charMap_, 10, 3};
        ClearBanner();
        // Seeding fixes the random start edges, so the edge counts in the launch test repeat from
        // run to run.
        plat::SeedRand(1);
    }
    void TearDown() override {
        for (Sprite& g : glyphs_) DestroySprite(&g);
        FontNormal = saved_;
        VideoTest::TearDown();
    }
    static int InUse() {
        int n = 0;
        // A timer of zero marks a free slot, as with the third letter in the drawing test.
        for (const BannerLetter& l : Banner) n += l.timer != 0;
        return n;
    }
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) UpdateBanner();
    }

private:
    Font saved_{};
    Sprite glyphs_[3]{};
    uint8_t charMap_[256];
};

TEST_F(BannerTest, LineIsCentredWithTheHalfWidthRoundedDown) {
    struct Case {
        const char* text;
        float firstPen;
    } cases[] = {
        {"WWWWW", 123.0f},  // 75 wide
        {"I", 158.0f},      // 5 wide
        {"W IO", 140.0f},   // 15 + 10 + 5 + 10
        {"O?", 155.0f},     // a character without a glyph takes no room
    };
    // The first pen is 160 minus half the line's width, rounded down: "WWWWW" is 75 wide, 160 - 37
    // = 123; "W IO" is 40 wide, 160 - 20 = 140.
    for (const Case& c : cases) {
        ClearBanner();
        ShowBanner(c.text);
        float pen = c.firstPen;
        const size_t n = std::strlen(c.text);
        EXPECT_EQ(InUse(), int(n)) << c.text;
        for (size_t k = 0; k < n; ++k) {
            const BannerLetter& l = Banner[k];
            EXPECT_EQ(l.ch, c.text[k]);
            EXPECT_EQ(l.targetX, pen) << c.text << " letter " << k;
            EXPECT_EQ(l.targetY, 92.0f);
            EXPECT_EQ(l.timer, 1000);
            EXPECT_EQ(l.phase, 0);
            // Advancing by each glyph's width checks that every letter's target sits right after
            // the one before it.
            pen += float(GlyphWidth(&FontNormal, uint8_t(c.text[k])));
        }
    }
}

TEST_F(BannerTest, LettersStartJustOffOneOfTheFourEdges) {
    const std::string text(128, 'I');
    ShowBanner(text.c_str());
    int edges[4] = {};
    for (const BannerLetter& l : Banner) {
        EXPECT_EQ(l.x, l.startX);
        EXPECT_EQ(l.y, l.startY);
        // A start along an edge must lie on a whole pixel inside the 320 by 200 screen.
        const bool inX = l.x >= 0 && l.x < 320 && l.x == float(int(l.x));
        const bool inY = l.y >= 0 && l.y < 200 && l.y == float(int(l.y));
        // -20 and 340 lie 20 pixels past the left and right sides; -20 and 220 lie past the top
        // and bottom.
        if (l.x == -20.0f && inY) ++edges[0];
        else if (l.x == 340.0f && inY) ++edges[1];
        else if (l.y == -20.0f && inX) ++edges[2];
        else if (l.y == 220.0f && inX) ++edges[3];
        else ADD_FAILURE() << "start " << l.x << "," << l.y;
    }
    // 128 letters give each edge enough chances to be picked more than 10 times.
    for (int e : edges) EXPECT_GT(e, 10);
}

TEST_F(BannerTest, OnlyTheFirst128LettersAreLaunchedAndMeasured) {
    const std::string text(200, 'I');
    ShowBanner(text.c_str());
    EXPECT_EQ(InUse(), 128);
    // Only 128 letters are measured: 640 pixels, so the line starts 320 left of centre however
    // long the text is.
    EXPECT_EQ(Banner[0].targetX, SCREEN_CENTRE_X - 128 * 5 / 2);
    EXPECT_EQ(Banner[127].targetX, SCREEN_CENTRE_X - 128 * 5 / 2 + 127 * 5);
}

TEST_F(BannerTest, NewBannerReplacesTheFirstLettersOfAnOlderOne) {
    ShowBanner("WWWWWW");
    Ticks(120);  // the letters are resting in their line
    for (int k = 0; k < 6; ++k) ASSERT_EQ(Banner[k].phase, 1);
    const BannerLetter older = Banner[4];
    ShowBanner("IO");
    EXPECT_EQ(Banner[0].ch, 'I');
    EXPECT_EQ(Banner[1].ch, 'O');
    EXPECT_EQ(Banner[0].timer, 1000);
    EXPECT_EQ(Banner[1].phase, 0);
    EXPECT_EQ(Banner[0].targetX, 153.0f);
    for (int k = 2; k < 6; ++k) EXPECT_EQ(Banner[k].ch, 'W');
    // Letter 4 is compared byte for byte, showing that the shorter text leaves it untouched.
    EXPECT_EQ(std::memcmp(&Banner[4], &older, sizeof older), 0);
    Ticks(280);  // the older letters fly out in their own time, the new ones are still there
    EXPECT_EQ(Banner[4].timer, 0);
    EXPECT_NE(Banner[0].timer, 0);
}

TEST_F(BannerTest, EmptyTextLaunchesNothing) {
    ShowBanner("WOW");
    Ticks(10);
    BannerLetter before[MAX_BANNER_LETTERS];
    std::memcpy(before, Banner, sizeof before);
    // The first number after seeding 99 is recorded, then the seed is reset; getting that same
    // number after ShowBanner("") shows the empty text drew none.
    const int32_t nextRand = [] {
        plat::SeedRand(99);
        return plat::Rand();
    }();
    plat::SeedRand(99);
    ShowBanner("");
    EXPECT_EQ(std::memcmp(before, Banner, sizeof before), 0);
    EXPECT_EQ(plat::Rand(), nextRand);  // no random numbers used either
}

TEST_F(BannerTest, LetterFliesInRestsAndFliesBack) {
    // 200 pixels from its place: 2 % of the way per pass, four passes per tick.
    BannerLetter& l = Banner[0];
    // Fields in order: character, start, position, target, phase and timer; it flies 200 pixels
    // from (-20, 92) to (180, 92).
    l = BannerLetter{'W', -20.0f, 92.0f, -20.0f, 92.0f, 180.0f, 92.0f, 0, 1000};
    // 260 passes leave about 200 × 0.98^260, near one pixel, still to go.
    Ticks(65);
    EXPECT_EQ(l.phase, 0);
    EXPECT_GT(l.x, 178.0f);
    Ticks(1);  // about 263 passes
    EXPECT_EQ(l.phase, 1);
    EXPECT_EQ(l.x, 180.0f);
    EXPECT_EQ(l.y, 92.0f);
    Ticks(249);  // 999 passes of rest: the timer runs from 1000 down to 1
    EXPECT_EQ(l.phase, 1);
    Ticks(1);
    EXPECT_EQ(l.phase, 2);
    // The timer holds at 1 for the whole flight out and reaches 0 only when the letter arrives
    // back at its start.
    EXPECT_EQ(l.timer, 1);
    Ticks(64);
    EXPECT_EQ(l.timer, 1);
    EXPECT_LT(l.x, -18.0f);
    Ticks(2);
    EXPECT_EQ(l.timer, 0);
    EXPECT_EQ(InUse(), 0);
}

TEST_F(BannerTest, LettersAreDrawnAtTheirTruncatedPosition) {
    Banner[0] = BannerLetter{'I', 0, 0, 10.9f, 20.7f, 0, 0, 1, 500};
    Banner[1] = BannerLetter{'O', 0, 0, -0.5f, 150.2f, 0, 0, 2, 1};
    Banner[2] = BannerLetter{'W', 0, 0, 200.0f, 100.0f, 0, 0, 1, 0};  // free
    // Clearing the screen first means every pixel counted below comes from the banner.
    FillRect(0, 0, 320, 200, 0);
    DrawBanner();
    // 10.9 and 20.7 truncate to (10, 20), so the 5 by 12 'I' fills exactly 10..15 by 20..32.
    EXPECT_EQ(CountColour(10, 20, 15, 32, 100), 5 * 12);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 100), 5 * 12);
    EXPECT_EQ(CountColour(0, 150, 10, 162, 101), 10 * 12);  // -0.5 truncates to 0, not -1
    EXPECT_EQ(CountColour(0, 0, 320, 200, 101), 10 * 12);
    // The 'W' has a zero timer, so it is not drawn.
    EXPECT_EQ(CountColour(0, 0, 320, 200, 102), 0);
}

}  // namespace
