// Sprite-sheet (.mss), palette (.mpl) and 8-bit BMP readers, and the strip slicer.
#pragma once

#include <cstdint>

#include "video/sprite.h"

constexpr uint32_t SLICE_CREATE = 0x80;

void LoadPaletteFile(const char* path);
uint16_t LoadSpriteSheet(const char* path, uint32_t flags);
void LoadBitmap(uint8_t* destination, int32_t pitch, const char* path);
int32_t SliceStrip(Sprite* sprites, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t flags);
