// Island start: the world rebuilt from the island's level file, and the marker cells spawned.
#pragma once

#include <cstdint>

constexpr int32_t ISLAND_COUNT = 5;
constexpr int32_t ISLAND_TIME = 17820;  // ticks on the island timer, 99 x 180

// The level file name of island index (0 to 4): "lvl1.dat" to "lvl5.dat".
const char* LevelFileName(int32_t index);
void StartIsland();
void SpawnObjects();
// Why a level file cannot be played (it does not open, is not 32768 bytes, or has no hero start),
// or null when it can.
const char* LevelFileProblem(const char* path);
