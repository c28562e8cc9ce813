// Difficulty figures: the island's contents, the route against the timer, and each jump tried a
// tick or two early and late to see whether it still lands in the same place.
#include "difficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/enemies.h"
#include "game/hero.h"
#include "game/island.h"
#include "game/level.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/state.h"
#include "graph.h"

namespace route {

namespace {

constexpr int32_t kLandingWindow = 240;  // ticks a jump may take to land

// The row where the hero next stands or hangs after tick `from` of the keys (-1 after a hit or
// never): a jump pressed a little early or late that lands a cell further on is no different, one
// that falls short of its ledge is.
int Landing(const std::vector<uint8_t>& keys, size_t from) {
    for (size_t t = from; t < keys.size() && t < from + kLandingWindow; ++t) {
        if (Tick(keys[t]) != TICK_OK) return -1;
        bool climbing = false;
        const int cell = NodeCell(Heroes[0], climbing);
        if (t > from + 2 && cell >= 0) return cell / MAP_CELLS | (climbing ? 1 << 14 : 0);
    }
    return -1;
}

}  // namespace

void MeasureRoute(const Snapshot& start, const std::vector<uint8_t>& keys, Difficulty& d) {
    Restore(start);
    const Layout& l = WorldLayout();
    for (int i = 0; i < l.gold; ++i) {
        d.coins += l.goldKinds[static_cast<size_t>(i)] == GOLD_COIN;
        d.ammo += l.goldKinds[static_cast<size_t>(i)] == GOLD_AMMO;
        d.lives += l.goldKinds[static_cast<size_t>(i)] == GOLD_LIFE;
    }
    for (int i = 0; i < l.enemies; ++i)
        if (Enemies[i].hitPoints != 0) ++d.enemies[Enemies[i].type];
    d.blocks = l.blocks;
    int minC = MAP_CELLS, maxC = -1, minR = MAP_CELLS, maxR = -1;
    for (int r = 0; r < MAP_CELLS; ++r)
        for (int c = 0; c < MAP_CELLS; ++c)
            if (GetCell(static_cast<uint16_t>(c), static_cast<uint16_t>(r)) != 0)
                minC = std::min(minC, c), maxC = std::max(maxC, c), minR = std::min(minR, r), maxR = std::max(maxR, r);
    d.width = maxC >= minC ? maxC - minC + 1 : 0;
    d.height = maxR >= minR ? maxR - minR + 1 : 0;

    // The route once through, keeping the world before every jump.
    std::vector<std::pair<size_t, Snapshot>> jumps;
    int alive = 0;
    for (int i = 0; i < l.enemies; ++i) alive += Enemies[i].hitPoints != 0;
    Snapshot recent[3];  // the world before each of the last three ticks
    for (size_t t = 0; t < keys.size(); ++t) {
        Save(recent[t % 3]);
        const bool press = (keys[t] & KEY_JUMP) && (t == 0 || !(keys[t - 1] & KEY_JUMP));
        const Hero& h = Heroes[0];
        const bool canJump = (h.controls & HERO_CLIMBING) || (h.groundTicks != 0 && h.jumpTicks == 7);
        if (press && canJump && t >= 2) jumps.push_back({t - 2, recent[(t - 2) % 3]});
        const float x = h.x, y = h.y;
        const int shots = ShotsLeft;
        Tick(keys[t]);
        d.travelled += static_cast<int64_t>(std::fabs(Heroes[0].x - x) + std::fabs(Heroes[0].y - y));
        if (ShotsLeft < shots) d.shotsFired += shots - ShotsLeft;
        if (d.routeTicks == 0 && AllCoinsTaken()) {
            d.routeTicks = TicksPlayed();
            d.timeLeft = TimeLeft;
        }
    }
    int left = 0;
    for (int i = 0; i < l.enemies; ++i) left += Enemies[i].hitPoints != 0;
    d.enemiesShot = alive - left;

    // Each jump pressed up to two ticks early or late (the state two ticks before the press is
    // kept, so every shift starts from the same place).
    d.jumps = static_cast<int>(jumps.size());
    for (const auto& [from, state] : jumps) {
        const size_t press = from + 2;
        Restore(state);
        const int landing = Landing(keys, from);
        int margin = 3;
        for (int shift : {1, 2}) {
            for (int sign : {-1, 1}) {
                std::vector<uint8_t> moved(keys.begin() + static_cast<long>(from),
                                           keys.begin() + static_cast<long>(std::min(keys.size(), from + kLandingWindow)));
                const size_t at = press - from;
                const long to = static_cast<long>(at) + sign * shift;
                if (to < 0 || static_cast<size_t>(to) >= moved.size()) continue;
                moved[at] &= static_cast<uint8_t>(~KEY_JUMP);
                moved[static_cast<size_t>(to)] |= KEY_JUMP;
                Restore(state);
                if (Landing(moved, 0) != landing) margin = std::min(margin, shift);
            }
        }
        if (margin == 1) ++d.tight;
        if (margin == 2) ++d.narrow;
    }
    Restore(start);
}

std::string DifficultyHeader() {
    return "| island | coins | ammo / lives | enemies F W B s c b | blocks | size (cells) | route ticks | timer left "
           "| travelled (px) | jumps (tight / narrow) | shots (enemies shot) | solve time |\n"
           "|---|---|---|---|---|---|---|---|---|---|---|---|";
}

std::string DifficultyRow(int island, const Difficulty& d, double solveSeconds) {
    char b[400];
    std::snprintf(b, sizeof b, "| %d | %d | %d / %d | %d %d %d %d %d %d | %d | %d x %d | %d | %.1f %% | %lld | %d (%d / %d) | %d (%d) | %.1f s |",
                  island, d.coins, d.ammo, d.lives, d.enemies[0], d.enemies[1], d.enemies[2], d.enemies[3],
                  d.enemies[4], d.enemies[5], d.blocks, d.width, d.height, d.routeTicks,
                  100.0 * d.timeLeft / ISLAND_TIME, static_cast<long long>(d.travelled), d.jumps, d.tight, d.narrow,
                  d.shotsFired, d.enemiesShot, solveSeconds);
    return b;
}

}  // namespace route
