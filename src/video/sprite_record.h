// The sprite record: an 8-bit surface with its size and flags. Shared by the display, which owns
// the sheet table, and the sprite operations, which draw into the display's target.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr uint32_t SPRITE_COLOURKEY = 0x01;
constexpr uint32_t SPRITE_VIDEOMEMORY = 0x02;

struct Sprite {
    plat::Surface* surface;
    uint16_t width;
    uint16_t height;
    uint32_t flags;
    uint8_t* pixels;
    uint16_t pitch;
};
