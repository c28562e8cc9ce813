// The figures of an island and its route that make its difficulty: what it holds, how long the
// route takes against the timer, the shooting, and the jumps that leave little margin.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim.h"

namespace route {

struct Difficulty {
    int coins = 0, ammo = 0, lives = 0, blocks = 0;
    std::array<int, 6> enemies{};  // by enemy type
    int width = 0, height = 0;     // cells spanned by the island's tiles and objects
    int32_t routeTicks = 0;        // ticks to the last coin
    int32_t timeLeft = 0;          // timer ticks left then
    int64_t travelled = 0;         // pixels the hero moved along the route
    int jumps = 0;
    int tight = 0;   // jumps that land on another row when pressed one tick earlier or later
    int narrow = 0;  // the same at two ticks, not at one
    int shotsFired = 0, enemiesShot = 0;
};

// Plays the keys from `start` with the world's step and measures them; the world is left at start.
void MeasureRoute(const Snapshot& start, const std::vector<uint8_t>& keys, Difficulty& d);
std::string DifficultyHeader();
std::string DifficultyRow(int island, const Difficulty& d, double solveSeconds);

}  // namespace route
