// Bitmap fonts and text.
#pragma once

#include <cstdint>

#include "video/sprite.h"

struct Font {
    Sprite* glyphs;      // room for 128
    uint8_t* charMap;    // 256 entries, 255 = no glyph
    int32_t spaceWidth;
    int32_t glyphCount;  // how many glyphs the strip yielded
};

extern Font FontNormal;         // the plain font (gfx/font1_8.bmp)
extern Font FontHighlight;      // the font of a highlighted entry (gfx/font2_8.bmp)
extern const char FontCharset[];  // the characters of a font strip, in strip order

void LoadFonts();
void FreeFonts();
void BuildCharMap(uint8_t* map, const char* charset);
int32_t GlyphWidth(const Font* font, uint8_t c);
void DrawText(const Font* font, const char* text, int32_t x, int32_t y, int32_t align);
void DrawTextBand(const Font* font, const char* text, int32_t x, int32_t y, int32_t align);
