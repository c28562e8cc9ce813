// Test helper: a level map drawn as rows of text, one character per cell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "game/level.h"

struct CellLegend {
    char ch;
    uint16_t value;
};

// '#' solid, '=' lower half, '^' upper half, '[' left half, ']' right half, 'H' ladder, '.' empty.
// Any other character is an empty cell too.
inline constexpr CellLegend kCellLegend[] = {
    {'#', 4}, {'=', 1}, {'^', 34}, {'[', 13}, {']', 14}, {'H', 216}, {'.', 0},
};

inline uint16_t CellFromChar(char ch) {
    for (const CellLegend& l : kCellLegend)
        if (l.ch == ch) return l.value;
    return 0;
}

// Builds the tile tables, empties the whole map and places the rows with the first character of
// the first row at cell (col0, row0). Cells that fall outside the map are dropped.
inline void MapFromText(int col0, int row0, std::initializer_list<const char*> rows) {
    BuildTileTables();
    std::fill(LevelMap, LevelMap + MAP_CELLS * MAP_CELLS, uint16_t{0});
    int row = row0;
    for (const char* text : rows) {
        for (int i = 0; text[i] != '\0'; ++i)
            if (col0 + i >= 0 && row >= 0) SetCell(uint16_t(col0 + i), uint16_t(row), CellFromChar(text[i]));
        ++row;
    }
}

// Writes a moving block's 4 x 2 parameter group with its marker at cell (col, row).
inline void PlaceBlockGroup(int col, int row, uint16_t sourceCol, uint16_t sourceRow, uint16_t speed,
                            uint16_t width, uint16_t height, uint16_t dir, uint16_t halfPeriod) {
    const uint16_t group[2][4] = {{CELL_BLOCK, sourceCol, sourceRow, speed},
                                  {width, height, dir, halfPeriod}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) SetCell(uint16_t(col + c), uint16_t(row + r), group[r][c]);
}

// Fills a rectangle of cells, inclusive of both corners, with one character's cell.
inline void FillCells(int col0, int row0, int col1, int row1, char ch) {
    for (int r = row0; r <= row1; ++r)
        for (int c = col0; c <= col1; ++c) SetCell(uint16_t(c), uint16_t(r), CellFromChar(ch));
}
