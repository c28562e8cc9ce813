// Shared pieces of the art builder: the palette source, pixel-art text grids and drawing helpers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "imageformats.h"

namespace art {

struct Ramp {
    int first = 0;
    int count = 0;
};

struct Palette {
    PaletteRgb rgb{};
    std::map<std::string, Ramp> ramps;
    // Palette index of shade k of a named ramp (k clamped to the ramp); aborts on unknown names.
    int At(const std::string& ramp, int k) const;
    // "name:k" or a plain number.
    int Parse(const std::string& token) const;
};

// Reads "colour INDEX NAME R G B" and "ramp FIRST COUNT NAME R G B [R G B [R G B]]" lines.
// Lines of a second file applied over base give a variant palette.
Palette LoadPalette(const std::string& path, const Palette* base = nullptr);

struct Pixmap {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px;
    Pixmap() = default;
    Pixmap(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
    uint8_t Get(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[size_t(y) * w + x];
    }
    void Set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = uint8_t(c);
    }
    void Fill(int x, int y, int fw, int fh, int c) {
        for (int j = y; j < y + fh; ++j)
            for (int i = x; i < x + fw; ++i) Set(i, j, c);
    }
    // Draws src with index 0 transparent.
    void Blit(const Pixmap& src, int x, int y) {
        for (int j = 0; j < src.h; ++j)
            for (int i = 0; i < src.w; ++i)
                if (uint8_t c = src.px[size_t(j) * src.w + i]) Set(x + i, y + j, c);
    }
    SheetImage ToSheet() const;
};

// Text grids: "legend" blocks of "c = name:k" lines and "sprite NAME" blocks of rows, each closed by
// "end". A legend stays in force for the rest of the file; '.' is transparent unless redefined.
std::map<std::string, Pixmap> LoadPixelArt(const std::string& path, const Palette& pal);

// Deterministic value noise in 0..1 from integer coordinates and a seed.
float Hash(int x, int y, int seed);
float SmoothNoise(float x, float y, int seed);  // bilinear value noise, period 1 per unit
float Fractal(float x, float y, int octaves, int seed);

// Ink any transparent pixel that touches an opaque one (4-neighbourhood) with colour c.
Pixmap Outline(const Pixmap& src, int c);
Pixmap FlipX(const Pixmap& src);
Pixmap Scale(const Pixmap& src, int fx, int fy);

[[noreturn]] void Die(const std::string& message);

}  // namespace art
