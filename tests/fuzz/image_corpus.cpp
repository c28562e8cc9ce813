// Writes the seed inputs of the image-reader fuzzers: small valid sheets, palettes and bitmaps.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "imageformats.h"

namespace {

// A fixed-seed generator, so the seeds come out the same on every run: each call returns bits 16
// to 23 of the new state, and the first returns 41 (1 * 214013 + 2531011 = 2745024, shifted right
// by 16).
uint32_t state = 1;
uint8_t Next() {
    state = state * 214013u + 2531011u;
    return static_cast<uint8_t>(state >> 16);
}

// Fills rows top to bottom with diagonal bands of (x / 3 + y / 2) % variety, so variety must be at
// least 1. About a third of the pixels below the first row copy the pixel above, which makes
// vertical runs. A 0 x 0 sprite has no pixels.
SheetImage Sprite(int w, int h, int variety) {
    SheetImage s;
    s.width = static_cast<uint16_t>(w);
    s.height = static_cast<uint16_t>(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = static_cast<uint8_t>((x / 3 + y / 2) % variety);
            if (y > 0 && Next() % 3 == 0) v = s.pixels[(y - 1) * w + x];
            s.pixels.push_back(v);
        }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: image_corpus DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    for (const char* sub : {"sheet", "palette", "bitmap"}) fs::create_directories(dir / sub);
    bool ok = true;
    // The write happens before the && test, so every file is still written after one fails, and ok
    // stays false from then on.
    auto put = [&](const char* sub, const std::string& name, const std::vector<uint8_t>& bytes) {
        ok = WriteFileBytes((dir / sub / name).string(), bytes) && ok;
    };
    put("sheet", "one", EncodeSpriteSheet({Sprite(4, 3, 3)}, "one sprite"));
    put("sheet", "tiles",
        EncodeSpriteSheet({Sprite(16, 16, 4), Sprite(16, 16, 9), Sprite(16, 24, 2),
                           Sprite(5, 1, 200), Sprite(0, 0, 1)},
                          "tiles"));
    put("sheet", "wide", EncodeSpriteSheet({Sprite(300, 2, 7), Sprite(40, 3, 250)}, ""));
    PaletteRgb rgb{};
    // i * 7 wraps modulo 256, which spreads the values over the whole byte range.
    for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    put("palette", "short_text", EncodePaletteFile(rgb, "MPL"));
    put("palette", "long_text", EncodePaletteFile(rgb, std::string(70, 'p')));
    for (int w : {1, 3, 8, 33}) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < w * 15; ++i)
            pixels.push_back((i % w) % 4 == 3 ? 0 : static_cast<uint8_t>(1 + i % 5));
        put("bitmap", "strip" + std::to_string(w), EncodeBmp8(w, 15, pixels, rgb));
    }
    return ok ? 0 : 1;
}
