// Sprites, blits, fills, text output and the matrix and colour-map draws.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "video/sprite_record.h"

// Declares the sprite creation, locking, blit, fill and matrix and colour-map draws over the
// shared Sprite record. SpriteTransform is the 2x2 matrix the transformed draws apply, with xu and
// yu weighting the sample's horizontal offset from the centre and xv and yv its vertical offset.
struct SpriteTransform {
    int32_t xu, xv, yu, yv;  // fixed point, 1024 = 1.0
};

using ColourMap = uint8_t[256];

// Maps every offset to itself, drawing the sprite upright about its centre.
constexpr SpriteTransform IdentityTransform = {1024, 0, 0, 1024};
// Negates the horizontal offset, flipping the sprite left to right about its centre.
constexpr SpriteTransform MirrorTransform = {-1024, 0, 0, 1024};

void CreateSprite(Sprite* sprite, int32_t width, int32_t height, uint32_t flags);
void DestroySprite(Sprite* sprite);
void LockSprite(Sprite* sprite);
void UnlockSprite(Sprite* sprite);
void DrawSprite(const Sprite* sprite, int32_t x, int32_t y);
void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
void FrameRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
void DrawGdiText(int32_t x, int32_t y, const char* text, int32_t colour, int32_t align);
void DrawSpriteTransformed(Sprite* sprite, int32_t cx, int32_t cy, const SpriteTransform& t,
                           int32_t step);
void DrawSpriteTransformedMapped(Sprite* sprite, int32_t cx, int32_t cy,
                                 const SpriteTransform& t, const uint8_t* map, int32_t step);
void DrawSpriteMapped(Sprite* sprite, int32_t x, int32_t y, const uint8_t* map);
void GrabSprite(Sprite* sprite, int32_t x, int32_t y, int32_t width, int32_t height);
