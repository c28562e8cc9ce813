// Screens of a recorded run kept as 8-bit BMP reference images (any image viewer opens them), with
// the shown colours as their colour table, and PNG copies for looking at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "imageformats.h"
#include "platform/headless/headless.h"

namespace refimg {

struct Screen {
    std::vector<uint8_t> pixels;  // 320 x 200 palette indices, top row first
    PaletteRgb palette{};         // the colours the hardware palette showed
};

// The picture now on the headless screen.
inline Screen TakeScreen() {
    Screen s;
    s.pixels.assign(plat::headless::FrontPixels(), plat::headless::FrontPixels() + 320 * 200);
    const uint8_t* p = plat::headless::HardwarePalette();
    for (int i = 0; i < 256; ++i) {
        s.palette[size_t(i) * 3] = p[i * 4];
        s.palette[size_t(i) * 3 + 1] = p[i * 4 + 1];
        s.palette[size_t(i) * 3 + 2] = p[i * 4 + 2];
    }
    return s;
}

inline bool WriteScreen(const std::string& path, const Screen& s) {
    const std::vector<uint8_t> bytes = EncodeBmp8(320, 200, s.pixels, s.palette);
    return !bytes.empty() && WriteFileBytes(path, bytes);
}

// Empty when the file was read; otherwise why not ("missing" when it does not exist).
inline std::string ReadScreen(const std::string& path, Screen& s) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) return "missing";
    int32_t width = 0, height = 0;
    std::string problem;
    if (!DecodeBmp8(bytes.data(), bytes.size(), &width, &height, s.pixels, s.palette, &problem))
        return problem.empty() ? "not an 8-bit BMP" : problem;
    if (width != 320 || height != 200) return "not 320 x 200 pixels";
    return "";
}

inline bool WritePngCopy(const std::string& path, const Screen& s) {
    std::vector<uint8_t> rgb;
    rgb.reserve(s.pixels.size() * 3);
    for (uint8_t i : s.pixels) rgb.insert(rgb.end(), &s.palette[size_t(i) * 3], &s.palette[size_t(i) * 3] + 3);
    return plat::headless::WritePng(path, 320, 200, rgb);
}

// A hash of the picture with its colours: equal pictures, equal hashes.
inline uint64_t ScreenHash(const Screen& s) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : s.pixels) h = (h ^ b) * 1099511628211ull;
    for (uint8_t b : s.palette) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Pixels whose shown colour differs (the indices may differ where the colours agree).
inline int DifferingPixels(const Screen& a, const Screen& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        const uint8_t* x = &a.palette[size_t(a.pixels[i]) * 3];
        const uint8_t* y = &b.palette[size_t(b.pixels[i]) * 3];
        n += x[0] != y[0] || x[1] != y[1] || x[2] != y[2];
    }
    return n;
}

// Compares every screen with tests/reference/<prefix><name>.bmp, or rewrites the references when
// ZEM_UPDATE_REFERENCE is set; PNG copies go to <pngDir>/<pngPrefix><prefix><name>.png either way.
inline void CheckAgainstReferences(const std::string& prefix, const std::map<std::string, Screen>& screens,
                                   const std::string& pngDir, const std::string& pngPrefix = "") {
    const bool update = std::getenv("ZEM_UPDATE_REFERENCE") != nullptr;
    const std::string refDir = std::string(ZEM_SOURCE_DIR) + "/tests/reference/";
    for (const auto& [name, got] : screens) {
        const std::string file = prefix + name;
        const std::string png = pngDir + "/" + pngPrefix + file + ".png";
        EXPECT_TRUE(WritePngCopy(png, got)) << file;
        if (update) {
            EXPECT_TRUE(WriteScreen(refDir + file + ".bmp", got)) << file;
            continue;
        }
        Screen want;
        const std::string problem = ReadScreen(refDir + file + ".bmp", want);
        if (!problem.empty()) {
            ADD_FAILURE() << "reference image tests/reference/" << file << ".bmp: " << problem
                          << " (run with ZEM_UPDATE_REFERENCE=1 to write it)";
            continue;
        }
        EXPECT_EQ(DifferingPixels(want, got), 0) << file << " differs from its reference; see " << png;
    }
}

}  // namespace refimg
