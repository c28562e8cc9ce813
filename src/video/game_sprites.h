// Fixed sprite numbers of the game sheet (SheetSprites from index 0). A map cell of value v shows
// sprite v - 1; the numbers below are the pictures that are not map tiles. The art builder, the
// game and the tests all name them from here.
#pragma once

#include <cstdint>

namespace GameSprite {
constexpr uint16_t Crate = 180;          // the plain crate tile, base of the ammunition spin
constexpr uint16_t Coin = 378;           // 16 x 16, turned into CoinSpin
constexpr uint16_t HeroMarker = 379;     // marker plates shown by island viewers: hero start,
constexpr uint16_t FirstEnemyMarker = 380;  // enemies of markers 381 to 386 in order,
constexpr uint16_t BlockMarker = 386;    // moving block,
constexpr uint16_t AmmoMarker = 387;     // ammunition
constexpr uint16_t FirstTreasure = 388;  // passable treasure tiles 388 to 393 (cells 389 to 394)
constexpr uint16_t LifeOverlay = 394;    // extra-life heart drawn over the crate
constexpr uint16_t SpareBlock = 395;     // a spare solid block (cell 396)
constexpr uint16_t Hero = 396;           // 396 + frame: walk 0-2, climb 3-4; also the lives icon
constexpr uint16_t HeroFrames = 5;
constexpr uint16_t Flyer = 401;          // first picture of each enemy type
constexpr uint16_t BigWalker = 405;      // type 2
constexpr uint16_t Walker = 408;         // type 1
constexpr uint16_t Snail = 411;          // type 3
constexpr uint16_t Caterpillar = 415;    // type 4
constexpr uint16_t Beetle = 419;         // type 5
constexpr uint16_t AmmoIcon = 423;       // HUD ammunition icon
constexpr uint16_t Shot = 424;           // flying left; mirrored copy for shots flying right
constexpr uint16_t FirstMirrored = Flyer;  // MirroredSprites[i] mirrors sprite FirstMirrored + i
constexpr uint16_t MirroredCount = 24;     // 401 to 424
constexpr uint16_t Count = 425;            // sprites in the game sheet
}  // namespace GameSprite
