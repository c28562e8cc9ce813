// Moving blocks: spawning from a marker group, steering, moving, probing and drawing.
#include "game/blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "game/level.h"
#include "game/modern.h"
#include "game/state.h"
#include "video/display.h"
#include "video/sprite.h"

MovingBlock Blocks[MAX_BLOCKS];
int32_t BlocksInUse = 0;
bool BlockIndexLive = false;
uint16_t BlockIndexColumns[MAP_CELLS];
uint16_t BlockIndexRows[MAP_CELLS];

const int8_t BlockDirections[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                      {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

namespace {

// Positions wrap like 32-bit machine words: a level may give a block any speed and period, and a
// block that travels for ever must not overflow.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Marks the cells of one axis holding a pixel p of the map that the block's test passes: bits 4 to
// 19 of p - start below extent, that is (p - start) mod 2^20 below extent * 16.
void MarkSpan(uint16_t* cells, uint16_t bit, int32_t start, int32_t extent) {
    if (extent <= 0) return;
    constexpr int64_t kTurn = int64_t{1} << 20;
    const int64_t length = std::min<int64_t>(int64_t{extent} * CELL_SIZE, kTurn);
    const int64_t from = static_cast<uint32_t>(start) & (kTurn - 1);
    const auto mark = [cells, bit](int64_t lo, int64_t hi) {
        hi = std::min<int64_t>(hi, WORLD_SIZE);
        for (int64_t c = lo / CELL_SIZE; c * CELL_SIZE < hi; ++c) cells[c] |= bit;
    };
    mark(from, from + length);
    if (from + length > kTurn) mark(0, from + length - kTurn);
}

// The test of one block: the pixel in a solid part of it, its motion then added to the carry.
bool SolidIn(const MovingBlock& b, int32_t px, int32_t py) {
    if (b.active == 0) return false;
    const int32_t rx = WrapSub(px, b.x);
    const int32_t ry = WrapSub(py, b.y);
    const auto col = static_cast<uint16_t>(rx >> 4);
    const auto row = static_cast<uint16_t>(ry >> 4);
    if (col >= b.width || row >= b.height) return false;
    const uint8_t a = CellAttribute(b.cells[row * b.width + col]);
    if (!AttributeSolidAt(a, static_cast<uint32_t>(rx & 15), static_cast<uint32_t>(ry & 15))) return false;
    CarryX += static_cast<float>(b.dx);
    CarryY += static_cast<float>(b.dy);
    return true;
}

}  // namespace

BlockProbeIndex::BlockProbeIndex() : outer_(BlockIndexLive) {
    std::memset(BlockIndexColumns, 0, sizeof BlockIndexColumns);
    std::memset(BlockIndexRows, 0, sizeof BlockIndexRows);
    for (int32_t i = 0; i < BlocksInUse; ++i) {
        const MovingBlock& b = Blocks[i];
        if (b.active == 0) continue;
        const auto bit = static_cast<uint16_t>(1u << i);
        MarkSpan(BlockIndexColumns, bit, b.x, b.width);
        MarkSpan(BlockIndexRows, bit, b.y, b.height);
    }
    BlockIndexLive = true;
}

// An outer index stays live only if nothing dropped this one: then no block moved or appeared
// since the outer one was made, and the marks are the same.
BlockProbeIndex::~BlockProbeIndex() { BlockIndexLive = outer_ && BlockIndexLive; }

void ClearBlocks() {
    BlockIndexLive = false;
    for (MovingBlock& b : Blocks) b.active = 0;
    BlocksInUse = 0;
}

void FreeBlocks() {
    BlockIndexLive = false;
    for (MovingBlock& b : Blocks) {
        if (b.active == 0) continue;
        delete[] b.cells;
        b.cells = nullptr;
        b.active = 0;
    }
}

void SpawnBlock(int32_t col, int32_t row) {
    MovingBlock* b = nullptr;
    for (MovingBlock& candidate : Blocks) {
        if (candidate.active == 0) {
            b = &candidate;
            break;
        }
    }
    if (b == nullptr) return;
    BlockIndexLive = false;
    const auto cell = [](int32_t c, int32_t r) {
        return GetCell(static_cast<uint16_t>(c), static_cast<uint16_t>(r));
    };
    const int32_t sourceCol = cell(col + 1, row);
    const int32_t sourceRow = cell(col + 2, row);
    const int32_t width = cell(col, row + 1);
    const int32_t height = cell(col + 1, row + 1);
    // A block too large to be a platform is not made; its group stays as ordinary cells.
    if (width > MAX_BLOCK_CELLS || height > MAX_BLOCK_CELLS) return;
    uint16_t* cells = new (std::nothrow) uint16_t[static_cast<size_t>(width * height) + 1];
    if (cells == nullptr) return;

    b->speed = cell(col + 3, row);
    b->width = width;
    b->height = height;
    b->dir = static_cast<uint8_t>(cell(col + 2, row + 1) & 0xFF);
    b->period = 16 * cell(col + 3, row + 1);
    b->countdown = b->period;
    b->x = CELL_SIZE * col;
    b->y = CELL_SIZE * row;
    b->dx = 0;
    b->dy = 0;
    for (int32_t r = row; r <= row + 1; ++r) {
        for (int32_t c = col; c <= col + 3; ++c) {
            SetCell(static_cast<uint16_t>(c), static_cast<uint16_t>(r), 0);
            ModernWallsEmptied(c, r);
        }
    }
    b->cells = cells;
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t j = 0; j < width; ++j) {
            const auto c = static_cast<uint16_t>(sourceCol + j);
            const auto r = static_cast<uint16_t>(sourceRow + i);
            cells[i * width + j] = GetCell(c, r);
            SetCell(c, r, 0);
            ModernWallsEmptied(c, r);
        }
    }
    b->active = 1;
    const auto index = static_cast<int32_t>(b - Blocks);
    if (index >= BlocksInUse) BlocksInUse = index + 1;
}

void SteerBlocks() {
    for (int32_t i = 0; i < BlocksInUse; ++i) {
        MovingBlock& b = Blocks[i];
        if (b.active == 0) continue;
        // A direction without an entry leaves the block where it is.
        if (b.dir < 8) {
            b.dx = BlockDirections[b.dir][0] * b.speed;
            b.dy = BlockDirections[b.dir][1] * b.speed;
        } else {
            b.dx = 0;
            b.dy = 0;
        }
        b.countdown = WrapSub(b.countdown, 1);
        if (b.countdown == 0) {
            b.countdown = b.period;
            b.dir ^= 4;
        }
    }
}

void MoveBlocks() {
    BlockIndexLive = false;
    for (int32_t i = 0; i < BlocksInUse; ++i) {
        MovingBlock& b = Blocks[i];
        if (b.active == 0) continue;
        b.x = WrapAdd(b.x, b.dx);
        b.y = WrapAdd(b.y, b.dy);
        b.dx = 0;
        b.dy = 0;
    }
}

int32_t BlockSolidScan(int32_t px, int32_t py) {
    if (BlockIndexLive && static_cast<uint32_t>(px) < WORLD_SIZE && static_cast<uint32_t>(py) < WORLD_SIZE) {
        // The candidates, lowest record first: the order of the whole scan.
        for (uint32_t m = BlockIndexColumns[px / CELL_SIZE] & BlockIndexRows[py / CELL_SIZE]; m != 0; m &= m - 1)
            if (SolidIn(Blocks[__builtin_ctz(m)], px, py)) return 1;
        return 0;
    }
    for (int32_t i = 0; i < BlocksInUse; ++i)
        if (SolidIn(Blocks[i], px, py)) return 1;
    return 0;
}

void DrawBlocks() {
    for (int32_t i = 0; i < BlocksInUse; ++i) {
        const MovingBlock& b = Blocks[i];
        if (b.active == 0) continue;
        for (int32_t i = 0; i < b.height; ++i) {
            for (int32_t j = 0; j < b.width; ++j) {
                const uint16_t n = b.cells[i * b.width + j];
                if (n == 0 || n > SheetSpriteCount) continue;  // nothing for a sprite not loaded
                const int32_t sx = WrapAdd(WrapSub(b.x, CameraX), CELL_SIZE * j);
                const int32_t sy = WrapAdd(WrapSub(b.y, CameraY), CELL_SIZE * i);
                if (sx < -16 || sx > SCREEN_WIDTH || sy < -16 || sy > SCREEN_HEIGHT) continue;
                DrawSprite(&SheetSprites[n - 1], sx, sy);
            }
        }
    }
}
