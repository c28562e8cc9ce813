// Turns an 8-bit page into the 32-bit pixels a window shows.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace plat {

// Writes width x height pixels as ARGB8888 (alpha 0xFF) through the 256-entry palette.
// `pitch` is the byte distance between rows of `indices`, `outPitchPixels` the pixel distance
// between rows of `out`.
void ConvertPage(const uint8_t* indices, int32_t width, int32_t height, int32_t pitch,
                 const PaletteColour* palette, uint32_t* out, int32_t outPitchPixels);

// The 256-entry palette as ready-made ARGB8888 words (alpha 0xFF).
void PaletteWords(const PaletteColour* palette, uint32_t words[256]);
// ConvertPage with the palette already turned into words.
void ConvertPageWords(const uint8_t* indices, int32_t width, int32_t height, int32_t pitch,
                      const uint32_t words[256], uint32_t* out, int32_t outPitchPixels);

// Stores `count` entries into palette[first ...]; those that would fall outside 0..255 are
// dropped, the rest land where they belong.
void StorePaletteEntries(PaletteColour palette[256], int first, int count,
                         const PaletteColour* entries);

}  // namespace plat
