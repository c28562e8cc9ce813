// Design checks of a compiled island: what a player meets that the compiler cannot refuse.
#pragma once

#include <string>
#include <vector>

#include "island.h"
#include "reach.h"

namespace levels {

// The screen-sized stretch the repeat check compares: what a player sees at once.
constexpr int STRETCH_COLS = 20, STRETCH_ROWS = 11;
// Five seconds of play, in ticks.
constexpr int START_CHECK_TICKS = 350;

// From the compiled map alone: the last two rows not solid ground across the width, block tracks
// that reach into them, block tiles also found in the static map.
std::vector<std::string> MapWarnings(const Island& island);

// Screen-sized stretches laid out alike (solid, half-solid and ladder cells), one line for each
// shift between them; rows and columns alike through a stretch (flat ground, open sky, a wall,
// a shaft) and stretches with little else to show are no layout.
std::vector<std::string> RepeatedStretches(const Island& island);

// A coin, as the spawn placed it.
struct CoinPlace {
    int32_t x, y;
};
std::vector<CoinPlace> SpawnedCoins();  // the coins in the pick-up table now

// Coins that no place of the hero (as the reach check found them) has on screen with a clear
// line of sight. The map must be spawned.
std::vector<std::string> HiddenCoinWarnings(const std::vector<CoinPlace>& coins, const std::vector<ReachPlace>& places);

// A walking creature, as the spawn placed it: the middle of its feet.
struct CreaturePlace {
    int32_t x, y;
    uint8_t type;
};
std::vector<CreaturePlace> SpawnedCreatures();  // the walkers and crawlers in the enemy table now

// Creatures in a pit (a walk narrower than the screen) more than two cells straight below a place
// the hero stands on: the camera keeps his feet only a little above the HUD, so a drop from there
// lands on something he cannot see.
std::vector<std::string> DeepCreatureWarnings(const std::vector<CreaturePlace>& creatures,
                                              const std::vector<ReachPlace>& places);

// Creatures that reach the hero standing still at the start within five seconds. Plays the
// spawned world (hero, creatures, blocks), so spawn it again before anything else reads it.
std::vector<std::string> StartWarnings();

}  // namespace levels
