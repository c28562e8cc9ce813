// 8-bit pages to the window's 32-bit pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/page_convert.h"

namespace {

TEST(ConvertPage, EachIndexThroughThePaletteAsOpaqueArgb) {
    plat::PaletteColour pal[256];
    for (int i = 0; i < 256; ++i) {
        pal[i] = plat::PaletteColour{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 4};
    }
    // 7 wide (not a multiple of four), pitch 9, and an output pitch of 8 with guard values.
    const int32_t w = 7, h = 3, pitch = 9, outPitch = 8;
    std::vector<uint8_t> page(size_t(pitch * h));
    for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 37 + 1);
    std::vector<uint32_t> out(size_t(outPitch * h), 0xDEADBEEFu);
    plat::ConvertPage(page.data(), w, h, pitch, pal, out.data(), outPitch);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const plat::PaletteColour& c = pal[page[size_t(y * pitch + x)]];
            const uint32_t want =
                0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
            EXPECT_EQ(out[size_t(y * outPitch + x)], want) << x << "," << y;
        }
        EXPECT_EQ(out[size_t(y * outPitch + w)], 0xDEADBEEFu) << "row " << y << " overran";
    }
}

}  // namespace
