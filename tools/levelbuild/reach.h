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

#include "island.h"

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

// The map alone at a world pixel, as the probe's first step reads it (no blocks); outside the map
// is solid.
bool MapSolidAt(int32_t x, int32_t y);
// The floor under feet at (x, feet) in the map alone, as far as it reaches either side of x
// (ground with open air above it): the first and last x of its pixels.
struct FloorSpan {
    int32_t left, right;
};
FloorSpan FloorAt(int32_t x, int32_t feet);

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

// A pit to learn jumping in: from every place on its floor where the hero stands, one jump with
// left or right held from the press lands him on ground above the pit's floor.
struct PitCheck {
    CellPlace mark;
    bool floored = false;                // the mark is an open cell with a floor under it
    int32_t floorY = 0, left = 0, right = 0;  // the floor's top and the feet's places on it
    int32_t places = 0;                  // places of the hero tried
    std::vector<int32_t> stuck;          // the places (the feet's x) no jump leaves the pit from
};
// The world must be spawned; the hero is left wherever the last jump took it.
std::vector<PitCheck> CheckPits(const std::vector<CellPlace>& pits);
// The report's line on the pits, and a warning for each pit that holds the hero.
std::vector<std::string> PitReport(const std::vector<PitCheck>& pits);
std::vector<std::string> PitWarnings(const std::vector<PitCheck>& pits);

}  // namespace levels
