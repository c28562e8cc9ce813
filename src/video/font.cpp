// Bitmap fonts and text.
#include "video/font.h"

#include <cstdio>

#include "platform/dataerror.h"
#include "video/display.h"
#include "video/imagefiles.h"

namespace {

constexpr int32_t kGlyphRoom = 128;
constexpr int32_t kGlyphsNeeded = 66;
constexpr int32_t kStripWidth = 2048;
constexpr int32_t kStripHeight = 16;
constexpr uint32_t kGlyphFlags = SLICE_CREATE | SPRITE_VIDEOMEMORY | SPRITE_COLOURKEY;

Sprite NormalGlyphs[kGlyphRoom];
Sprite HighlightGlyphs[kGlyphRoom];
uint8_t SharedCharMap[256];

// The glyph for a character, or null when the font has none (also when its strip yielded too
// few glyphs to reach it).
const Sprite* GlyphFor(const Font* font, uint8_t c) {
    const uint8_t g = font->charMap[c];
    if (g == 255 || g >= font->glyphCount) return nullptr;
    return &font->glyphs[g];
}

int32_t LoadStrip(const char* path, Sprite* glyphs) {
    LoadBitmap(TargetPixels, TargetPitch, path, kStripWidth, kStripHeight);
    const int32_t count = SliceStrip(glyphs, 0, 0, kStripWidth, 15, kGlyphFlags, kGlyphRoom);
    if (count < kGlyphsNeeded) {
        char problem[96];
        std::snprintf(problem, sizeof problem, "font strip has %d glyphs, %d are needed",
                      static_cast<int>(count), static_cast<int>(kGlyphsNeeded));
        DataFileError(path, problem);
    }
    return count;
}

void FreeGlyphs(Font* font) {
    while (font->glyphCount > 0) {
        --font->glyphCount;
        DestroySprite(&font->glyphs[font->glyphCount]);
    }
}

}  // namespace

Font FontNormal = {NormalGlyphs, SharedCharMap, 10, 0};
Font FontHighlight = {HighlightGlyphs, SharedCharMap, 10, 0};

// Glyph i of a strip shows character i; the question mark stands twice and its later place wins.
const char FontCharset[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-!?@#$%^&*()=+[{]};:'\"\\|,<.>/?";

void BuildCharMap(uint8_t* map, const char* charset) {
    for (int i = 0; i < 256; ++i) map[i] = 255;
    for (int i = 0; charset[i] != '\0' && i < 255; ++i)
        map[static_cast<uint8_t>(charset[i])] = static_cast<uint8_t>(i);
}

void LoadFonts() {
    Sprite strip{};
    PushTarget();
    CreateSprite(&strip, kStripWidth, kStripHeight, 0);
    SetTarget(strip.surface);
    LockTarget();
    BuildCharMap(SharedCharMap, FontCharset);
    // The second strip is read over the first without clearing it in between.
    FontNormal = {NormalGlyphs, SharedCharMap, 10, LoadStrip("gfx/font1_8.bmp", NormalGlyphs)};
    FontHighlight = {HighlightGlyphs, SharedCharMap, 10,
                     LoadStrip("gfx/font2_8.bmp", HighlightGlyphs)};
    UnlockTarget();
    DestroySprite(&strip);
    PopTarget();
}

void FreeFonts() {
    FreeGlyphs(&FontNormal);
    FreeGlyphs(&FontHighlight);
}

int32_t GlyphWidth(const Font* font, uint8_t c) {
    if (c == ' ') return font->spaceWidth;
    const Sprite* glyph = GlyphFor(font, c);
    return glyph != nullptr ? glyph->width : 0;
}

void DrawText(const Font* font, const char* text, int32_t x, int32_t y, int32_t align) {
    if (text == nullptr || text[0] == '\0') return;
    align &= 3;
    int32_t offset = 0;
    if (align == 1 || align == 2) {
        // Centring halves every width on its own, so odd widths each lose half a pixel.
        const int32_t divisor = align == 1 ? 2 : 1;
        for (const char* p = text; *p != '\0'; ++p) {
            const uint8_t c = static_cast<uint8_t>(*p);
            if (const Sprite* glyph = GlyphFor(font, c)) {
                offset += glyph->width / divisor;
            } else if (c == ' ') {
                offset += font->spaceWidth / divisor;
            }
        }
    }
    int32_t pen = x - offset;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (const Sprite* glyph = GlyphFor(font, c)) {
            DrawSprite(glyph, pen, y);
            pen += glyph->width;
        } else if (c == ' ') {
            pen += font->spaceWidth;
        }
    }
}

void DrawTextBand(const Font* font, const char* text, int32_t x, int32_t y, int32_t align) {
    if (y < 20 || y > 180) return;
    DrawText(font, text, x, y, align);
}
