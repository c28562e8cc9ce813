// The world's probe: whether a pixel is solid, asked of the map's cells first, then of the blocks.
#pragma once

#include <cstdint>

#include "game/blocks.h"
#include "game/level.h"

// 1 when the pixel is solid. CarryX and CarryY (game/level.h) are cleared first; a moving block
// found solid adds its motion this tick to them. Inline: every moving thing asks several times a
// tick, the particles a thousand times.
inline int32_t ProbeSolid(uint16_t x, uint16_t y) {
    CarryX = 0.0f;
    CarryY = 0.0f;
    if (CellSolidAt(x, y)) return 1;
    return BlockSolidAt(x, y);
}
// The probe at a point of float world coordinates, each truncated toward zero first; a negative
// pixel wraps to 32768 or more and so lies outside the map.
inline int32_t ProbeSolidAt(float x, float y) {
    return ProbeSolid(static_cast<uint16_t>(static_cast<int32_t>(x)),
                      static_cast<uint16_t>(static_cast<int32_t>(y)));
}
