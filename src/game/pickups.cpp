// Pick-ups: coins, ammunition and extra lives spinning in place.
#include "game/pickups.h"

#include <algorithm>
#include <cstdlib>

#include "game/level.h"
#include "game/state.h"
#include "video/derived.h"
#include "video/sprite.h"

GoldPiece Gold[MAX_GOLD];
int32_t GoldInUse = 0;

namespace {

// FindGold runs twice every tick against up to 256 records, most of them far away. The records
// are filed by place in squares of the world, each square's records in table order, so a search
// looks at the few squares its reach touches and still returns the lowest matching record.
// Pick-ups never move, so the filing is redone only after a spawn or a clear.
constexpr int32_t kSquareShift = 5;                       // 32-pixel squares
constexpr int32_t kSquares = WORLD_SIZE >> kSquareShift;  // per side
constexpr int32_t kOutside = kSquares * kSquares;         // the list of records off the map

struct GoldFiling {
    bool current = false;
    int32_t filed = 0;                    // GoldInUse when filed
    uint16_t start[kOutside + 2] = {};    // records of square s: order[start[s] .. start[s + 1])
    uint8_t order[MAX_GOLD] = {};
};
GoldFiling filing;

int32_t SquareOf(const GoldPiece& g) {
    if (g.x < 0 || g.y < 0 || g.x >= WORLD_SIZE || g.y >= WORLD_SIZE) return kOutside;
    return (g.y >> kSquareShift) * kSquares + (g.x >> kSquareShift);
}

void FileGold() {
    uint16_t count[kOutside + 1] = {};
    for (int32_t i = 0; i < GoldInUse; ++i) ++count[SquareOf(Gold[i])];
    filing.start[0] = 0;
    for (int32_t s = 0; s <= kOutside; ++s) filing.start[s + 1] = static_cast<uint16_t>(filing.start[s] + count[s]);
    uint16_t next[kOutside + 1];
    std::copy(filing.start, filing.start + kOutside + 1, next);
    for (int32_t i = 0; i < GoldInUse; ++i) filing.order[next[SquareOf(Gold[i])]++] = static_cast<uint8_t>(i);
    filing.filed = GoldInUse;
    filing.current = true;
}

bool Within(const GoldPiece& g, int32_t px, int32_t py, int64_t reach) {
    if (g.kind == GOLD_FREE) return false;
    const int64_t dx = static_cast<int64_t>(g.x) - px;
    const int64_t dy = static_cast<int64_t>(g.y) - py;
    return dx * dx + dy * dy < reach * reach;
}

// The lowest record of square s within reach, or `best` when none is lower.
int32_t LowestIn(int32_t s, int32_t px, int32_t py, int64_t reach, int32_t best) {
    for (int32_t k = filing.start[s]; k < filing.start[s + 1]; ++k) {
        const int32_t i = filing.order[k];
        if (i >= best) break;
        if (Within(Gold[i], px, py, reach)) return i;
    }
    return best;
}

}  // namespace

void ClearGold() {
    for (GoldPiece& g : Gold) g.kind = GOLD_FREE;
    GoldInUse = 0;
    filing.current = false;
}

bool SpawnGold(int32_t x, int32_t y, uint8_t kind) {
    for (int32_t i = 0; i < MAX_GOLD; ++i) {
        GoldPiece& g = Gold[i];
        if (g.kind != GOLD_FREE) continue;
        g.x = x;
        g.y = y;
        g.kind = kind;
        if (i >= GoldInUse) GoldInUse = i + 1;
        filing.current = false;
        return true;
    }
    return false;
}

int32_t FindGold(int32_t px, int32_t py, int32_t r) {
    const int64_t reach = std::llabs(static_cast<int64_t>(r) + 8);
    if (!filing.current || filing.filed != GoldInUse) FileGold();
    // A match lies less than `reach` away on each axis: these squares hold every one.
    const int64_t left = (static_cast<int64_t>(px) - reach + 1) >> kSquareShift;
    const int64_t right = (static_cast<int64_t>(px) + reach - 1) >> kSquareShift;
    const int64_t top = (static_cast<int64_t>(py) - reach + 1) >> kSquareShift;
    const int64_t bottom = (static_cast<int64_t>(py) + reach - 1) >> kSquareShift;
    if (reach == 0 || (right - left + 1) * (bottom - top + 1) > 16) {
        // A long reach: the plain scan.
        for (int32_t i = 0; i < GoldInUse; ++i)
            if (Within(Gold[i], px, py, reach)) return i;
        return -1;
    }
    int32_t best = LowestIn(kOutside, px, py, reach, MAX_GOLD);
    for (int64_t sy = std::max<int64_t>(top, 0); sy <= std::min<int64_t>(bottom, kSquares - 1); ++sy)
        for (int64_t sx = std::max<int64_t>(left, 0); sx <= std::min<int64_t>(right, kSquares - 1); ++sx)
            best = LowestIn(static_cast<int32_t>(sy * kSquares + sx), px, py, reach, best);
    return best < MAX_GOLD ? best : -1;
}

void DrawGold() {
    for (int32_t i = 0; i < GoldInUse; ++i) {
        const GoldPiece& g = Gold[i];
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
