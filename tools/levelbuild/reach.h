// A quick reach check of a spawned island with the game's own hero: which pick-ups the hero's
// moves touch, and where the hero could get stuck.
//
// From the hero's start it tries a fixed set of moves (runs, jumps with and without a run-up,
// steering in the air, climbing, stepping and jumping off ladders) from every place it has found
// the hero standing or hanging, with the game's UpdateHeroes. Moving blocks are tried frozen at
// nine points of their travel, and a hero standing on a block may ride it to any of them.
// Enemies are left out. It is a draft designer's check, generous where blocks are concerned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace levels {

struct ReachPlace {
    int32_t x, y;           // the hero's feet
    bool climbing = false;  // hanging on a ladder
};

struct ReachResult {
    std::vector<int32_t> missed;     // indices into the pick-up table never touched
    std::vector<ReachPlace> traps;   // places reached from the start but with no way back to it
    int32_t places = 0;              // places explored
    std::vector<ReachPlace> found;   // every place found: standing, riding or on a ladder
};

// Loads compiled cells into the level map and spawns them with the game's SpawnObjects, after
// emptying every object table.
void SpawnCells(const std::vector<uint16_t>& cells);

// A moving block that comes down into ground the hero can stand on: a hero standing there is
// pushed into the rock by the block and cannot get out again.
struct SinkingBlock {
    int32_t startX, startY;  // the block's top-left corner at the start
    int32_t x, y;            // the first ground pixel it comes down into
};
// Plays every block through its round trip over the spawned map (blocks alone, nothing else).
std::vector<SinkingBlock> SinkingBlocks();

// Lines for the island report: what the check missed and where the hero could get stuck.
std::vector<std::string> ReachReport(const ReachResult& result, const std::vector<SinkingBlock>& sinking = {});

// The world must be spawned (SpawnObjects) with the hero in the table; pick-ups the check
// touches are taken from the table.
ReachResult CheckReach();

}  // namespace levels
