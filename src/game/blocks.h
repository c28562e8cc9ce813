// Moving blocks: rectangles of map cells that travel back and forth and carry the hero.
#pragma once

#include <cstdint>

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
// The probe's second step: 1 when the pixel is in a solid part of an active block, whose motion is
// then added to CarryX and CarryY.
int32_t BlockSolidAt(int32_t px, int32_t py);

// While one lives, BlockSolidAt looks only at the blocks an index of map columns and rows says may
// cover the pixel (then in table order, with the same test, so every result is the same). The
// index is made from the table when it is made; SpawnBlock, MoveBlocks, ClearBlocks and FreeBlocks
// drop it, and the probes scan the whole table again. For a run of the game's own updates, as the
// route finder's tick: a block written by hand while one lives would not be seen where it went.
class BlockProbeIndex {
public:
    BlockProbeIndex();
    ~BlockProbeIndex();
    BlockProbeIndex(const BlockProbeIndex&) = delete;
    BlockProbeIndex& operator=(const BlockProbeIndex&) = delete;
};
void DrawBlocks();
