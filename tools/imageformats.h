// Writers (and an in-memory decoder) for the game's image files: .mss sheets, .mpl palettes, 8-bit BMP.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SheetImage {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels;  // width x height palette indices, top row first
};

using PaletteRgb = std::array<uint8_t, 768>;  // 256 x (red, green, blue)

// A sprite sheet with the given header text (no 0x1A in it), chunks chosen to keep it small.
std::vector<uint8_t> EncodeSpriteSheet(const std::vector<SheetImage>& sprites, const std::string& text);
// Decodes a sheet the way the game's reader does; false (with a reason) when the bytes are bad.
bool DecodeSpriteSheet(const uint8_t* data, size_t size, std::vector<SheetImage>& out,
                       std::string* error);
std::vector<uint8_t> EncodePaletteFile(const PaletteRgb& rgb, const std::string& text);
// An uncompressed bottom-up 8-bit BMP with a colour table, from top-down rows.
std::vector<uint8_t> EncodeBmp8(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                                const PaletteRgb& rgb);
// Reads such a BMP back: top-down rows and the colour table (entries it lacks stay black); false
// (with a reason) for a bitmap the game could not read either.
bool DecodeBmp8(const uint8_t* data, size_t size, int32_t* width, int32_t* height,
                std::vector<uint8_t>& pixels, PaletteRgb& rgb, std::string* error);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Reads the colours of a palette file (as the game does); false (with a reason) when the bytes
// are too few.
bool DecodePaletteFile(const uint8_t* data, size_t size, PaletteRgb& rgb, std::string* error);
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
