// sheetview SHEET.mss PALETTE.mpl OUT.png [SCALE]
//
// Draws every sprite of a sheet, numbered from 0, onto one picture through a palette. Index 0
// (transparent in the game) shows as a grey checkerboard.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imageformats.h"
#include "platform/headless/headless.h"

namespace {

// 3 x 5 digits, one row per byte, bit 2 the left column.
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
// One empty row above the five digit rows and one below; DrawNumber is called at y + 1 to leave
// the top row empty.
constexpr int kLabelHeight = 7;  // 5 rows of digits and a gap on each side
constexpr int kGap = 4;

// rgb holds width * height triples in row order, three bytes for each pixel.
struct Picture {
    int width, height;
    std::vector<uint8_t> rgb;
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        // Writes that fall outside the picture are dropped silently.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
};

// Each digit is 3 columns wide plus a 1-column space, and the last space is left out; for example
// 12 gives 2 * 4 - 1 = 7.
int LabelWidth(int number) {
    return static_cast<int>(std::to_string(number).size()) * 4 - 1;
}

void DrawNumber(Picture& pic, int x, int y, int number) {
    for (char ch : std::to_string(number)) {
        // Only digit characters index kDigits; callers pass non-negative sprite numbers. The mask
        // 4 >> c tests bit 2 for column 0 down to bit 0 for column 2.
        const uint8_t* glyph = kDigits[ch - '0'];
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (glyph[r] & (4 >> c)) pic.Set(x + c, y + r, 255, 255, 96);
        x += 4;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: sheetview SHEET.mss PALETTE.mpl OUT.png [SCALE]\n");
        return 2;
    }
    // If atoi gets no number, it returns 0, which the range check rejects.
    const int scale = argc == 5 ? std::atoi(argv[4]) : 2;
    if (scale < 1 || scale > 8) {
        std::fprintf(stderr, "sheetview: SCALE must be 1 to 8\n");
        return 2;
    }
    std::vector<uint8_t> sheetBytes, paletteBytes;
    if (!ReadFileBytes(argv[1], sheetBytes)) {
        std::fprintf(stderr, "sheetview: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!ReadFileBytes(argv[2], paletteBytes)) {
        std::fprintf(stderr, "sheetview: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<SheetImage> sprites;
    PaletteRgb rgb{};
    std::string error;
    if (!DecodeSpriteSheet(sheetBytes.data(), sheetBytes.size(), sprites, &error)) {
        std::fprintf(stderr, "sheetview: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!DecodePaletteFile(paletteBytes.data(), paletteBytes.size(), rgb, &error)) {
        std::fprintf(stderr, "sheetview: %s: %s\n", argv[2], error.c_str());
        return 1;
    }

    // Shelf layout: sprites left to right under their numbers, a new shelf when one is full.
    int pictureWidth = 640;
    // The picture is at least 640 wide, and wider when needed so that the widest scaled sprite
    // fits between the side gaps.
    for (const SheetImage& s : sprites)
        pictureWidth = std::max(pictureWidth, s.width * scale + 2 * kGap);
    struct Place {
        int x, y;
    };
    std::vector<Place> places(sprites.size());
    int x = kGap, y = kGap, shelfHeight = 0;
    for (size_t i = 0; i < sprites.size(); ++i) {
        // Each slot is as wide as the larger of the scaled sprite and its label.
        const int w = std::max(sprites[i].width * scale, LabelWidth(static_cast<int>(i)));
        const int h = kLabelHeight + sprites[i].height * scale;
        // Starts a new shelf when the slot would cross the right gap; for example x 600 with w 40
        // gives 644 > 640. The x > kGap test keeps a slot that is first on its shelf from being
        // moved to yet another shelf.
        if (x + w + kGap > pictureWidth && x > kGap) {
            x = kGap;
            y += shelfHeight + kGap;
            shelfHeight = 0;
        }
        places[i] = {x, y};
        x += w + kGap;
        shelfHeight = std::max(shelfHeight, h);
    }
    const int pictureHeight = y + shelfHeight + kGap;
    const long long pixels = static_cast<long long>(pictureWidth) * pictureHeight;
    // Stops before allocating more than 64 Mi pixels, which would be three bytes each.
    if (pixels > 64LL * 1024 * 1024) {
        std::fprintf(stderr, "sheetview: the picture would be %d x %d; try a smaller SCALE\n",
                     pictureWidth, pictureHeight);
        return 1;
    }

    // Starts from a dark grey of 32 in every channel, which shows between sprites and labels.
    Picture pic{pictureWidth, pictureHeight,
                std::vector<uint8_t>(static_cast<size_t>(pixels) * 3, 32)};
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SheetImage& s = sprites[i];
        DrawNumber(pic, places[i].x, places[i].y + 1, static_cast<int>(i));
        const int top = places[i].y + kLabelHeight;
        for (int py = 0; py < s.height * scale; ++py) {
            for (int px = 0; px < s.width * scale; ++px) {
                const uint8_t index =
                    s.pixels[static_cast<size_t>(py / scale) * s.width + px / scale];
                if (index == 0) {
                    // Transparent pixels become 4 by 4 squares, in output pixels, that alternate
                    // between greys 96 and 128.
                    const uint8_t v = ((px / 4 + py / 4) & 1) ? 96 : 128;
                    pic.Set(places[i].x + px, top + py, v, v, v);
                } else {
                    pic.Set(places[i].x + px, top + py, rgb[3 * index], rgb[3 * index + 1],
                            rgb[3 * index + 2]);
                }
            }
        }
    }
    if (!plat::headless::WritePng(argv[3], pictureWidth, pictureHeight, pic.rgb)) {
        std::fprintf(stderr, "sheetview: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %zu sprites, picture %d x %d\n", argv[3], sprites.size(), pictureWidth,
                pictureHeight);
    return 0;
}
