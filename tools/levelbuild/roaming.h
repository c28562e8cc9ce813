// The creatures over ten minutes of play: which of them leave the floor they started on.
//
// Walkers and crawlers turn only at walls and walk off every edge, so over the minutes of an
// island a creature on a ledge without lips drops to the floors below, and the places a player
// meets late are not the ones the island drew. The check plays the spawned world without the
// hero (creatures and blocks, classic rules: a creature walks the same in modern play) and
// follows every creature.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "island.h"

namespace levels {

constexpr int32_t TICKS_PER_MINUTE = 60 * 70;
constexpr int32_t ROAM_TICKS = 10 * TICKS_PER_MINUTE;  // ten minutes of play

struct Roamer {
    uint8_t type = 0;
    bool faller = false;          // drawn with a faller's character: its fall is meant
    int32_t startX = 0, startY = 0;  // where it is drawn: the middle of its feet (a flyer's body)
    // Its home: the floor it stands on (a flyer: the air at its height), from left to right.
    int32_t homeY = 0, homeLeft = 0, homeRight = 0;
    // The tick it left home for another floor (set down at home again, it never left); -1 when it
    // never did.
    int32_t leftTick = -1;
    int32_t landX = 0, landY = 0;    // where it first stood after leaving; 0, 0 while on its way
    int32_t endX = 0, endY = 0;      // where it is after the last tick
};

// Plays the spawned world's creatures and blocks for so many ticks, the hero taken out of it, and
// follows every creature. The world is left as the last tick made it: spawn it again after.
std::vector<Roamer> FollowCreatures(const std::vector<CellPlace>& fallers, int32_t ticks = ROAM_TICKS);

// A creature that leaves home or ends more than a cell below where it is drawn, and is no faller.
bool Strays(const Roamer& r);

// The report's line on the creatures, then one line for each faller and where it went.
std::vector<std::string> RoamingReport(const std::vector<Roamer>& roamers, int32_t ticks = ROAM_TICKS);
// One warning for each creature that strays: where it left, where it landed, where it ends.
std::vector<std::string> RoamingWarnings(const std::vector<Roamer>& roamers, int32_t ticks = ROAM_TICKS);

}  // namespace levels
