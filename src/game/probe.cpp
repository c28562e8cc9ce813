// The world's probe: the map's cells first, then the moving blocks, which also give the carry.
#include "game/probe.h"

#include "game/blocks.h"
#include "game/level.h"

int32_t ProbeSolid(uint16_t x, uint16_t y) {
    CarryX = 0.0f;
    CarryY = 0.0f;
    if (CellSolidAt(x, y)) return 1;
    return BlockSolidAt(x, y);
}
