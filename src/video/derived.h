// Derived sprites (spin frames, mirror images) and the white colour map.
#pragma once

#include <cstdint>

#include "video/sprite.h"

extern Sprite CoinSpin[16];            // 16 frames of the coin turning, 20 x 20 each
extern Sprite AmmoSpin[16];            // the same for the ammunition crate
extern Sprite LifeSpin[16];            // the same for the extra life
extern uint8_t SpinPhaseTable[256];    // random start frame of a pick-up, by its place on a 16 x 16 grid
extern Sprite MirroredSprites[24];     // left-right mirror images of the sheet's facing sprites
extern int32_t MirroredSpriteCount;    // mirror images built; 0 before BuildMirroredSprites
extern uint8_t WhiteMap[256];          // maps every colour to the palette's nearest white (flashes)
extern const int32_t SpinFactors[16];  // width of each spin frame, 1024 = the whole image

// Reports gfx/game.mss when its `count` sprites are fewer than the game takes by index.
void CheckGameSheetSize(uint32_t count);
void BuildSpinSprites();
void FreeSpinSprites();
void BuildMirroredSprites();
void FreeMirroredSprites();
void BuildColourTables();
