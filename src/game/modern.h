// Modern play: choices a player may turn on beside the classic game, and the hooks that reach them.
//
// With MODERN PLAY off (the default) no hook changes anything: the game plays tick for tick as
// it always has. Each part is in effect only while MODERN PLAY is on and the part is chosen.
#pragma once

#include <cstdint>

struct Hero;

enum : uint32_t {
    MODERN_KEYS = 0x1,      // Space and Z jump, X fires, besides Ctrl and Alt
    MODERN_FEEL = 0x2,      // quick stop and start, cut jumps, turning in the air, curb steps
    MODERN_CAMERA = 0x4,    // vertical dead zone, looking down, the last cell row kept hidden
    MODERN_MESSAGES = 0x8,  // time in seconds, the low-time warning, TIME UP, the island tally
    MODERN_WALLS = 0x10,    // the back wall, not the sky, where pick-ups, creatures and blocks started indoors
    MODERN_ALL_PARTS = 0x1F,
};

// The player's choices beside the classic game, as one value: MODERN PLAY and its parts (the
// assists and controls to come join it here). A replay plays with its run's choices and then
// gives the player's back, whole.
struct PlayChoices {
    bool modernPlay = false;   // the master choice; off: the classic game
    uint32_t modernParts = 0;  // the parts chosen (MODERN_* bits), kept even while the master is off
};
extern PlayChoices Choices;  // the choices in effect

inline bool ModernOn(uint32_t part) { return Choices.modernPlay && (Choices.modernParts & part) != 0; }

// The master choice changed: turning it on with no part chosen chooses them all.
void SetModernPlay(bool on);

// A replay's choices: LendChoices puts them in effect and keeps the player's aside until
// ReturnChoices puts those back (which does nothing when none are lent).
void LendChoices(const PlayChoices& run);
void ReturnChoices();
// The player's own choices: those in effect, or those kept aside while a replay's are lent.
const PlayChoices& PlayersChoices();
// The choices a run is replayed with: the player's, with modern play's feel as the run had it
// (the feel alone for a player who plays classic).
PlayChoices ChoicesWithFeel(const PlayChoices& players, bool feel);

// ---- Hooks

// Play scene, each frame before the keys are read or recorded: Space and Z count as the jump
// key, X as the fire key.
void ModernPlayKeys();
// Hero walking tick, after the direction keys and before the jump: start, stop, air turn and the
// jump cut.
void ModernFeelControls(Hero& h);
// Hero walking tick, after moving and before walls push the hero back: the curb step.
void ModernFeelStep(Hero& h);
// Camera, each tick after the classic follow and limits: the vertical dead zone, looking down
// and the bottom limit that leaves no cell row of the map under the HUD.
void ModernCameraFollow();
// Camera, when it is placed at an island's start: the modern camera starts from that view.
void ModernCameraStart();
// Play scene, each tick the island timer runs: the low-time warning sound.
void ModernTimeTick();
// HUD: draws the time left in seconds (flashing when low); false when the classic time is drawn.
bool DrawModernTime();
// Play scene, after the banner: the TIME UP banner and the island's tally.
void DrawModernMessages();
// Island start: before the marker cells are spawned, each cell the spawn empties (a marker, a
// block's group and shape), and after the spawn, when each such cell closed in on all four sides
// takes the back wall beside it, for the picture only (the map keeps the empty cell).
void ModernWallsBeforeSpawn();
void ModernWallsEmptied(int32_t col, int32_t row);
void ModernWallsAfterSpawn();
// Play scene, after the backdrop and before the pick-ups: those back walls.
void DrawModernWalls();
