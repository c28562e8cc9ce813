// Test helper: a level map written as rows of text, one character per cell.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "game/level.h"

namespace world {

// '#' a fully solid tile, '=' a tile solid in its lower half, 'H' a ladder; '.' and ' ' are empty.
// Any other character stands for nothing and is empty too.
inline uint16_t CellFor(char c) {
    switch (c) {
        case '#': return 4;
        case '=': return 1;
        case 'H': return 216;
        default: return 0;
    }
}

// Builds the tile tables, empties the whole map and writes the rows with the first character of
// the first row in cell (col, row). Cells outside the grid are left out.
inline void TextMap(int32_t col, int32_t row, std::initializer_list<const char*> rows) {
    BuildTileTables();
    std::memset(LevelMap, 0, LEVEL_FILE_BYTES);
    int32_t r = row;
    for (const char* text : rows) {
        for (int32_t c = 0; text[c] != '\0'; ++c)
            SetCell(static_cast<uint16_t>(col + c), static_cast<uint16_t>(r), CellFor(text[c]));
        ++r;
    }
}

// Fills a rectangle of cells, inclusive of both corners, with one character's cell.
inline void FillCells(int32_t col0, int32_t row0, int32_t col1, int32_t row1, char c) {
    for (int32_t r = row0; r <= row1; ++r)
        for (int32_t col = col0; col <= col1; ++col)
            SetCell(static_cast<uint16_t>(col), static_cast<uint16_t>(r), CellFor(c));
}

}  // namespace world
