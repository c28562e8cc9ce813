// The route search: coins ordered on the cell graph, then each taken by a best-first search over
// short held-key moves played through the whole world, and a safe wait for the island's end.
#include "search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <utility>

#include "game/blocks.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/pickups.h"
#include "game/state.h"

namespace route {

namespace {

// A move: the keys of its first tick, the keys of the rest, and its length.
struct Macro {
    uint8_t first, rest, length;
};

enum MacroId : uint8_t {
    M_RIGHT, M_LEFT, M_IDLE, M_WAIT, M_RIGHT_SHORT, M_LEFT_SHORT,
    M_JUMP_RIGHT, M_JUMP_LEFT, M_JUMP, M_UP, M_UP_RIGHT, M_UP_LEFT, M_DOWN,
    M_FIRE, M_FIRE_LEFT, M_FIRE_RIGHT, M_COUNT
};
Macro kMacros[M_COUNT] = {
    {KEY_RIGHT, KEY_RIGHT, 5}, {KEY_LEFT, KEY_LEFT, 5}, {0, 0, 5}, {0, 0, 15},
    {KEY_RIGHT, 0, 2}, {KEY_LEFT, 0, 2},
    {KEY_JUMP | KEY_RIGHT, KEY_RIGHT, 5}, {KEY_JUMP | KEY_LEFT, KEY_LEFT, 5}, {KEY_JUMP, 0, 5},
    {KEY_UP, KEY_UP, 5}, {KEY_UP | KEY_RIGHT, KEY_UP | KEY_RIGHT, 5}, {KEY_UP | KEY_LEFT, KEY_UP | KEY_LEFT, 5},
    {KEY_DOWN, KEY_DOWN, 5},
    {KEY_FIRE, 0, 3}, {KEY_FIRE | KEY_LEFT, 0, 3}, {KEY_FIRE | KEY_RIGHT, 0, 3},
};

// With a held jump (modern play's feel) a jump move holds the key to the jump's full height.
void HoldJumps() {
    if (JumpHoldTicks <= 1) return;
    for (MacroId id : {M_JUMP_RIGHT, M_JUMP_LEFT, M_JUMP}) {
        kMacros[id].rest |= KEY_JUMP;
        kMacros[id].length = static_cast<uint8_t>(JumpHoldTicks);
    }
}

bool LadderAtBody(const Hero& h) {
    const int x = static_cast<int>(h.x), y = static_cast<int>(h.y - 8.0f);
    if (x < 0 || y < 0) return false;
    return IsLadderCell(CellAtPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
}

// An enemy the hero could shoot from here: on its line, within reach, on the side given (-1 left,
// 1 right, 0 either).
bool EnemyInLine(const Hero& h, int side) {
    const Layout& l = WorldLayout();
    for (int i = 0; i < l.enemies; ++i) {
        const Enemy& e = Enemies[i];
        if (e.hitPoints == 0) continue;
        const float dx = e.x - h.x, dy = e.y - (h.y - 8.0f);
        if (std::fabs(dy) > 24.0f || std::fabs(dx) > 240.0f) continue;
        if (side == 0 || (side < 0) == (dx < 0)) return true;
    }
    return false;
}

bool Allowed(MacroId m, const Hero& h) {
    const bool climbing = (h.controls & HERO_CLIMBING) != 0;
    const bool canJump = climbing || (h.groundTicks != 0 && h.jumpTicks == 7);
    switch (m) {
        case M_JUMP_RIGHT: case M_JUMP_LEFT: case M_JUMP: return canJump;
        case M_UP: case M_UP_RIGHT: case M_UP_LEFT: return climbing || LadderAtBody(h);
        case M_DOWN: return climbing;
        case M_WAIT: return !climbing && h.groundTicks != 0;
        case M_FIRE: return ShotsLeft > 0 && EnemyInLine(h, (h.facingRight & 1) ? 1 : -1);
        // Turning to shoot works only on the ground.
        case M_FIRE_LEFT: return ShotsLeft > 0 && h.groundTicks != 0 && (h.facingRight & 1) && EnemyInLine(h, -1);
        case M_FIRE_RIGHT: return ShotsLeft > 0 && h.groundTicks != 0 && !(h.facingRight & 1) && EnemyInLine(h, 1);
        default: return true;
    }
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

constexpr int32_t kNear = 8 * CELL_SIZE;
// Waits tried before a leg that failed: steps up to the round trip of the island's longest ride.
constexpr int32_t kWaitStep = 40;
constexpr int64_t kWaitTries = 20000;
const std::vector<Track>* gTracks = nullptr;

uint64_t StateKey() {
    const Hero& h = Heroes[0];
    const Layout& l = WorldLayout();
    // Time matters where something moves near the hero: waiting for a block or for an enemy to
    // pass leads to new states there, told apart more coarsely so that they stay few.
    uint64_t moving = 0;
    bool timed = false;
    const int32_t hx = static_cast<int32_t>(h.x), hy = static_cast<int32_t>(h.y);
    for (int i = 0; i < l.blocks; ++i) {
        const MovingBlock& b = Blocks[i];
        if (!(*gTracks)[static_cast<size_t>(i)].Near(h.x, h.y)) continue;
        moving = Mix(moving, static_cast<uint64_t>((b.x >> 3) * 4096 + (b.y >> 3)));
        timed = true;
    }
    uint64_t hp = 0;
    for (int i = 0; i < l.enemies; ++i) {
        const Enemy& e = Enemies[i];
        hp = hp * 31 + e.hitPoints;
        if (e.hitPoints == 0) continue;
        const int32_t ex = static_cast<int32_t>(e.x), ey = static_cast<int32_t>(e.y);
        if (std::abs(ex - hx) >= kNear || std::abs(ey - hy) >= kNear) continue;
        moving = Mix(moving, static_cast<uint64_t>((ex >> 3) * 4096 + (ey >> 3)));
        timed = true;
    }
    const int shift = timed ? 3 : 1;
    const float speedScale = timed ? 1.0f : 2.0f;
    uint64_t k = moving;
    k = Mix(k, static_cast<uint64_t>(hx >> shift));
    k = Mix(k, static_cast<uint64_t>(hy >> shift));
    k = Mix(k, static_cast<uint64_t>(std::lround(h.vx * speedScale) + 64));
    k = Mix(k, static_cast<uint64_t>(std::lround(h.vy * speedScale * 0.5f) + 64));
    k = Mix(k, h.controls & HERO_CLIMBING);
    k = Mix(k, h.jumpTicks);
    k = Mix(k, h.groundTicks != 0);
    k = Mix(k, static_cast<uint64_t>(GoldCollected));
    k = Mix(k, static_cast<uint64_t>(ShotsLeft));
    return Mix(k, hp);
}

struct Open {
    double f;
    int32_t g;
    int parent;  // expanded record it grows from
    uint8_t macro;
    bool operator<(const Open& o) const { return f > o.f || (f == o.f && g < o.g); }
};

// A search keeps the world of an expanded state only when it has a move waiting in the open list
// and lies kKeepEvery moves below its nearest kept ancestor; the others are played again from
// that ancestor when needed, which costs far less than the memory of keeping them all (about a
// kilobyte each). A state with no move waiting is never needed again.
constexpr uint8_t kKeepEvery = 2;

struct Expanded {
    int parent;
    uint8_t macro;
    uint8_t ticks;      // of the macro actually played (a goal can cut it short)
    uint8_t sinceKept;  // moves since the nearest ancestor whose world is kept (0: its own)
    int32_t kept;       // its kept world in the StateStore, or -1
};

// Kept worlds packed end to end in large chunks: no allocation or header per world.
class StateStore {
public:
    int32_t Add(const Snapshot& s) {
        const size_t n = s.bytes.size();
        if (chunks_.empty() || used_ + n > kChunk) {
            chunks_.emplace_back(new uint8_t[std::max(kChunk, n)]);
            used_ = 0;
        }
        uint8_t* at = chunks_.back().get() + used_;
        std::memcpy(at, s.bytes.data(), n);
        used_ += n;
        at_.push_back(at);
        return static_cast<int32_t>(at_.size() - 1);
    }
    const uint8_t* At(int32_t i) const { return at_[static_cast<size_t>(i)]; }

private:
    static constexpr size_t kChunk = size_t{4} << 20;
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    size_t used_ = 0;
    std::vector<const uint8_t*> at_;
};

// How often each state key was met: open addressing over a power-of-two table, a count of 0
// marks a free slot (a key met is counted at once).
class SeenCounts {
public:
    uint8_t& operator[](uint64_t key) {
        if (2 * (size_ + 1) > keys_.size()) Grow();
        const size_t mask = keys_.size() - 1;
        for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
            if (counts_[i] == 0) {
                keys_[i] = key;
                ++size_;
                return counts_[i];
            }
            if (keys_[i] == key) return counts_[i];
        }
    }

private:
    static size_t Slot(uint64_t key, size_t mask) {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    void Grow() {
        std::vector<uint64_t> keys(std::max<size_t>(1024, 2 * keys_.size()));
        std::vector<uint8_t> counts(keys.size(), 0);
        const size_t mask = keys.size() - 1;
        for (size_t j = 0; j < keys_.size(); ++j) {
            if (counts_[j] == 0) continue;
            size_t i = Slot(keys_[j], mask);
            while (counts[i] != 0) i = (i + 1) & mask;
            keys[i] = keys_[j];
            counts[i] = counts_[j];
        }
        keys_.swap(keys);
        counts_.swap(counts);
    }
    std::vector<uint64_t> keys_;
    std::vector<uint8_t> counts_;
    size_t size_ = 0;
};

// Plays a macro; stops early at the goal. Returns the ticks played, or -1 on a hit.
int Play(uint8_t macro, const std::function<bool()>& goal, int64_t& simulated) {
    const Macro& m = kMacros[macro];
    for (int t = 0; t < m.length; ++t) {
        ++simulated;
        if (Tick(t == 0 ? m.first : m.rest) != TICK_OK) return -1;
        if (goal()) return t + 1;
    }
    return m.length;
}

struct LegSearch {
    LegSearch(const SearchOptions& o, std::function<bool()> g, std::function<double()> h)
        : options(o), goal(std::move(g)), costToGo(std::move(h)) {}

    const SearchOptions& options;
    std::function<bool()> goal;
    std::function<double()> costToGo;
    int64_t expansions = 0;
    int64_t simulated = 0;
    double bestH = 1e30;
    float bestX = 0, bestY = 0;
    std::vector<uint8_t> bestWay;  // on failure: the keys to the expanded state nearest the goal

    // Searches from the world's present state; on success the world is at the goal and the keys
    // of the way are appended.
    bool Run(std::vector<uint8_t>& keys) {
        std::vector<Expanded> done;
        std::priority_queue<Open> open;
        SeenCounts seen;
        StateStore store;
        Snapshot start;
        Save(start);
        if (goal()) return true;
        done.push_back({-1, 0, 0, 0, store.Add(start)});
        int goalRecord = -1;
        double nearest = 1e30;
        int nearestRecord = 0;
        Snapshot current = start;  // the world of the record being grown
        std::vector<uint8_t> replay;
        // Puts the world of a record back: its own kept world, or its nearest kept ancestor's
        // with the moves since played again (each whole: only a goal cuts a move short, and a
        // goal's world is always kept).
        const auto bring = [&](int record) {
            replay.clear();
            size_t r = static_cast<size_t>(record);
            for (; done[r].kept < 0; r = static_cast<size_t>(done[r].parent)) replay.push_back(done[r].macro);
            Restore(store.At(done[r].kept));
            for (size_t i = replay.size(); i-- > 0;) {
                const Macro& m = kMacros[replay[i]];
                for (int t = 0; t < m.length; ++t) Tick(t == 0 ? m.first : m.rest);
            }
        };
        // The world is `current` on entry: the moves allowed there are told first, and the world
        // is put back only between the moves played.
        const auto grow = [&](int from) {
            uint32_t allowed = 0;
            for (uint8_t m = 0; m < M_COUNT; ++m)
                if (Allowed(static_cast<MacroId>(m), Heroes[0])) allowed |= 1u << m;
            bool untouched = true;
            for (uint8_t m = 0; m < M_COUNT; ++m) {
                if (((allowed >> m) & 1) == 0) continue;
                if (!untouched) Restore(current);
                untouched = false;
                const int played = Play(m, goal, simulated);
                if (played < 0) continue;
                if (played < kMacros[m].length || goal()) {
                    Save(current);
                    done.push_back({from, m, static_cast<uint8_t>(played), 0, store.Add(current)});
                    goalRecord = static_cast<int>(done.size()) - 1;
                    return;
                }
                uint8_t& visits = seen[StateKey()];
                if (visits >= 2) continue;
                ++visits;
                const double h = costToGo();
                if (h < bestH) {
                    bestH = h;
                    bestX = Heroes[0].x;
                    bestY = Heroes[0].y;
                }
                open.push({static_cast<double>(TicksPlayed()) + options.greed * h, TicksPlayed(), from, m});
            }
        };
        grow(0);
        while (goalRecord < 0 && !open.empty() && expansions < options.expansionsPerLeg) {
            const Open o = open.top();
            open.pop();
            ++expansions;
            bring(o.parent);
            if (Play(o.macro, goal, simulated) != kMacros[o.macro].length) continue;
            Save(current);
            const double h = costToGo();
            if (h < nearest) nearest = h, nearestRecord = static_cast<int>(done.size());
            done.push_back({o.parent, o.macro, kMacros[o.macro].length,
                            static_cast<uint8_t>(done[static_cast<size_t>(o.parent)].sinceKept + 1), -1});
            const size_t record = done.size() - 1, waiting = open.size();
            grow(static_cast<int>(record));
            // grow leaves `current` as it was unless it found the goal.
            if (goalRecord < 0 && open.size() > waiting && done[record].sinceKept >= kKeepEvery)
                done[record].sinceKept = 0, done[record].kept = store.Add(current);
        }
        const auto wayTo = [&done](int record) {
            std::vector<uint8_t> way;
            for (int r = record; r > 0; r = done[static_cast<size_t>(r)].parent) {
                const Expanded& e = done[static_cast<size_t>(r)];
                const Macro& m = kMacros[e.macro];
                for (int t = e.ticks - 1; t >= 0; --t) way.push_back(t == 0 ? m.first : m.rest);
            }
            return std::vector<uint8_t>(way.rbegin(), way.rend());
        };
        if (goalRecord < 0) {
            bestWay = wayTo(nearestRecord);
            Restore(start);
            return false;
        }
        const std::vector<uint8_t> way = wayTo(goalRecord);
        keys.insert(keys.end(), way.begin(), way.end());
        bring(goalRecord);
        return true;
    }
};

// No enemy close enough to touch the hero before it can move away: a leg ends only in such a
// place, so that the next one does not start in a corner with no way out.
bool Safe() {
    const Hero& h = Heroes[0];
    if (h.graceTicks > 60) return true;
    // In the air the hero is bound to where it lands: a leg ends only on the ground or a ladder.
    if (!(h.controls & HERO_CLIMBING) && h.groundTicks == 0) return false;
    const Layout& l = WorldLayout();
    for (int i = 0; i < l.enemies; ++i) {
        const Enemy& e = Enemies[i];
        if (e.hitPoints != 0 && std::fabs(e.x - h.x) < 48.0f && std::fabs(e.y - h.y) < 48.0f) return false;
    }
    return true;
}


// The order of the coins: nearest first from the start, then moves of short runs of coins to
// better places while the total shrinks.
std::vector<int> OrderCoins(const std::vector<int32_t>& fromStart, const std::vector<std::vector<int32_t>>& m) {
    const size_t n = fromStart.size();
    std::vector<int> order;
    std::vector<bool> used(n, false);
    int at = -1;
    for (size_t k = 0; k < n; ++k) {
        int best = -1;
        int32_t bestD = 0;
        for (size_t j = 0; j < n; ++j) {
            if (used[j]) continue;
            const int32_t d = at < 0 ? fromStart[j] : m[static_cast<size_t>(at)][j];
            if (best < 0 || d < bestD) best = static_cast<int>(j), bestD = d;
        }
        used[static_cast<size_t>(best)] = true;
        order.push_back(best);
        at = best;
    }
    const auto total = [&](const std::vector<int>& o) {
        int64_t s = 0;
        for (size_t i = 0; i < o.size(); ++i)
            s += i == 0 ? fromStart[static_cast<size_t>(o[0])] : m[static_cast<size_t>(o[i - 1])][static_cast<size_t>(o[i])];
        return s;
    };
    int64_t best = total(order);
    for (bool better = true; better;) {
        better = false;
        for (size_t len = 1; len <= 3; ++len) {
            for (size_t i = 0; i + len <= order.size(); ++i) {
                for (size_t j = 0; j + len <= order.size(); ++j) {
                    if (j == i) continue;
                    std::vector<int> o = order;
                    std::vector<int> run(o.begin() + static_cast<long>(i), o.begin() + static_cast<long>(i + len));
                    o.erase(o.begin() + static_cast<long>(i), o.begin() + static_cast<long>(i + len));
                    o.insert(o.begin() + static_cast<long>(std::min(j, o.size())), run.begin(), run.end());
                    const int64_t t = total(o);
                    if (t < best) {
                        best = t;
                        order = o;
                        better = true;
                    }
                }
            }
        }
    }
    return order;
}

}  // namespace

void FindRoute(const Graph& g, const SearchOptions& options, RouteResult& result) {
    result = RouteResult();
    HoldJumps();
    gTracks = &g.tracks;
    const Layout& l = WorldLayout();
    std::vector<int> coins;
    for (int i = 0; i < l.gold; ++i)
        if (l.goldKinds[static_cast<size_t>(i)] == GOLD_COIN) coins.push_back(i);

    // Ticks between coins by the graph: from the place each coin is taken soonest.
    const size_t n = coins.size();
    std::vector<std::vector<int32_t>> dist(n);
    std::vector<int> placeOf(n, g.start);
    for (size_t i = 0; i < n; ++i) {
        DistanceToPickup(g, coins[i], dist[i]);
        int32_t best = kUnknown;
        for (size_t v = 0; v < g.nodes.size(); ++v)
            if (dist[i][v] < best) best = dist[i][v], placeOf[i] = static_cast<int>(v);
    }
    std::vector<int32_t> fromStart(n);
    std::vector<std::vector<int32_t>> m(n, std::vector<int32_t>(n));
    for (size_t j = 0; j < n; ++j) {
        fromStart[j] = g.start >= 0 ? dist[j][static_cast<size_t>(g.start)] : kUnknown;
        for (size_t i = 0; i < n; ++i) m[i][j] = dist[j][static_cast<size_t>(placeOf[i])];
    }
    std::vector<int> order = OrderCoins(fromStart, m);
    int32_t longestTrip = 0;  // ticks of the island's longest block round trip
    for (const Track& t : g.tracks)
        longestTrip = std::max(longestTrip, static_cast<int32_t>(t.places.size()) * t.step);

    std::vector<int32_t> field;
    std::vector<bool> taken(n, false);
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t ci = static_cast<size_t>(order[k]);
        if (Gold[coins[ci]].kind == GOLD_FREE) continue;
        // The coin planned next; if the search cannot reach it, the same after staying put for a
        // while first (a block with a long round trip is met at the right time far more cheaply
        // so than by a search that tells every place apart by where the block is), then with the
        // ticks spent weighed as much as the way left (patient), then the next few in the plan.
        struct Attempt {
            size_t alt;
            double greed;
            int64_t budget;
            int32_t wait;  // ticks stood still before the search
        };
        std::vector<Attempt> attempts = {{k, options.greed, options.expansionsPerLeg, 0}};
        for (int32_t wait = kWaitStep; wait < longestTrip; wait += kWaitStep)
            attempts.push_back({k, options.greed, options.expansionsPerLeg / 4, wait});
        attempts.push_back({k, 1.0, 2 * options.expansionsPerLeg, 0});
        for (size_t alt = k + 1; alt < order.size() && alt < k + 4; ++alt)
            attempts.push_back({alt, options.greed, options.expansionsPerLeg, 0});
        bool reached = false;
        for (const Attempt& a : attempts) {
            const size_t alt = a.alt;
            const size_t ai = static_cast<size_t>(order[alt]);
            const int target = coins[ai];
            if (Gold[target].kind == GOLD_FREE) continue;
            CellField(g, dist[ai], target, field);
            const float tx = static_cast<float>(Gold[target].x), ty = static_cast<float>(Gold[target].y);
            SearchOptions legOptions = options;
            legOptions.greed = a.greed;
            legOptions.expansionsPerLeg = a.budget;
            LegSearch leg{legOptions, [target] { return Gold[target].kind == GOLD_FREE && Safe(); },
                          [&field, tx, ty] {
                              const int c = BodyCell(Heroes[0]);
                              const int32_t v = c < 0 ? kUnknown : field[static_cast<size_t>(c)];
                              if (v < kUnknown) return static_cast<double>(v);
                              const Hero& h = Heroes[0];
                              return 2000.0 + std::hypot(h.x - tx, h.y - 8.0f - ty) / 2.0;
                          }};
            const int32_t before = TicksPlayed();
            Snapshot beforeWait;
            std::vector<uint8_t> way;
            if (a.wait > 0) {
                // Stay about here for the wait, dodging or shooting what comes: a search of its
                // own, as the wait for the island's end.
                Save(beforeWait);
                const int32_t end = TicksPlayed() + a.wait;
                const float x0 = Heroes[0].x, y0 = Heroes[0].y;
                SearchOptions waitOptions = options;
                waitOptions.expansionsPerLeg = kWaitTries;
                LegSearch wait{waitOptions, [end] { return TicksPlayed() >= end && Safe(); },
                               [end, x0, y0] {
                                   const Hero& h = Heroes[0];
                                   return std::max(0, end - TicksPlayed()) * 4.0 +
                                          std::hypot(h.x - x0, h.y - y0) / 2.0;
                               }};
                const bool waited = wait.Run(way);
                result.ticksSimulated += wait.simulated;
                if (!waited) continue;
            }
            reached = leg.Run(way);
            if (reached) result.keys.insert(result.keys.end(), way.begin(), way.end());
            else if (a.wait > 0) Restore(beforeWait);
            result.ticksSimulated += leg.simulated;
            if (options.verbose)
                std::fprintf(stderr, "  coin %d at (%d,%d): %s in %lld tries (greed %.1f, wait %d), tick %d (+%d)\n",
                             target, Gold[target].x >> 4, Gold[target].y >> 4, reached ? "taken" : "not reached",
                             static_cast<long long>(leg.expansions), a.greed, a.wait, TicksPlayed(),
                             TicksPlayed() - before);
            if (reached) {
                result.legs.push_back({target, TicksPlayed(), leg.expansions});
                if (alt != k) std::swap(order[k], order[alt]), --k;
                break;
            }
            if (alt == k && result.problem.empty()) {
                result.nearestWay = leg.bestWay;
                char why[200];
                std::snprintf(why, sizeof why,
                              "coin at cell (%d, %d) not reached from the hero at (%.0f, %.0f) (closest: %.0f, %.0f)",
                              Gold[target].x >> 4, Gold[target].y >> 4, Heroes[0].x, Heroes[0].y, leg.bestX, leg.bestY);
                result.problem = why;
            }
        }
        if (!reached) return;
        result.problem.clear();
    }
    if (!AllCoinsTaken()) {
        result.problem = "coins left that the plan did not hold";
        return;
    }
    result.lastCoinTick = TicksPlayed() - 1;

    // Live through the banner and the fade-out.
    const int32_t end = TicksPlayed() + options.tailTicks;
    LegSearch tail{options, [end] { return TicksPlayed() >= end; },
                   [end] { return static_cast<double>(end - TicksPlayed()) * 4.0; }};
    if (!tail.Run(result.keys)) {
        result.problem = "no safe place to wait for the island's end after the last coin";
        return;
    }
    result.ticksSimulated += tail.simulated;
    result.solved = true;
}

}  // namespace route
