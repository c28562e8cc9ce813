// Sprite-sheet (.mss), palette (.mpl) and 8-bit BMP readers, and the strip slicer.
//
// The readers take a data source (platform/datasource.h): a file name or a block. They trust
// nothing in a file: a file that is missing, short or inconsistent is reported through
// DataFileError (platform/dataerror.h) with the file and the fault, and nothing is read or written outside
// a buffer. When the error handler returns, the reader leaves what it had not yet changed.
#pragma once

#include <cstdint>

#include "platform/datasource.h"
#include "video/sprite.h"

constexpr uint32_t SLICE_CREATE = 0x80;
// The flags both sheets are loaded with: 7, the colour key and video memory, plus bit 0x04, which
// no sprite operation reads. It is kept so that the sheet sprites carry the flags they always had.
constexpr uint32_t SHEET_FLAGS = SPRITE_COLOURKEY | SPRITE_VIDEOMEMORY | 0x04;

extern uint16_t AdFirstSprite;  // first sprite of the intro sheet in SheetSprites (after the game sheet)

// Start-up: both palette files (each kept, the game's applied) and both sprite sheets, the
// game's first so that its sprites take their fixed indices from 0.
void LoadGameImages();

// Fills the WorkingPalette (flags 4); the palette is left as it was when the file is bad.
void LoadPaletteFile(const DataSource& from);
// Appends the sheet's sprites to SheetSprites and returns the index of the first. A sheet that
// would not fit in the table's capacity loads nothing; a damaged sprite and the ones after it are
// not loaded.
uint16_t LoadSpriteSheet(const DataSource& from, uint32_t flags);
// Reads an 8-bit, uncompressed, bottom-up BMP into destination, rows `pitch` bytes apart (0: the
// image's width). The destination holds `capacityHeight` rows of at least `capacityWidth` bytes;
// a larger image is refused. Returns whether the image was read.
bool LoadBitmap(uint8_t* destination, int32_t pitch, const DataSource& from, int32_t capacityWidth,
                int32_t capacityHeight);
// Cuts the ink of the region of the locked current target into glyph sprites stored from
// sprites[0] on, at most `capacity` of them; returns how many. A glyph box that would take in a
// column or row outside the target stops at its edge.
int32_t SliceStrip(Sprite* sprites, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t flags, int32_t capacity);
