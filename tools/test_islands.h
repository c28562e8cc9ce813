// Generated test islands for the tools that play the game without the real level files: floors
// with gaps, ladders between them, coins, pick-ups, enemies of every kind and moving blocks, all
// drawn from a seed by a small generator of their own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/level.h"

namespace testislands {

// A linear congruential generator; the game's own rand is left alone.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

constexpr uint16_t kGround = 4;    // fully solid tile
constexpr uint16_t kLedge = 1;     // solid in its lower half
constexpr uint16_t kLadder = 216;

struct Layout {
    int floors = 6;       // floors from the bottom of the map upwards, 8 rows apart
    int coins = 3;        // coins on the lowest floor, right of the hero
    int coinStep = 2;     // cells between them
    int extraCoins = 0;   // coins scattered over the upper floors
    int enemies = 6;      // of every kind in turn
    int blocks = 2;       // moving blocks in the air above the floors (at most 8)
};

// A 128 x 128 island. The hero starts near the left end of the lowest floor (row 120).
inline std::vector<uint16_t> MakeIsland(uint32_t seed, const Layout& layout) {
    Dice dice(seed);
    std::vector<uint16_t> cells(MAP_CELLS * MAP_CELLS, 0);
    auto at = [&cells](int col, int row) -> uint16_t& { return cells[size_t(row * MAP_CELLS + col)]; };
    const int bottom = 120;
    for (int r = 0; r < MAP_CELLS; ++r) at(0, r) = at(MAP_CELLS - 1, r) = kGround;
    std::vector<int> floorRows;
    for (int f = 0; f < layout.floors && bottom - 8 * f > 8; ++f) floorRows.push_back(bottom - 8 * f);
    for (size_t f = 0; f < floorRows.size(); ++f) {
        const int row = floorRows[f];
        for (int c = 1; c < MAP_CELLS - 1; ++c) at(c, row) = f == 0 ? kGround : kLedge;
        if (f == 0) continue;
        // Two gaps to fall through, and a ladder from the floor below up through this one.
        for (int g = 0; g < 2; ++g) {
            const int gap = 20 + dice.Below(90);
            for (int c = gap; c < gap + 3; ++c) at(c, row) = 0;
        }
        const int ladder = 8 + dice.Below(110);
        for (int r = row; r < floorRows[f - 1]; ++r) at(ladder, r) = kLadder;
    }
    at(4, bottom - 1) = CELL_HERO;
    for (int i = 0; i < layout.coins; ++i) at(7 + layout.coinStep * i, bottom - 1) = CELL_COIN;
    for (int i = 0; i < layout.extraCoins && floorRows.size() > 1; ++i)
        at(2 + dice.Below(124), floorRows[1 + size_t(dice.Below(int(floorRows.size()) - 1))] - 1) = CELL_COIN;
    at(30, bottom - 1) = CELL_AMMO;
    at(40, bottom - 1) = CELL_LIFE;
    const uint16_t kinds[6] = {CELL_FLYER, CELL_WALKER, CELL_BIG_WALKER, CELL_SNAIL, CELL_CATERPILLAR, CELL_BEETLE};
    for (int i = 0; i < layout.enemies; ++i) {
        const int row = floorRows[size_t(dice.Below(int(floorRows.size())))] - 1;
        at(50 + dice.Below(70), row) = kinds[i % 6];
    }
    // Each block: a shape of ground cells in the top rows, and its parameter group half-way
    // between two floors, moving sideways or up and down for a few cells and back.
    for (int b = 0; b < layout.blocks && b < 8; ++b) {
        const int width = 2 + dice.Below(3);
        const int shapeCol = 4 + 12 * b;
        for (int c = 0; c < width; ++c) at(shapeCol + c, 2) = kGround;
        const int c = 20 + 12 * b;
        const int r = floorRows[size_t(b) % floorRows.size()] - 5;
        const uint16_t group[8] = {CELL_BLOCK, uint16_t(shapeCol), 2, uint16_t(1 + dice.Below(2)),
                                   uint16_t(width), 1, uint16_t(dice.Below(2) ? 2 : 0), uint16_t(2 + dice.Below(4))};
        for (int k = 0; k < 8; ++k) at(c + k % 4, r + k / 4) = group[k];
    }
    return cells;
}

inline bool WriteLevelFile(const std::string& path, const std::vector<uint16_t>& cells, size_t cellCount) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = true;
    for (size_t i = 0; i < cellCount && i < cells.size() && ok; ++i) {
        const unsigned char b[2] = {static_cast<unsigned char>(cells[i] & 0xFF), static_cast<unsigned char>(cells[i] >> 8)};
        ok = std::fwrite(b, 1, 2, f) == 2;
    }
    return std::fclose(f) == 0 && ok;
}

}  // namespace testislands
