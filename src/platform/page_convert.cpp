// 8-bit page to 32-bit window pixels.
#include "platform/page_convert.h"

#include <algorithm>

namespace plat {

void StorePaletteEntries(PaletteColour palette[256], int first, int count,
                         const PaletteColour* entries) {
    if (palette == nullptr || entries == nullptr || count <= 0) return;
    const int64_t begin = std::max<int64_t>(first, 0);
    const int64_t end = std::min<int64_t>(int64_t{first} + count, 256);
    for (int64_t i = begin; i < end; ++i) palette[i] = entries[i - first];
}

void ConvertPage(const uint8_t* indices, int32_t width, int32_t height, int32_t pitch,
                 const PaletteColour* palette, uint32_t* out, int32_t outPitchPixels) {
    // One look-up per pixel: the palette is turned into ready-made words first.
    uint32_t words[256];
    for (int i = 0; i < 256; ++i) {
        words[i] = 0xFF000000u | (uint32_t{palette[i].red} << 16) |
                   (uint32_t{palette[i].green} << 8) | uint32_t{palette[i].blue};
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* src = indices + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* dst = out + static_cast<ptrdiff_t>(y) * outPitchPixels;
        int32_t x = 0;
        for (; x + 4 <= width; x += 4) {
            const uint32_t a = words[src[x]];
            const uint32_t b = words[src[x + 1]];
            const uint32_t c = words[src[x + 2]];
            const uint32_t d = words[src[x + 3]];
            dst[x] = a;
            dst[x + 1] = b;
            dst[x + 2] = c;
            dst[x + 3] = d;
        }
        for (; x < width; ++x) dst[x] = words[src[x]];
    }
}

}  // namespace plat
