// Bitmap fonts: strips sliced into glyphs, the character map, text placement.
#include <cstring>

#include "image_fixture.h"
#include "video/font.h"

namespace {

// A 2048 x 16 font strip with `count` glyphs side by side, one empty column apart; glyph i is
// 2 + i % 7 columns of ink in colour first + i over rows 0 to 14.
std::vector<uint8_t> FontStrip(int count, int first) {
    std::vector<uint8_t> pixels(2048 * 16, 0);
    int x = 0;
    for (int i = 0; i < count; ++i) {
        const int w = 2 + i % 7;
        for (int y = 0; y < 15; ++y)
            for (int c = 0; c < w; ++c) pixels[y * 2048 + x + c] = static_cast<uint8_t>(first + i);
        x += w + 1;
    }
    return EncodeBmp8(2048, 16, pixels, TestPalette());
}

class FontTest : public ImageTest {
public:
    void SetUp() override {
        ImageTest::SetUp();
        savedDir_ = std::filesystem::current_path();
        std::filesystem::current_path(Dir());  // the fonts are read from gfx/ beside the game
    }
    void TearDown() override {
        std::filesystem::current_path(savedDir_);
        ImageTest::TearDown();
    }

private:
    std::filesystem::path savedDir_;
};

TEST_F(FontTest, LoadFontsCutsBothStrips) {
    Write("gfx/font1_8.bmp", FontStrip(66, 1));
    Write("gfx/font2_8.bmp", FontStrip(70, 100));
    LoadFonts();
    EXPECT_TRUE(Errors().empty()) << LastProblem();
    EXPECT_EQ(FontNormal.glyphCount, 66);
    EXPECT_EQ(FontHighlight.glyphCount, 70);
    EXPECT_EQ(FontNormal.charMap, FontHighlight.charMap);
    const Sprite& a = FontNormal.glyphs[0];
    EXPECT_EQ(a.width, 3);  // two columns of ink and the gap
    EXPECT_EQ(a.height, 16);
    EXPECT_EQ(a.flags, 0x83u);
    EXPECT_EQ(SpritePixels(&FontHighlight.glyphs[0])[0], 100);
    struct Case {
        uint8_t c;
        int32_t width;
    };
    const Case widths[] = {{'A', 3},
                           {'Z', 2 + 25 % 7 + 1},
                           {'0', 2 + 26 % 7 + 1},
                           {'?', 2 + 65 % 7 + 1},
                           {' ', 10},
                           {'a', 0},
                           {'~', 0},
                           {200, 0}};
    for (const Case& w : widths) EXPECT_EQ(GlyphWidth(&FontNormal, w.c), w.width) << w.c;
    FreeFonts();
    EXPECT_EQ(FontNormal.glyphCount, 0);
    EXPECT_EQ(FontHighlight.glyphCount, 0);
}

TEST_F(FontTest, ShortStripIsReportedAndItsMissingGlyphsDrawNothing) {
    Write("gfx/font1_8.bmp", FontStrip(60, 1));
    Write("gfx/font2_8.bmp", FontStrip(66, 100));
    LoadFonts();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].first, "gfx/font1_8.bmp");
    EXPECT_NE(LastProblem().find("60 glyphs"), std::string::npos) << LastProblem();
    EXPECT_EQ(GlyphWidth(&FontNormal, '?'), 0);  // glyph 65 is beyond the 60
    EXPECT_GT(GlyphWidth(&FontHighlight, '?'), 0);
    FillRect(0, 0, 320, 200, 0);
    DrawText(&FontNormal, "?", 100, 100, 0);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 0), 320 * 200);
    FreeFonts();
}

TEST(CharMapTest, LaterPlaceWinsAndUnknownCharactersAreUnmapped) {
    uint8_t table[256];
    BuildCharMap(table, FontCharset);
    auto map = [&](char c) { return table[static_cast<uint8_t>(c)]; };
    EXPECT_EQ(std::strlen(FontCharset), 66u);
    EXPECT_EQ(map('A'), 0);
    EXPECT_EQ(map('0'), 26);
    EXPECT_EQ(map('-'), 36);
    EXPECT_EQ(map('?'), 65);  // glyph 38 is never drawn
    EXPECT_EQ(map('"'), 57);
    EXPECT_EQ(map('\\'), 58);
    EXPECT_EQ(map('/'), 64);
    EXPECT_EQ(map('a'), 255);
    EXPECT_EQ(map(' '), 255);
}

// A font of two glyphs: 'A' 9 wide (colour 1) and 'B' 8 wide (colour 2), 4 rows high.
class TextTest : public VideoTest {
public:
    void SetUp() override {
        VideoTest::SetUp();
        BuildCharMap(map_, FontCharset);
        MakeSprite(&glyphs_[0], 9, 4, SPRITE_COLOURKEY, [](int x, int) { return x < 8 ? 1 : 0; });
        MakeSprite(&glyphs_[1], 8, 4, SPRITE_COLOURKEY, [](int x, int) { return x < 7 ? 2 : 0; });
        font_ = {glyphs_, map_, 10, 2};
        FillRect(0, 0, 320, 200, 0);
    }
    void TearDown() override {
        DestroySprite(&glyphs_[1]);
        DestroySprite(&glyphs_[0]);
        VideoTest::TearDown();
    }
    // First and last column in row y holding colour c, or -1.
    static std::pair<int, int> Columns(int y, uint8_t c) {
        int first = -1, last = -1;
        for (int x = 0; x < 320; ++x)
            if (BackPixel(x, y) == c) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }

    Sprite glyphs_[128]{};
    uint8_t map_[256];
    Font font_{};
};

TEST_F(TextTest, AlignmentSumsHalvedOrWholeWidths) {
    struct Case {
        int32_t align;
        int aLeft;  // where 'A' starts for text "A B" at x = 100
    };
    // Centred: 9/2 + 10/2 + 8/2 = 13. Right: 9 + 10 + 8 = 27. Align 3 counts as left.
    const Case cases[] = {{0, 100}, {1, 87}, {2, 73}, {3, 100}, {5, 87}};
    for (const Case& c : cases) {
        FillRect(0, 0, 320, 200, 0);
        DrawText(&font_, "A B", 100, 50, c.align);
        EXPECT_EQ(Columns(50, 1), std::make_pair(c.aLeft, c.aLeft + 7)) << "align " << c.align;
        EXPECT_EQ(Columns(53, 2), std::make_pair(c.aLeft + 19, c.aLeft + 25))
            << "align " << c.align;
        EXPECT_EQ(BackPixel(c.aLeft, 49), 0);
        EXPECT_EQ(BackPixel(c.aLeft, 54), 0);
    }
}

TEST_F(TextTest, OnlyMappedCharactersDraw) {
    DrawText(&font_, "ab~", 100, 50, 0);
    DrawText(&font_, "", 100, 50, 1);
    DrawText(&font_, nullptr, 100, 50, 1);
    EXPECT_EQ(CountColour(0, 0, 320, 200, 0), 320 * 200);
    EXPECT_EQ(GlyphWidth(&font_, 'b'), 0);
    // Characters mapped to glyphs the font does not have are skipped, unmapped ones too.
    DrawText(&font_, "aCB", 0, 0, 0);
    EXPECT_EQ(Columns(0, 2), std::make_pair(0, 6));
}

TEST_F(TextTest, BandDrawsOnlyFrom20To180) {
    struct Case {
        int32_t y;
        bool drawn;
    };
    const Case cases[] = {{19, false}, {20, true},   {100, true},
                          {180, true}, {181, false}, {-5, false}};
    for (const Case& c : cases) {
        FillRect(0, 0, 320, 200, 0);
        DrawTextBand(&font_, "A", 10, c.y, 0);
        EXPECT_EQ(CountColour(0, 0, 320, 200, 1) > 0, c.drawn) << "y " << c.y;
    }
}

}  // namespace
