// Moving blocks: rectangles of map cells that travel back and forth and carry the hero.
#pragma once

#include <cstdint>

#include "game/level.h"

constexpr int32_t MAX_BLOCKS = 16;
constexpr int32_t MAX_BLOCK_CELLS = 128;  // largest width or height a block may have, in cells

struct MovingBlock {
    int32_t x, y;      // world position of the top-left corner
    int32_t dx, dy;    // motion this tick: set by SteerBlocks, applied and cleared by MoveBlocks
    int32_t width, height;  // in cells
    int32_t countdown;      // ticks left before the direction reverses
    int32_t period;         // ticks between reversals
    int32_t speed;          // pixels per tick along each moving axis
    uint8_t dir;            // 0 up, then clockwise in eighths to 7 up-left
    uint8_t active;
    uint16_t* cells;        // width x height map cells, row by row; 0 is empty
};

extern MovingBlock Blocks[MAX_BLOCKS];  // the block table
// One past the highest record SpawnBlock has filled since ClearBlocks: every record from here on
// is inactive, so the scans stop here. It never shrinks before ClearBlocks, so putting back an
// earlier copy of the table keeps it true.
extern int32_t BlocksInUse;
// Motion per tick of the eight directions, x and y.
extern const int8_t BlockDirections[8][2];

void ClearBlocks();
void FreeBlocks();
void SpawnBlock(int32_t col, int32_t row);
void SteerBlocks();
void MoveBlocks();
// The probes' index (BlockProbeIndex below): for each map column and row, the blocks (bit i for
// record i) that may cover a pixel in it; it may name more than do, each is still tested exactly.
extern bool BlockIndexLive;                  // an index lives and its marks are the table's
extern uint16_t BlockIndexColumns[MAP_CELLS];  // blocks that may cover a pixel of each map column
extern uint16_t BlockIndexRows[MAP_CELLS];     // the same for each map row
// BlockSolidAt's whole test, the index's candidates (or every block) in table order.
int32_t BlockSolidScan(int32_t px, int32_t py);
// The probe's second step: 1 when the pixel is in a solid part of an active block, whose motion is
// then added to CarryX and CarryY. Inline: most probes miss every block, which the index tells at
// once, and the particles ask a thousand times a tick.
inline int32_t BlockSolidAt(int32_t px, int32_t py) {
    if (BlockIndexLive && static_cast<uint32_t>(px) < WORLD_SIZE && static_cast<uint32_t>(py) < WORLD_SIZE &&
        (BlockIndexColumns[px / CELL_SIZE] & BlockIndexRows[py / CELL_SIZE]) == 0)
        return 0;
    return BlockSolidScan(px, py);
}

// While one lives, BlockSolidAt looks only at the blocks an index of map columns and rows says may
// cover the pixel (then in table order, with the same test, so every result is the same). The
// index is made from the table when it is made; SpawnBlock, MoveBlocks, ClearBlocks and FreeBlocks
// drop it, and the probes scan the whole table again. For a run of the game's own updates, as the
// route finder's tick: a block written by hand while one lives would not be seen where it went.
// One made while another lives (the particles' update inside a tick that holds one) leaves the
// outer one live, unless the blocks changed meanwhile.
class BlockProbeIndex {
public:
    BlockProbeIndex();
    ~BlockProbeIndex();
    BlockProbeIndex(const BlockProbeIndex&) = delete;
    BlockProbeIndex& operator=(const BlockProbeIndex&) = delete;

private:
    bool outer_;  // an index lived when this one was made
};
void DrawBlocks();
