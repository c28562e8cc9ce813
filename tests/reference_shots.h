// Screens kept as reference images: 8-bit BMP files any viewer opens, PNG copies to look at,
// the comparison by shown colour, and the options a fresh start has.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/options.h"
#include "imageformats.h"
#include "platform/headless/headless.h"

namespace refshots {

struct Shot {
    std::vector<uint8_t> pixels;  // 320 x 200 indices
    std::vector<uint8_t> palette;  // 256 x 3 shown colours
};

inline Shot TakeShot() {
    Shot s;
    s.pixels.assign(plat::headless::FrontPixels(), plat::headless::FrontPixels() + 320 * 200);
    const uint8_t* p = plat::headless::HardwarePalette();
    for (int i = 0; i < 256; ++i) s.palette.insert(s.palette.end(), {p[i * 4], p[i * 4 + 1], p[i * 4 + 2]});
    return s;
}

// An 8-bit BMP with the shown colours as its colour table: any image viewer opens the references.
inline bool WriteShot(const std::string& path, const Shot& s) {
    PaletteRgb rgb{};
    std::copy(s.palette.begin(), s.palette.end(), rgb.begin());
    return WriteFileBytes(path, EncodeBmp8(320, 200, s.pixels, rgb));
}

inline bool ReadShot(const std::string& path, Shot& s) {
    std::vector<uint8_t> bytes;
    PaletteRgb rgb{};
    int32_t width = 0, height = 0;
    if (!ReadFileBytes(path, bytes) ||
        !DecodeBmp8(bytes.data(), bytes.size(), &width, &height, s.pixels, rgb, nullptr)) {
        return false;
    }
    s.palette.assign(rgb.begin(), rgb.end());
    return width == 320 && height == 200;
}

inline void SavePng(const std::string& path, const Shot& s) {
    std::vector<uint8_t> rgb;
    for (uint8_t i : s.pixels) rgb.insert(rgb.end(), {s.palette[i * 3], s.palette[i * 3 + 1], s.palette[i * 3 + 2]});
    plat::headless::WritePng(path, 320, 200, rgb);
}

// Compares by the colours shown, so that a changed palette order with the same picture passes.
inline void ExpectMatchesReference(const std::string& path, const Shot& got, const std::string& what) {
    Shot want;
    ASSERT_TRUE(ReadShot(path, want)) << "missing reference " << path;
    int differing = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) {
        differing += want.palette[want.pixels[i] * 3] != got.palette[got.pixels[i] * 3] ||
                     want.palette[want.pixels[i] * 3 + 1] != got.palette[got.pixels[i] * 3 + 1] ||
                     want.palette[want.pixels[i] * 3 + 2] != got.palette[got.pixels[i] * 3 + 2];
    }
    EXPECT_EQ(differing, 0) << what << " differs from its reference";
}

// The option values of a fresh start, for whole runs whose screens are compared (an earlier test
// in the same program may have changed them).
inline void ResetOptions() {
    const OptionRow defaults[5] = {{"SFX VOL:", 100, 0, 100, 5}, {"MUS VOL:", 100, 0, 100, 5},
                                   {"BRIGHTNESS:", 100, 0, 200, 5}, {"INVERT CTRL/ALT:", 0, 0, 1, 1},
                                   {"FRAME RATE:", 0, 0, 130, 10}};
    for (int i = 0; i < 5; ++i) OptionTable[i] = defaults[i];
}

}  // namespace refshots
