// The level map: storage, cell access, tile tables, the probe's carry and the level file.
#include "game/level.h"

#include <cstring>
#include <new>

#include "platform/dataerror.h"
#include "platform/datasource.h"

uint16_t* LevelMap = nullptr;
uint8_t TileAttributes[TILE_TABLE_SIZE];
uint8_t ClimbableTiles[TILE_TABLE_SIZE];
float CarryX = 0.0f;
float CarryY = 0.0f;

namespace {

struct Range {
    uint16_t first, last;
};

// Tiles whose solidity is less than the whole cell; every other value from 1 to 511 is solid.
const Range LowerHalf[] = {{1, 2},     {9, 10},    {55, 57},   {77, 77},   {94, 101}, {106, 106},
                           {119, 122}, {192, 192}, {195, 196}, {226, 227}, {367, 367}};
const Range UpperHalf[] = {{34, 35},   {253, 254}, {325, 326}, {331, 331},
                           {339, 340}, {344, 344}, {347, 348}, {361, 362}};
const Range LeftHalf[] = {{13, 13},   {15, 15},   {29, 29},   {72, 72},   {74, 74},  {76, 76},
                          {133, 133}, {141, 141}, {167, 167}, {185, 185}, {189, 189}};
const Range RightHalf[] = {{14, 14},   {16, 16},   {24, 24},   {67, 67},   {73, 73},  {75, 75},
                           {127, 127}, {142, 142}, {174, 174}, {182, 182}, {188, 188}};
// This list is applied last, so its values win over the others; the ladder cells 216, 234, 252 and
// 270 and the treasure cells 389 to 394 are open.
const Range Open[] = {{216, 216}, {228, 232}, {234, 234}, {241, 252}, {260, 263}, {270, 270},
                      {273, 274}, {278, 281}, {285, 287}, {290, 293}, {297, 304}, {308, 313},
                      {315, 320}, {327, 330}, {334, 337}, {345, 346}, {349, 350}, {352, 354},
                      {356, 356}, {363, 366}, {368, 375}, {389, 394}};

template <size_t N>
void SetAttribute(const Range (&ranges)[N], uint8_t attribute) {
    for (const Range& r : ranges)
        for (uint32_t v = r.first; v <= r.last; ++v) TileAttributes[v] = attribute;
}

}  // namespace

// Every value starts solid, 0 is made open, and then the ranges are applied in order. The map is
// allocated only once and zero-filled, which makes every cell open. If the allocation fails,
// LevelMap stays null, GetCell reads OUT_OF_MAP everywhere, and SetCell does nothing.
void BuildTileTables() {
    std::memset(TileAttributes, TILE_SOLID, sizeof TileAttributes);
    TileAttributes[0] = TILE_OPEN;
    SetAttribute(LowerHalf, TILE_LOWER_HALF);
    SetAttribute(UpperHalf, TILE_UPPER_HALF);
    SetAttribute(LeftHalf, TILE_LEFT_HALF);
    SetAttribute(RightHalf, TILE_RIGHT_HALF);
    SetAttribute(Open, TILE_OPEN);
    std::memset(ClimbableTiles, 0, sizeof ClimbableTiles);
    for (uint16_t v : LadderCells) ClimbableTiles[v] = 1;
    if (LevelMap == nullptr) LevelMap = new (std::nothrow) uint16_t[MAP_CELLS * MAP_CELLS]();
}

void FreeLevelMap() {
    delete[] LevelMap;
    // With the pointer set back to null, later reads give solid, and BuildTileTables can allocate
    // again.
    LevelMap = nullptr;
}

void SetCell(uint16_t col, uint16_t row, uint16_t value) {
    if (col < MAP_CELLS && row < MAP_CELLS && LevelMap != nullptr) LevelMap[row * MAP_CELLS + col] = value;
}

// Integer division picks the cell: pixel (40, 100) is column 2, row 6.
uint16_t CellAtPixel(uint16_t x, uint16_t y) { return GetCell(x / CELL_SIZE, y / CELL_SIZE); }

bool IsLadderCell(uint16_t value) { return value < TILE_TABLE_SIZE && ClimbableTiles[value] == 1; }

void LoadLevel(const DataSource& from) {
    DataReader source(from);
    if (!source.IsOpen()) {
        DataFileError(source.Name(), "cannot be opened");
        return;
    }
    // Without a map the file is opened but nothing is read.
    if (LevelMap != nullptr) {
        // Read into a copy first so that a short file changes only the bytes it holds (cells are
        // little-endian; an odd last byte is the low byte of its cell).
        static uint8_t bytes[LEVEL_FILE_BYTES];
        const size_t got = source.Read(bytes, 1, sizeof bytes);
        for (size_t i = 0; i < got; ++i) {
            // An odd byte index is the high byte of its cell.
            uint16_t& cell = LevelMap[i / 2];
            cell = (i & 1) ? static_cast<uint16_t>((cell & 0x00FF) | (bytes[i] << 8))
                           : static_cast<uint16_t>((cell & 0xFF00) | bytes[i]);
        }
    }
}
