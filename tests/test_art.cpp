// Checks of the built picture files: what the game's loaders and the island maps rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/level.h"
#include "image_fixture.h"
#include "imageformats.h"
#include "video/derived.h"
#include "video/font.h"
#include "video/imagefiles.h"
#include "video/palette.h"

namespace {

std::vector<uint8_t> ReadData(const std::string& name) {
    std::ifstream in(std::string(ZEM_DATA_DIR) + "/gfx/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<SheetImage> LoadSheet(const std::string& name) {
    std::vector<uint8_t> bytes = ReadData(name);
    std::vector<SheetImage> out;
    std::string error;
    EXPECT_TRUE(DecodeSpriteSheet(bytes.data(), bytes.size(), out, &error)) << name << ": " << error;
    return out;
}

// The colours of a palette file, red, green, blue; empty when the file is too short.
std::vector<uint8_t> LoadPalette(const std::string& name) {
    std::vector<uint8_t> bytes = ReadData(name);
    size_t h = 0;
    while (h < 64 && h < bytes.size() && bytes[h] != 0x1A) ++h;
    size_t first = h + 1 + 2;
    if (bytes.size() < first + 768) return {};
    std::vector<uint8_t> rgb(768);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) rgb[size_t(i) * 3 + c] = bytes[first + size_t(i) * 3 + 2 - c];
    return rgb;
}

struct Bitmap {
    int width = 0, height = 0, bits = 0, compression = 0;
    std::vector<uint8_t> pixels;  // top row first
};

Bitmap LoadBmp(const std::string& name) {
    std::vector<uint8_t> d = ReadData(name);
    Bitmap b;
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return b;
    auto u32 = [&](size_t o) {
        return uint32_t(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | uint32_t(d[o + 3]) << 24);
    };
    b.width = int32_t(u32(18));
    b.height = int32_t(u32(22));
    b.bits = d[28] | d[29] << 8;
    b.compression = int(u32(30));
    size_t stride = (size_t(b.width) + 3) & ~size_t(3), off = u32(10);
    if (b.width <= 0 || b.height <= 0 || off + stride * size_t(b.height) > d.size()) return b;
    b.pixels.resize(size_t(b.width) * b.height);
    for (int r = 0; r < b.height; ++r)
        for (int c = 0; c < b.width; ++c)
            b.pixels[size_t(b.height - 1 - r) * b.width + c] = d[off + size_t(r) * stride + c];
    return b;
}

// Glyph boxes of a strip region as the game's slicer cuts them: bands of inked rows, in each
// band runs of inked columns, each box taking in one empty column to its right and one row below.
struct Box {
    int x, y, w, h;
};
std::vector<Box> Slice(const Bitmap& b, int height) {
    std::vector<Box> out;
    auto ink = [&](int x, int y) { return b.pixels[size_t(y) * b.width + x] != 0; };
    int r = 0;
    while (r < height) {
        int top = r;
        auto rowInk = [&](int y) {
            for (int x = 0; x < b.width; ++x)
                if (ink(x, y)) return true;
            return false;
        };
        while (top < height && !rowInk(top)) ++top;
        if (top >= height) break;
        int bottom = top + 1;
        while (bottom < height && rowInk(bottom)) ++bottom;
        auto colInk = [&](int x) {
            for (int y = top; y < bottom; ++y)
                if (ink(x, y)) return true;
            return false;
        };
        int c = 0;
        while (c < b.width) {
            int left = c;
            while (left < b.width && !colInk(left)) ++left;
            if (left >= b.width) break;
            int right = left + 1;
            while (right < b.width && colInk(right)) ++right;
            out.push_back({left, top, right - left + 1, bottom - top + 1});
            c = right + 1;
        }
        r = bottom + 1;
    }
    return out;
}

std::vector<uint8_t> Cut(const Bitmap& b, const Box& box) {
    std::vector<uint8_t> out;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            out.push_back(x < b.width && y < b.height ? b.pixels[size_t(y) * b.width + x] : 0);
    return out;
}

// Which part of each tile is solid, by cell value, as the game's own tables say.
std::vector<int> Attributes() {
    BuildTileTables();
    FreeLevelMap();
    return std::vector<int>(TileAttributes, TileAttributes + TILE_TABLE_SIZE);
}

// Share of opaque pixels of a 16 x 16 picture inside a rectangle.
double Opaque(const SheetImage& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += s.pixels[size_t(y) * s.width + x] != 0;
    return double(n) / double((x1 - x0) * (y1 - y0));
}

// Share of the pixels inside a rectangle that are drawn and dim (a back wall's shades).
double Dim(const SheetImage& s, const std::vector<uint8_t>& rgb, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t c = s.pixels[size_t(y) * s.width + x];
            n += c != 0 && 0.299 * rgb[c * 3u] + 0.587 * rgb[c * 3u + 1] + 0.114 * rgb[c * 3u + 2] <= 80.0;
        }
    return double(n) / double((x1 - x0) * (y1 - y0));
}

// The tile values drawn over their theme's back wall ("walled" in the tile list).
std::vector<bool> WalledTiles() {
    std::vector<bool> walled(TILE_TABLE_SIZE, false);
    std::ifstream in(std::string(ZEM_SOURCE_DIR) + "/assets/art/tiles.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string value, theme, kind, option;
        if (ls >> value >> theme >> kind >> option && option == "walled") walled[size_t(std::stoi(value))] = true;
    }
    return walled;
}

}  // namespace

TEST(Art, GameSheetHoldsEverySpriteAtItsSize) {
    std::vector<SheetImage> s = LoadSheet("game.mss");
    ASSERT_GE(s.size(), 425u);
    struct Range {
        int first, last, width, height;
    } sizes[] = {
        {0, 395, 16, 16},    // tiles, coin, crate, markers, extra life
        {396, 400, 16, 18},  // hero
        {401, 404, 24, 20},  // flyer
        {405, 407, 44, 19},  // type 2 walker
        {408, 410, 30, 28},  // type 1 walker
        {411, 422, 16, 6},   // crawlers
    };
    for (const Range& r : sizes)
        for (int i = r.first; i <= r.last; ++i) {
            EXPECT_EQ(s[size_t(i)].width, r.width) << "sprite " << i;
            EXPECT_EQ(s[size_t(i)].height, r.height) << "sprite " << i;
        }
    // The ammunition icon sits on the crate at (3, 3); the shot is centred on a 10 x 10 box.
    EXPECT_LE(s[423].width + 3, 16);
    EXPECT_LE(s[423].height + 3, 16);
    EXPECT_GE(s[423].width, 6);
    EXPECT_EQ(s[424].width, 10);
    EXPECT_EQ(s[424].height, 10);
}

TEST(Art, FiguresStandOnTheirBottomRowAndPicturesDiffer) {
    std::vector<SheetImage> s = LoadSheet("game.mss");
    ASSERT_GE(s.size(), 425u);
    // Walkers, crawlers and the hero are drawn with their feet on the floor line.
    for (int i : {396, 397, 398, 405, 406, 407, 408, 409, 410, 411, 415, 419}) {
        const SheetImage& p = s[size_t(i)];
        bool ink = false;
        for (int x = 0; x < p.width; ++x) ink |= p.pixels[size_t(p.height - 1) * p.width + x] != 0;
        EXPECT_TRUE(ink) << "sprite " << i << " floats above the floor";
    }
    // Animation pictures of one figure are not copies of each other.
    for (auto [first, last] :
         {std::pair{396, 400}, {401, 404}, {405, 407}, {408, 410}, {411, 414}, {415, 418}, {419, 422}})
        for (int a = first; a <= last; ++a)
            for (int b = a + 1; b <= last; ++b)
                EXPECT_NE(s[size_t(a)].pixels, s[size_t(b)].pixels) << "sprites " << a << " and " << b;
    // The crate is a full square (the spin frames draw it into an uncleared sprite); the extra life
    // leaves part of it showing.
    EXPECT_EQ(Opaque(s[180], 0, 0, 16, 16), 1.0);
    double life = Opaque(s[394], 0, 0, 16, 16);
    EXPECT_GT(life, 0.2);
    EXPECT_LT(life, 0.9);
}

namespace {

struct TileRect {
    int x0, y0, x1, y1;
};

// The half-solid attributes: which part of the tile stands and which is open.
struct HalfTile {
    int attribute;
    TileRect solid, open;
};

const HalfTile* HalfOf(int attribute) {
    static const HalfTile kHalves[] = {
        {1, {0, 8, 16, 16}, {0, 0, 16, 8}},  // lower half
        {2, {0, 0, 8, 16}, {8, 0, 16, 16}},  // left half
        {3, {0, 0, 16, 8}, {0, 8, 16, 16}},  // upper half
        {4, {8, 0, 16, 16}, {0, 0, 8, 16}},  // right half
    };
    for (const HalfTile& h : kHalves)
        if (h.attribute == attribute) return &h;
    return nullptr;
}

}  // namespace

TEST(Art, EveryTileLooksLikeItsAttribute) {
    std::vector<SheetImage> s = LoadSheet("game.mss");
    std::vector<uint8_t> rgb = LoadPalette("game.mpl");
    ASSERT_GE(s.size(), 425u);
    ASSERT_EQ(rgb.size(), 768u);
    std::vector<int> attr = Attributes();
    const std::vector<bool> walled = WalledTiles();
    ASSERT_TRUE(walled[252]);  // the list was read
    for (int v = 1; v <= 396; ++v) {
        if (v == 379 || v == 395) continue;  // the coin and the extra-life overlay are not map pictures
        const SheetImage& t = s[size_t(v - 1)];
        ASSERT_EQ(t.width, 16);
        ASSERT_EQ(t.height, 16);
        const double solid = 0.85, clear = 0.15;
        if (walled[size_t(v)]) {
            // Indoors the open part shows the dim back wall instead of the sky; the solid part
            // stays as bright as any ledge.
            EXPECT_EQ(Opaque(t, 0, 0, 16, 16), 1.0) << "value " << v << " is walled";
            if (const HalfTile* h = HalfOf(attr[size_t(v)])) {
                EXPECT_GE(Dim(t, rgb, h->open.x0, h->open.y0, h->open.x1, h->open.y1), 0.9) << "value " << v;
                EXPECT_LE(Dim(t, rgb, h->solid.x0, h->solid.y0, h->solid.x1, h->solid.y1), 0.5) << "value " << v;
                continue;
            }
            switch (attr[size_t(v)]) {
                case 255:
                    ADD_FAILURE() << "value " << v << " is solid and needs no wall";
                    break;
                default:
                    EXPECT_GE(Dim(t, rgb, 0, 0, 16, 16), 0.4) << "value " << v << " hides its wall";
                    break;
            }
            continue;
        }
        if (const HalfTile* h = HalfOf(attr[size_t(v)])) {
            EXPECT_GE(Opaque(t, h->solid.x0, h->solid.y0, h->solid.x1, h->solid.y1), solid) << "value " << v;
            EXPECT_LE(Opaque(t, h->open.x0, h->open.y0, h->open.x1, h->open.y1), clear) << "value " << v;
            continue;
        }
        switch (attr[size_t(v)]) {
            case 255:
                EXPECT_GE(Opaque(t, 0, 0, 16, 16), solid) << "value " << v << " is solid";
                break;
            default: {
                // Passable: either a figure with the backdrop showing around it, or a dim back wall.
                double cover = Opaque(t, 0, 0, 16, 16);
                double luma = 0;
                int n = 0;
                for (uint8_t c : t.pixels)
                    if (c) {
                        luma += 0.299 * rgb[c * 3u] + 0.587 * rgb[c * 3u + 1] + 0.114 * rgb[c * 3u + 2];
                        ++n;
                    }
                if (cover > 0.7) {
                    EXPECT_LE(luma / n, 80.0) << "value " << v << " looks solid but is passable";
                }
                EXPECT_GT(n, 0) << "value " << v << " is empty";
                break;
            }
        }
    }
}

TEST(Art, IntroSheetHoldsSevenPictures) {
    std::vector<SheetImage> s = LoadSheet("ad.mss");
    ASSERT_EQ(s.size(), 7u);
    for (int i : {0, 1}) {
        EXPECT_EQ(s[size_t(i)].width, 320);
        EXPECT_LE(s[size_t(i)].height, 80);
        EXPECT_GE(s[size_t(i)].height, 40);
    }
    // The bottom banner's halves, and its first half for touch screens, which stands in for it.
    for (int i : {2, 3, 6}) {
        EXPECT_EQ(s[size_t(i)].width, 320);
        EXPECT_EQ(s[size_t(i)].height, 56);
    }
    for (int i : {4, 5}) {
        EXPECT_GE(s[size_t(i)].width, 120);
        EXPECT_LE(s[size_t(i)].width, 170);
        // Tall enough to cover the band (rows 80 to 143) whenever their top is at or above it; the
        // top of the swing is row 30. No pixel of them may let black through.
        EXPECT_GE(s[size_t(i)].height, 64);
        EXPECT_LE(s[size_t(i)].height, 143 - 30 + 1);
        EXPECT_EQ(std::count(s[size_t(i)].pixels.begin(), s[size_t(i)].pixels.end(), 0), 0) << "picture " << i;
    }
}

TEST(Art, FontsSliceIntoTheCharsetInOrder) {
    std::vector<int> widths;
    for (const char* name : {"font1_8.bmp", "font2_8.bmp"}) {
        SCOPED_TRACE(name);
        Bitmap b = LoadBmp(name);
        ASSERT_EQ(b.width, 2048);
        ASSERT_EQ(b.height, 16);
        ASSERT_EQ(b.bits, 8);
        ASSERT_EQ(b.compression, 0);
        for (int x = 0; x < 2048; ++x) ASSERT_EQ(b.pixels[15u * 2048 + size_t(x)], 0) << "ink below row 14";
        std::vector<Box> boxes = Slice(b, 15);
        ASSERT_EQ(boxes.size(), 66u);
        std::vector<std::vector<uint8_t>> glyphs;
        std::vector<int> w;
        for (const Box& box : boxes) {
            EXPECT_EQ(box.y, boxes[0].y);
            EXPECT_EQ(box.h, boxes[0].h) << "all glyphs in one band";
            EXPECT_GE(box.w, 3);
            glyphs.push_back(Cut(b, box));
            w.push_back(box.w);
        }
        // Places 38 and 65 are both the question mark; every other glyph is its own picture.
        EXPECT_EQ(glyphs[38], glyphs[65]);
        for (size_t i = 0; i < glyphs.size(); ++i)
            for (size_t j = i + 1; j < glyphs.size(); ++j)
                if (!(i == 38 && j == 65)) {
                    EXPECT_NE(glyphs[i], glyphs[j]) << "glyphs " << i << " and " << j;
                }
        // Narrow and wide characters where the charset puts them: 'I' (8) is narrower than 'M' (12),
        // '1' (27) narrower than '0' (26), the full stop (62) the narrowest of all.
        EXPECT_LT(w[8], w[12]);
        EXPECT_LT(w[27], w[26]);
        EXPECT_EQ(w[62], *std::min_element(w.begin(), w.end()));
        if (widths.empty()) {
            widths = w;
        } else {
            EXPECT_EQ(w, widths) << "both fonts share their metrics, so menus do not jump";
        }
    }
}

TEST(Art, BackdropAndPalettes) {
    Bitmap b = LoadBmp("p_8.bmp");
    EXPECT_EQ(b.width, 640);
    EXPECT_EQ(b.height, 480);
    EXPECT_EQ(b.bits, 8);
    EXPECT_EQ(b.compression, 0);
    EXPECT_EQ(b.pixels.size(), 640u * 480u);
    for (const char* name : {"game.mpl", "ad.mpl"}) {
        std::vector<uint8_t> rgb = LoadPalette(name);
        ASSERT_EQ(rgb.size(), 768u) << name << " holds 256 colours";
        EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0) << name << ": colour 0 is black";
    }
    std::vector<uint8_t> game = LoadPalette("game.mpl");
    bool white = false;
    for (int i = 0; i < 256; ++i)
        white |= game[i * 3u] == 255 && game[i * 3u + 1] == 255 && game[i * 3u + 2] == 255;
    EXPECT_TRUE(white) << "the hit flashes need a true white";
}

// The game's own start-up loaders on the built files, read from the data folder as the game does.
class ArtInGame : public ImageTest {
public:
    void SetUp() override {
        ImageTest::SetUp();
        savedDir_ = std::filesystem::current_path();
        std::filesystem::current_path(ZEM_DATA_DIR);
    }
    void TearDown() override {
        std::filesystem::current_path(savedDir_);
        ImageTest::TearDown();
    }

private:
    std::filesystem::path savedDir_;
};

TEST_F(ArtInGame, StartUpTakesEveryPicture) {
    LoadGameImages();
    EXPECT_GE(AdFirstSprite, 425);
    EXPECT_EQ(SheetSpriteCount - AdFirstSprite, 7);
    BuildSpinSprites();
    LoadFonts();
    BuildMirroredSprites();
    BuildColourTables();
    EXPECT_TRUE(Errors().empty()) << Errors().front().first << ": " << LastProblem();
    EXPECT_EQ(FontNormal.glyphCount, 66);
    EXPECT_EQ(FontHighlight.glyphCount, 66);
    EXPECT_LT(GlyphWidth(&FontNormal, 'I'), GlyphWidth(&FontNormal, 'W'));
    const PaletteEntry& white = WorkingPalette[WhiteMap[0]];
    EXPECT_EQ(white.red + white.green + white.blue, 3 * 255);
    // The coin's full-width spin frame is the coin itself, centred on the 20 x 20 frame.
    EXPECT_EQ(SpritePixels(&CoinSpin[8])[10 * 20 + 10], SpritePixels(&SheetSprites[378])[8 * 16 + 8]);
    FreeMirroredSprites();
    FreeFonts();
    FreeSpinSprites();
}
