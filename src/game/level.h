// The level map: a 128 x 128 grid of 16-bit cells, its file, the tile tables and the probe.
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
extern float CarryX;  // motion this tick of the moving block the last probe found solid, else 0
extern float CarryY;

void BuildTileTables();
void FreeLevelMap();
void SetCell(uint16_t col, uint16_t row, uint16_t value);
uint16_t GetCell(uint16_t col, uint16_t row);
uint16_t CellAtPixel(uint16_t x, uint16_t y);
// Attribute of a cell value; values without a table entry count as solid.
uint8_t CellAttribute(uint16_t value);
// True when the point (fx, fy) inside a cell of attribute a is solid.
bool AttributeSolidAt(uint8_t a, uint32_t fx, uint32_t fy);
// True when the cell value is a ladder (never for values without a table entry).
bool IsLadderCell(uint16_t value);
int32_t ProbeSolid(uint16_t x, uint16_t y);
// The probe at a point of float world coordinates, each truncated toward zero first; a negative
// pixel wraps to 32768 or more and so lies outside the map.
inline int32_t ProbeSolidAt(float x, float y) {
    return ProbeSolid(static_cast<uint16_t>(static_cast<int32_t>(x)),
                      static_cast<uint16_t>(static_cast<int32_t>(y)));
}
// Reads a level file (a file name or a block, platform/datasource.h) into the map. A file that
// does not open leaves the map as it was and is reported as a data-file error; a short file fills
// the cells from the start.
void LoadLevel(const DataSource& from);
