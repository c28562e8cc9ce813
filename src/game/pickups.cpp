// Pick-ups: coins, ammunition and extra lives spinning in place.
#include "game/pickups.h"

#include "game/state.h"
#include "video/derived.h"
#include "video/sprite.h"

GoldPiece Gold[MAX_GOLD];

void ClearGold() {
    for (GoldPiece& g : Gold) g.kind = GOLD_FREE;
}

bool SpawnGold(int32_t x, int32_t y, uint8_t kind) {
    for (GoldPiece& g : Gold) {
        if (g.kind != GOLD_FREE) continue;
        g.x = x;
        g.y = y;
        g.kind = kind;
        return true;
    }
    return false;
}

int32_t FindGold(int32_t px, int32_t py, int32_t r) {
    const int64_t reach = static_cast<int64_t>(r) + 8;
    for (int32_t i = 0; i < MAX_GOLD; ++i) {
        const GoldPiece& g = Gold[i];
        if (g.kind == GOLD_FREE) continue;
        const int64_t dx = static_cast<int64_t>(g.x) - px;
        const int64_t dy = static_cast<int64_t>(g.y) - py;
        if (dx * dx + dy * dy < reach * reach) return i;
    }
    return -1;
}

void DrawGold() {
    for (const GoldPiece& g : Gold) {
        const Sprite* run = g.kind == GOLD_COIN ? CoinSpin
                            : g.kind == GOLD_AMMO ? AmmoSpin
                            : g.kind == GOLD_LIFE ? LifeSpin
                                                  : nullptr;
        if (run == nullptr) continue;
        const uint8_t phase = SpinPhaseTable[(g.y & 0xF0) + ((g.x >> 4) & 15)];
        const int32_t picture = (phase + FrameCounter / 2) & 15;
        DrawSprite(&run[picture], g.x - CameraX - 10, g.y - CameraY - 10);
    }
}
