// Shared game state: counters, camera position, control swap and the tune table.
#include "game/state.h"

int32_t IslandIndex = 0;
int32_t LivesLeft = 0;
int32_t ShotsLeft = 20;
int32_t GoldCollected = 0;
int32_t GoldTotal = 0;
int32_t GameOverTimer = 0;
int32_t FrameCounter = 0;
int32_t CameraX = 0;
int32_t CameraY = 0;
int32_t InvertCtrlAlt = 0;

const char* const TuneTable[8] = {
    "mods/islroad.mod",   // island 1
    "mods/nb.mod",        // island 2
    "mods/realhelp.mod",  // island 3
    "mods/backtrak.mod",  // island 4
    "mods/aces.mod",      // island 5
    "mods/nb.mod",        // ending
    "mods/nb.mod",        // intro
    "mods/nb.mod",        // title, when the game or the ending returns to it
};
