// Run files of our own: an island's start and the keys of every frame of its play, as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/run_keys.h"

constexpr size_t kMostRunFrames = 1u << 20;  // over four hours of play

struct IslandRun {
    int32_t island = 0;        // 1 to 5
    std::string level;         // digest of the island's level file, 16 hex digits
    int32_t lives = 0;         // lives left at the start
    uint32_t random = 0;       // the random generator's state at the start
    int32_t swap = 0;          // jump and fire swapped
    int32_t feel = 0;          // played with modern play's feel (the line only appears when 1)
    int32_t ticks = 0;         // ticks from the first playing tick to the last coin
    std::vector<uint16_t> keys;  // one entry per frame of play, pauses included
};

std::string FormatIslandRun(const IslandRun& run);
// Reads a run file; false with the reason when it is damaged (the check line catches any edit),
// of another version or not a run file.
bool ParseIslandRun(const std::string& text, IslandRun& run, std::string& problem);
// The digest of a level file as run files name it; empty when the file cannot be read.
std::string LevelDigest(const char* path);
