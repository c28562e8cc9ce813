// Shared game state: counters, camera position, control swap and the tune table.
#pragma once

#include <cstdint>

extern int32_t IslandIndex;
extern int32_t LivesLeft;
extern int32_t ShotsLeft;
extern int32_t GoldCollected;
extern int32_t GoldTotal;
extern int32_t GameOverTimer;
extern int32_t FrameCounter;
extern int32_t CameraX;
extern int32_t CameraY;
extern int32_t InvertCtrlAlt;
extern const char* const TuneTable[8];
