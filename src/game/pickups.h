// Pick-ups: coins, ammunition and extra lives spinning in place.
#pragma once

#include <cstdint>

constexpr int32_t MAX_GOLD = 256;

enum : uint8_t { GOLD_FREE = 0, GOLD_COIN = 1, GOLD_AMMO = 2, GOLD_LIFE = 3 };

struct GoldPiece {
    int32_t x, y;  // world position of the centre
    uint8_t kind;  // GOLD_FREE, GOLD_COIN, GOLD_AMMO or GOLD_LIFE
};

extern GoldPiece Gold[MAX_GOLD];  // the pick-up table
// One past the highest record SpawnGold has filled since ClearGold: every record from here on is
// free, so the scans stop here. It never shrinks before ClearGold, so putting back an earlier
// copy of the table keeps it true. A pick-up's place is set by SpawnGold only (FindGold files
// the records by place); anything else may change only its kind.
extern int32_t GoldInUse;

void ClearGold();
// Returns false when the table is full and nothing was created.
bool SpawnGold(int32_t x, int32_t y, uint8_t kind);
int32_t FindGold(int32_t px, int32_t py, int32_t r);
void DrawGold();
