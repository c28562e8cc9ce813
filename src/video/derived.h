// Derived sprites (spin frames, mirror images) and the white colour map.
#pragma once

#include <cstdint>

#include "video/sprite.h"

extern Sprite CoinSpin[16];
extern Sprite AmmoSpin[16];
extern Sprite LifeSpin[16];
extern uint8_t SpinPhaseTable[256];
extern Sprite MirroredSprites[24];
extern int32_t MirroredSpriteCount;
extern uint8_t WhiteMap[256];
extern const int32_t SpinFactors[16];

// Reports gfx/game.mss when its `count` sprites are fewer than the game takes by index.
void CheckGameSheetSize(uint32_t count);
void BuildSpinSprites();
void FreeSpinSprites();
void BuildMirroredSprites();
void FreeMirroredSprites();
void BuildColourTables();
