// The level map: a 128 x 128 grid of 16-bit cells, its file, the tile tables and the probe's carry.
#pragma once

#include <cstdint>

#include "platform/datasource.h"

constexpr int32_t MAP_CELLS = 128;        // columns and rows
constexpr int32_t CELL_SIZE = 16;         // pixels per cell side
constexpr int32_t WORLD_SIZE = MAP_CELLS * CELL_SIZE;  // 2048 pixels each way
constexpr uint32_t LEVEL_FILE_BYTES = MAP_CELLS * MAP_CELLS * 2;
constexpr uint16_t OUT_OF_MAP = 3;       // what the map reads as outside the grid: fully solid
constexpr int32_t TILE_TABLE_SIZE = 512;  // cell values with an entry in the tile tables

// Tile attributes: which part of a cell is solid.
enum : uint8_t {
    TILE_OPEN = 0,
    TILE_LOWER_HALF = 1,
    TILE_LEFT_HALF = 2,
    TILE_UPPER_HALF = 3,
    TILE_RIGHT_HALF = 4,
    TILE_SOLID = 255,
};

// Marker cells turned into objects when an island starts.
enum : uint16_t {
    CELL_COIN = 379,
    CELL_HERO = 380,
    CELL_FLYER = 381,         // enemy type 0
    CELL_BIG_WALKER = 382,    // enemy type 2
    CELL_WALKER = 383,        // enemy type 1
    CELL_SNAIL = 384,         // enemy type 3
    CELL_CATERPILLAR = 385,   // enemy type 4
    CELL_BEETLE = 386,        // enemy type 5
    CELL_BLOCK = 387,         // top-left cell of a moving block's 4 x 2 parameter group
    CELL_AMMO = 388,
    CELL_FIRST_TREASURE = 389,  // 389 to 394: passable decorations, left in the map
    CELL_LAST_TREASURE = 394,
    CELL_LIFE = 395,
};

// Ladder cells, one per theme.
constexpr uint16_t LadderCells[4] = {216, 234, 252, 270};

extern uint16_t* LevelMap;               // 16384 cells, row by row; allocated by BuildTileTables
extern uint8_t TileAttributes[TILE_TABLE_SIZE];  // solidity by cell value
extern uint8_t ClimbableTiles[TILE_TABLE_SIZE];  // 1 for the ladder cells
extern float CarryX;  // motion this tick of the block the last probe (game/probe.h) found solid, else 0
extern float CarryY;  // the same, downwards

void BuildTileTables();
void FreeLevelMap();
void SetCell(uint16_t col, uint16_t row, uint16_t value);
// The cell access below is inline: the probe (game/probe.h) asks it several times a tick for
// every moving thing.
inline uint16_t GetCell(uint16_t col, uint16_t row) {
    if (col >= MAP_CELLS || row >= MAP_CELLS || LevelMap == nullptr) return uint16_t{OUT_OF_MAP};
    return LevelMap[row * MAP_CELLS + col];
}
uint16_t CellAtPixel(uint16_t x, uint16_t y);
// Attribute of a cell value; values without a table entry count as solid.
inline uint8_t CellAttribute(uint16_t value) {
    return value < TILE_TABLE_SIZE ? TileAttributes[value] : uint8_t{TILE_SOLID};
}
// True when the point (fx, fy) inside a cell of attribute a is solid.
inline bool AttributeSolidAt(uint8_t a, uint32_t fx, uint32_t fy) {
    switch (a) {
        case TILE_LOWER_HALF: return fy >= 8;
        case TILE_LEFT_HALF: return fx < 8;
        case TILE_UPPER_HALF: return fy < 8;
        case TILE_RIGHT_HALF: return fx >= 8;
        case TILE_SOLID: return true;
        default: return false;
    }
}
// True when the cell value is a ladder (never for values without a table entry).
bool IsLadderCell(uint16_t value);
// The probe's first step: true when the pixel lies in a solid part of its cell; outside the map
// is solid.
inline bool CellSolidAt(uint16_t x, uint16_t y) {
    const uint8_t a = CellAttribute(GetCell(x / CELL_SIZE, y / CELL_SIZE));
    return AttributeSolidAt(a, x % CELL_SIZE, y % CELL_SIZE);
}
// Reads a level file (a file name or a block, platform/datasource.h) into the map. A file that
// does not open leaves the map as it was and is reported as a data-file error; a short file fills
// the cells from the start.
void LoadLevel(const DataSource& from);
