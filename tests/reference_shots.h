// Screens kept as reference images: 8-bit BMP files any viewer opens, PNG copies to look at,
// and the comparison by shown colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace refshots {

struct Shot {
    std::vector<uint8_t> pixels;  // 320 x 200 indices
    std::vector<uint8_t> palette;  // 256 x 3 shown colours
};

inline Shot TakeShot() {
    Shot s;
    s.pixels.assign(headless::FrontPixels(), headless::FrontPixels() + 320 * 200);
    const uint8_t* p = headless::HardwarePalette();
    for (int i = 0; i < 256; ++i) s.palette.insert(s.palette.end(), {p[i * 4], p[i * 4 + 1], p[i * 4 + 2]});
    return s;
}

inline void Put16(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
inline void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF), Put16(v, x >> 16); }

// An 8-bit bottom-up BMP: any image viewer opens the references.
inline bool WriteShot(const std::string& path, const Shot& s) {
    std::vector<uint8_t> b{'B', 'M'};
    Put32(b, 14 + 40 + 1024 + 64000);
    Put32(b, 0);
    Put32(b, 14 + 40 + 1024);
    Put32(b, 40);
    Put32(b, 320);
    Put32(b, 200);
    Put16(b, 1);
    Put16(b, 8);
    for (int i = 0; i < 6; ++i) Put32(b, i == 4 ? 256 : 0);
    for (int i = 0; i < 256; ++i) b.insert(b.end(), {s.palette[i * 3 + 2], s.palette[i * 3 + 1], s.palette[i * 3], 0});
    for (int y = 199; y >= 0; --y) b.insert(b.end(), s.pixels.begin() + y * 320, s.pixels.begin() + y * 320 + 320);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

inline bool ReadShot(const std::string& path, Shot& s) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() != 14 + 40 + 1024 + 64000) return false;
    s.palette.clear();
    for (int i = 0; i < 256; ++i) {
        const uint8_t* q = &b[54 + i * 4];
        s.palette.insert(s.palette.end(), {q[2], q[1], q[0]});
    }
    s.pixels.assign(64000, 0);
    for (int y = 0; y < 200; ++y) std::memcpy(&s.pixels[y * 320], &b[1078 + (199 - y) * 320], 320);
    return true;
}

inline void SavePng(const std::string& path, const Shot& s) {
    std::vector<uint8_t> rgb;
    for (uint8_t i : s.pixels) rgb.insert(rgb.end(), {s.palette[i * 3], s.palette[i * 3 + 1], s.palette[i * 3 + 2]});
    headless::WritePng(path, 320, 200, rgb);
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

}  // namespace refshots
