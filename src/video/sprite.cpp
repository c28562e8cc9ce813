// Sprites, blits, fills, text output and the matrix and colour-map draws.
#include "video/sprite.h"

#include <cstring>

#include "video/display.h"

// Makes, locks and releases sprite surfaces through the platform layer and draws them into the
// current target. Plain draws and fills are platform blits to TargetStack.current. The
// transformed, mapped and grab operations lock both target and sprite and work on raw pixels, and
// the draws among them skip pixel value 0. A sprite whose surface could not be made has zero size,
// so loops driven by its size touch nothing. The draw and grab functions unlock what they lock
// before returning.
void CreateSprite(Sprite* sprite, int32_t width, int32_t height, uint32_t flags) {
    sprite->surface = plat::CreateSurface(width, height);
    sprite->width = static_cast<uint16_t>(width);
    sprite->height = static_cast<uint16_t>(height);
    sprite->flags = flags;
    sprite->pixels = nullptr;
    sprite->pitch = 0;
    if (sprite->surface == nullptr) {
        // An unusable sprite has no size, so every draw and lock of it does nothing.
        sprite->width = 0;
        sprite->height = 0;
        return;
    }
    // DrawSprite blits with the source key under this same flag.
    if (flags & SPRITE_COLOURKEY) plat::SetColourKey(sprite->surface, true);
}

void DestroySprite(Sprite* sprite) {
    plat::ReleaseSurface(sprite->surface);
    sprite->surface = nullptr;
    // Width and height are left unchanged.
    sprite->pixels = nullptr;
}

void LockSprite(Sprite* sprite) {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    // The locals start as null and 0, so a lock that writes nothing leaves no pixels, which the
    // raw-pixel operations check for.
    plat::LockSurface(sprite->surface, &pixels, &pitch);
    sprite->pixels = pixels;
    sprite->pitch = static_cast<uint16_t>(pitch);
}

void UnlockSprite(Sprite* sprite) { plat::UnlockSurface(sprite->surface); }

void DrawSprite(const Sprite* sprite, int32_t x, int32_t y) {
    // Source and destination are the same size, so the blit never scales.
    const RECT dst{x, y, x + sprite->width, y + sprite->height};
    const RECT src{0, 0, sprite->width, sprite->height};
    plat::Blt(TargetStack.current, dst, sprite->surface, src,
              (sprite->flags & SPRITE_COLOURKEY) ? plat::BLT_KEYSRC : 0u);
}

void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    plat::FillBlt(TargetStack.current, RECT{x, y, x + width, y + height}, static_cast<uint8_t>(colour));
}

// Four one-pixel-wide fills; the corners are drawn twice.
void FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    FillRect(x, y, w, 1, colour);
    FillRect(x, y + h - 1, w, 1, colour);
    FillRect(x, y, 1, h, colour);
    FillRect(x + w - 1, y, 1, h, colour);
}

namespace {

// Any transform and centre are allowed, so the products and sums wrap at 32 bits as the
// hardware does; done in unsigned arithmetic, where wrapping is defined.
int32_t WrappingDot(int32_t a, int32_t u, int32_t b, int32_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(u) +
                                static_cast<uint32_t>(b) * static_cast<uint32_t>(v));
}
int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Samples the sprite at every `step` 1/32 pixel around its centre, maps each sample through the
// transform and writes the non-zero ones (through an optional colour map) into the target.
void TransformedDraw(Sprite* sprite, int32_t cx, int32_t cy, const SpriteTransform& t,
                     const uint8_t* map, int32_t step) {
    // A step of zero or less would never end the loops.
    if (step <= 0) return;
    LockTarget();
    LockSprite(sprite);
    const int32_t tw = TargetWidth();
    const int32_t th = TargetHeight();
    if (TargetPixels != nullptr && sprite->pixels != nullptr) {
        const int32_t w = sprite->width;
        const int32_t h = sprite->height;
        // u and v run over the sprite in 1/32-pixel units centred on 0. A 10-wide sprite spans u
        // from -160 to 159; step 32 samples once per pixel, and step 16 twice.
        for (int32_t v = -16 * h; v < 16 * h; v += step) {
            for (int32_t u = -16 * w; u < 16 * w; u += step) {
                // With coefficient 1024 (1.0), one pixel of u (32) moves X by 1, since 32 * 1024
                // >> 15 = 1.
                const int32_t X = WrappingAdd(cx, WrappingDot(t.xu, u, t.xv, v) >> 15);
                const int32_t Y = WrappingAdd(cy, WrappingDot(t.yu, u, t.yv, v) >> 15);
                if (X < 0 || Y < 0 || X >= tw || Y >= th) continue;
                // Adding 16*h before the shift maps v back to a row from 0 to h-1; v = -16*h, for
                // example, reads row 0.
                const uint8_t p = sprite->pixels[((v + 16 * h) >> 5) * sprite->pitch + ((u + 16 * w) >> 5)];
                // A null map writes the sprite's own value.
                if (p != 0) TargetPixels[Y * TargetPitch + X] = map != nullptr ? map[p] : p;
            }
        }
    }
    UnlockSprite(sprite);
    UnlockTarget();
}

}  // namespace

void DrawSpriteTransformed(Sprite* sprite, int32_t cx, int32_t cy, const SpriteTransform& t, int32_t step) {
    TransformedDraw(sprite, cx, cy, t, nullptr, step);
}

void DrawSpriteTransformedMapped(Sprite* sprite, int32_t cx, int32_t cy, const SpriteTransform& t,
                                 const uint8_t* map, int32_t step) {
    TransformedDraw(sprite, cx, cy, t, map, step);
}

// map must be non-null with 256 entries, since it is read for every non-zero pixel.
void DrawSpriteMapped(Sprite* sprite, int32_t x, int32_t y, const uint8_t* map) {
    LockTarget();
    LockSprite(sprite);
    const int32_t tw = TargetWidth();
    const int32_t th = TargetHeight();
    if (TargetPixels != nullptr && sprite->pixels != nullptr) {
        for (int32_t i = 0; i < sprite->height; ++i) {
            const int32_t Y = y + i;
            if (Y < 0) continue;
            // Later rows lie further down, so once one is past the bottom no row can be drawn.
            if (Y >= th) break;
            for (int32_t j = 0; j < sprite->width; ++j) {
                const int32_t X = x + j;
                if (X < 0) continue;
                if (X >= tw) break;
                const uint8_t p = sprite->pixels[i * sprite->pitch + j];
                if (p != 0) TargetPixels[Y * TargetPitch + X] = map[p];
            }
        }
    }
    UnlockSprite(sprite);
    UnlockTarget();
}

void GrabSprite(Sprite* sprite, int32_t x, int32_t y, int32_t width, int32_t height) {
    LockSprite(sprite);
    if (sprite->pixels != nullptr && TargetPixels != nullptr) {
        // Callers keep the rectangle inside the target and the sprite; clamp anyway so a bad
        // strip can never copy outside either buffer.
        const int32_t tw = TargetWidth();
        const int32_t th = TargetHeight();
        // A negative origin or empty size copies nothing. Otherwise the size is cut to the sprite
        // and then to the target's right and bottom edges.
        if (x >= 0 && y >= 0 && width > 0 && height > 0) {
            if (width > sprite->width) width = sprite->width;
            if (height > sprite->height) height = sprite->height;
            // For example, x 300 with width 40 on a 320-wide target copies 20 bytes per row.
            if (x + width > tw) width = tw - x;
            if (y + height > th) height = th - y;
            for (int32_t r = 0; r < height; ++r) {
                std::memcpy(sprite->pixels + r * sprite->pitch, TargetPixels + (y + r) * TargetPitch + x,
                            width > 0 ? static_cast<size_t>(width) : 0);
            }
        }
    }
    UnlockSprite(sprite);
}
