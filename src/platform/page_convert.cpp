// 8-bit page to 32-bit window pixels.
#include "platform/page_convert.h"

#include <algorithm>
#include <cstring>

namespace plat {

void StorePaletteEntries(PaletteColour palette[256], int first, int count,
                         const PaletteColour* entries) {
    if (palette == nullptr || entries == nullptr || count <= 0) return;
    const int64_t begin = std::max<int64_t>(first, 0);
    const int64_t end = std::min<int64_t>(int64_t{first} + count, 256);
    for (int64_t i = begin; i < end; ++i) palette[i] = entries[i - first];
}

void PaletteWords(const PaletteColour* palette, uint32_t words[256]) {
    for (int i = 0; i < 256; ++i) {
        words[i] = 0xFF000000u | (uint32_t{palette[i].red} << 16) |
                   (uint32_t{palette[i].green} << 8) | uint32_t{palette[i].blue};
    }
}

void ConvertPageWords(const uint8_t* indices, int32_t width, int32_t height, int32_t pitch,
                      const uint32_t words[256], uint32_t* out, int32_t outPitchPixels) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* src = indices + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* dst = out + static_cast<ptrdiff_t>(y) * outPitchPixels;
        int32_t x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Eight indices per load, taken apart in a register: a load per pixel was half the work.
        for (; x + 8 <= width; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, src + x, sizeof eight);
            for (int k = 0; k < 8; ++k) dst[x + k] = words[(eight >> (8 * k)) & 0xFF];
        }
#endif
        for (; x < width; ++x) dst[x] = words[src[x]];
    }
}

void ConvertPage(const uint8_t* indices, int32_t width, int32_t height, int32_t pitch,
                 const PaletteColour* palette, uint32_t* out, int32_t outPitchPixels) {
    // One look-up per pixel: the palette is turned into ready-made words first.
    uint32_t words[256];
    PaletteWords(palette, words);
    ConvertPageWords(indices, width, height, pitch, words, out, outPitchPixels);
}

}  // namespace plat
