// The island's world as the route finder sees it: a compact copy of the game's tables and
// counters, and one game tick of the real updates with no drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world_record.h"
#include "runfile.h"

namespace route {

// Starts the game on the headless backend in a scratch folder holding the data of dataDir and
// the given level file as island `island` (1 to 5), and plays the island's set-up frame. Returns
// an error text, or an empty one.
// Ticks the jump key is held for a jump: 1 in the classic game (how long it is held changes
// nothing), 7 with modern play's feel (all the impulses: the full jump).
extern int JumpHoldTicks;
// Plays with modern play's feel (set before StartWorld); jumps are then held to their full height.
void UseModernFeel();

std::string StartWorld(const std::string& dataDir, const std::string& levelFile, int island, int lives);
void StopWorld();
// Takes the play scene's world as it stands, just after an island's set-up frame, as the start
// (for a game started by other means, as the tests do).
void AdoptWorld();

// Slots of the tables an island can use: enemies and pick-ups never spawn after the start, and
// shots take the lowest free slot, so only the first few records ever change.
struct Layout {
    int enemies = 0;  // enemy records in use at the start
    int gold = 0;     // pick-up records in use at the start
    int blocks = 0;   // active blocks
    std::vector<uint8_t> goldKinds;  // kind of each record at the start
};
const Layout& WorldLayout();

// Everything a game tick reads or changes, packed: the parts of the world (game/world_record.h)
// but those below, and of the tables only the records in use.
struct Snapshot {
    std::vector<uint8_t> bytes;
};
void Save(Snapshot& s);
void Restore(const Snapshot& s);
// The same from the bytes of a snapshot kept elsewhere.
void Restore(const uint8_t* bytes);
size_t SnapshotBytes();
// The parts of the world a snapshot leaves out: nothing the finder's tick runs reads them (the
// effects and the view), or changes them (the island's course: the finder ends a try itself).
constexpr uint32_t kPartsNotKept = WORLD_EFFECTS | WORLD_VIEW | WORLD_COURSE;

// Holds a run's keys on the headless keyboard from the next frame on (jump on left Ctrl and fire
// on left Alt, the default controls), for replays through the real play scene.
void HoldKeys(uint8_t keys);
// True on the frame that leaves for the play scene (from the front end, or the same island again
// after a life lost): the next frame is the island's first playing tick, where a replay starts.
bool EnteringIsland();

enum TickResult : uint32_t {
    TICK_OK = 0,
    TICK_HIT = 1,   // the hero lost a life or died
};
// One playing tick with the given keys held (KEY_* bits): the hero, enemies, shots and blocks, the
// timer and the coin count; no camera, particles, banner or drawing.
uint32_t Tick(uint8_t keys);
// Ticks played since the island's first playing tick.
int32_t TicksPlayed();

// True once every coin is taken.
bool AllCoinsTaken();
int CoinsLeft();

}  // namespace route
