// Island sources: the text format, and its compilation to a level file's 128 x 128 cells.
//
//   # comment                         (outside the map only)
//   name ZEM'S LAND                   the island's title, for reports and pictures
//   theme land                        land, cave, tower, ruin or gold: the tiles auto-tiling uses
//   ladder 216                        the ladder tile (default: the theme's own)
//   tile CHAR VALUE|KIND              a character for an explicit tile, by number or by the
//                                     theme's kind in the tile list ("torch", "plant-1")
//   block CHAR NAME DIR SPEED TIME    a moving block drawn with CHAR where it starts; DIR up,
//                                     up-right, right, down-right, down, down-left, left,
//                                     up-left; SPEED pixels a tick (1-8); TIME in 16 ticks
//                                     (1-127) before it turns back
//   faller CHAR KIND                  CHAR draws the creature KIND (F W B s c b) whose fall the
//                                     island means: the creature check lets it go anywhere
//   pit COL ROW                       the pit whose floor the open cell (COL, ROW) stands on is
//                                     one to learn in: a jump leaves it from anywhere on its floor
//   map                               then 128 rows of 128 characters, then
//   end
//
// Built-in characters: '.' empty, '#' solid, '_' lower half, '^' upper half, '[' left half,
// ']' right half, ':' back wall, 'H' ladder; '@' hero, 'o' coin, 'a' ammunition, '+' extra
// life; 'F' flyer, 'W' walker, 'B' big walker, 's' snail, 'c' caterpillar, 'b' beetle;
// '$' gold pile, '&' chest, '*' red gem, 'Y' goblet, '!' candle, '%' cyan gem (389 to 394).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tile_list.h"

namespace levels {

constexpr int GRID = 128;
constexpr int MAX_PICKUPS = 256;
constexpr int MAX_ENEMY_MARKERS = 256;
constexpr int MAX_BLOCK_MARKERS = 16;
constexpr int MIN_BLOCK_SPEED = 1, MAX_BLOCK_SPEED = 8;
constexpr int MIN_BLOCK_TIME = 1, MAX_BLOCK_TIME = 127;

// What a design character stands for.
enum class Shape : uint8_t {
    Empty,
    Solid,
    LowerHalf,
    UpperHalf,
    LeftHalf,
    RightHalf,
    Back,
    Ladder,
    Tile,    // an explicit tile value
    Object,  // a marker the spawn turns into an object (or a passable treasure)
    Block,   // a cell of a moving block
};

struct Symbol {
    Shape shape = Shape::Empty;
    uint16_t value = 0;  // the tile of Tile, the marker of Object
    int block = -1;      // index of the block of Block
};

struct Diagnostic {
    std::string file;
    int line = 0, column = 0;  // from 1; 0 when the whole file is meant
    std::string message;
};
std::string FormatDiagnostic(const Diagnostic& d);

struct BlockPlan {
    char symbol = 0;
    std::string name;
    int dir = 0, speed = 0, time = 0;
    int line = 0;
    // Filled by the compiler: where the block starts (its marker), its size, and where its cells
    // wait in the map until the spawn lifts them out.
    int col = 0, row = 0, width = 0, height = 0;
    int storeCol = 0, storeRow = 0;
};

struct IslandReport {
    std::string name, theme;
    int minCol = 0, maxCol = -1, minRow = 0, maxRow = -1;  // bounding box of the design
    int coins = 0, ammo = 0, lives = 0;
    std::array<int, 6> enemies{};  // by enemy type 0 to 5
    int blocks = 0;
    int ladders = 0, ladderCells = 0;  // ladders are vertical runs of ladder cells
    std::vector<std::string> warnings;  // things that compile but are surely not meant
    std::vector<std::string> text() const;
};

// A cell of the map, named by its column and row.
struct CellPlace {
    int col = 0, row = 0;
    bool operator==(const CellPlace& o) const { return col == o.col && row == o.row; }
};

struct Island {
    std::vector<uint16_t> cells;  // GRID x GRID, row by row
    std::vector<BlockPlan> blocks;
    IslandReport report;
    std::vector<std::string> designRows;  // the map as written
    std::vector<CellPlace> fallers;       // the cells of creatures drawn with a faller's character
    std::vector<CellPlace> pits;          // an open cell on the floor of each pit to learn in
};

// Chooses the tiles of a grid of shapes for a theme: every shaped cell gets the theme's tile
// whose drawn edges match its exposed sides; cells with other shapes get 0, except back walls
// (the theme's back wall). Outside the grid counts as solid when edgeSolid, else as empty.
// Fails (with the first cell and a reason) only when the theme has no tile of a needed shape.
// The game's tile tables must be built (BuildTileTables): they say how explicit tiles join.
struct ShapeCell {
    Shape shape = Shape::Empty;
    uint16_t value = 0;  // explicit tile value, whose attribute decides how it joins
};
bool AutoTile(const std::vector<ShapeCell>& shapes, int width, int height, const std::string& theme,
              bool edgeSolid, const TileList& tiles, std::vector<uint16_t>& out, int& badIndex,
              std::string& reason);

// Compiles an island source. On failure, diagnostics name the file, line and column.
bool CompileIsland(const std::string& text, const std::string& fileName, const TileList& tiles,
                   Island& out, std::vector<Diagnostic>& errors);

// The marker code of each enemy type 0 to 5 (382 is type 2, 383 type 1).
extern const uint16_t EnemyMarkers[6];
extern const char* const EnemyNames[6];
extern const char* const DirectionNames[8];

// The little-endian level file bytes of a compiled grid.
std::vector<uint8_t> LevelFileBytes(const std::vector<uint16_t>& cells);

}  // namespace levels
