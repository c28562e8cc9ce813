// The reach check: the game's hero tries a fixed set of moves from every place it can get to.
#include "reach.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "game/blocks.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/island.h"
#include "game/level.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/shots.h"
#include "game/state.h"

namespace levels {
namespace {

constexpr int kWorlds = 5;          // block positions tried: 0/4 to 4/4 of the travel
constexpr int kNearBlock = 8 * CELL_SIZE;  // places this close to a block path try every position
constexpr int kTimeout = 420;       // ticks: longer than a fall through the whole world

struct Path {
    int index;
    int32_t x0, y0, x1, y1;  // start and far end of the block's travel
};

struct Spot {
    float x, y;
    bool climbing;
    int world;  // -1 on the map; else the block position it stands on
};

// The hero at rest at a place, standing or hanging on a ladder, ready to jump.
void PlaceHero(float x, float y, bool climbing) {
    Hero& h = Heroes[0];
    h.x = x, h.y = y, h.vx = 0.0f, h.vy = 0.0f;
    h.facingRight = 1;
    h.walkPhase = 0.0f;
    h.frame = climbing ? 3 : 0;
    h.active = 1;
    h.jumpTicks = 7;
    h.groundTicks = climbing ? 0 : 4;
    h.graceTicks = 0;
    h.controls = climbing ? uint32_t{HERO_CLIMBING} : 0u;
}

void Tick(uint32_t now) {
    StepHeroControls(Heroes[0], now);
    UpdateHeroes();
    ++FrameCounter;
}

bool OnGround(const Hero& h) { return h.groundTicks == 4 && h.vy == 0.0f; }

// Air steering after a jump or a fall: keep the direction, let go at the top of the jump, or
// hold up as well to catch ladders.
enum class Air { Hold, ReleaseAtTop, HoldUp, Reverse };

class Explorer {
public:
    Explorer() {
        for (int i = 0; i < MAX_BLOCKS; ++i) {
            const MovingBlock& b = Blocks[i];
            if (b.active == 0 || b.dir > 7) continue;
            const int32_t reach = b.speed * b.period;
            paths_.push_back({i, b.x, b.y, b.x + BlockDirections[b.dir][0] * reach,
                              b.y + BlockDirections[b.dir][1] * reach});
        }
    }

    ReachResult Run();

private:
    void SetWorld(int w) {
        for (const Path& p : paths_) {
            MovingBlock& b = Blocks[p.index];
            b.x = p.x0 + (p.x1 - p.x0) * (w < 0 ? 0 : w) / (kWorlds - 1);
            b.y = p.y0 + (p.y1 - p.y0) * (w < 0 ? 0 : w) / (kWorlds - 1);
            b.dx = b.dy = 0;
        }
    }
    static void Start(const Spot& p) { PlaceHero(p.x, p.y, p.climbing); }
    static bool MapSolid(float x, float y) {
        const auto px = static_cast<uint16_t>(static_cast<int32_t>(x));
        const auto py = static_cast<uint16_t>(static_cast<int32_t>(y));
        return AttributeSolidAt(CellAttribute(CellAtPixel(px, py)), px % CELL_SIZE, py % CELL_SIZE);
    }
    bool NearBlocks(const Spot& p) const {
        for (const Path& b : paths_) {
            const MovingBlock& m = Blocks[b.index];
            const int32_t left = std::min(b.x0, b.x1) - kNearBlock, right = std::max(b.x0, b.x1) + m.width * 16 + kNearBlock;
            const int32_t top = std::min(b.y0, b.y1) - kNearBlock, bottom = std::max(b.y0, b.y1) + m.height * 16 + kNearBlock;
            if (p.x >= left && p.x <= right && p.y >= top && p.y <= bottom) return true;
        }
        return false;
    }
    // The hero as it is now, as a place (standing or hanging), in world w.
    Spot Here(int w) const {
        const Hero& h = Heroes[0];
        const bool climbing = (h.controls & HERO_CLIMBING) != 0;
        const bool onMap = climbing || MapSolid(h.x - 4.0f, h.y) || MapSolid(h.x + 4.0f, h.y);
        return {h.x, h.y, climbing, onMap ? -1 : w};
    }
    int Add(const Spot& p, int from);
    void Simulate(int from, const Spot& p, int w, uint32_t run, int runTicks, bool jump, Air air,
                  bool releaseAirborne);
    void Climb(int from, const Spot& p, uint32_t dir);
    void Centre(int from, const Spot& p);
    void Ride(int from, const Spot& p);

    std::vector<Path> paths_;
    std::vector<Spot> places_;
    std::vector<std::vector<int>> edges_;
    std::unordered_map<uint64_t, int> index_;
    std::deque<int> queue_;
};

int Explorer::Add(const Spot& p, int from) {
    if (p.x < 0.0f || p.y < 0.0f || p.x >= WORLD_SIZE || p.y > WORLD_SIZE) return -1;  // out of the world
    // Standing places an 8-pixel step apart; on ladders finer across (to tell a hero that fits
    // through a hole from one that does not) and coarser up and down.
    const auto x = static_cast<uint64_t>(static_cast<int32_t>(p.x) >> (p.climbing ? 1 : 3)) & 0xFFF;
    const auto y = static_cast<uint64_t>(static_cast<int32_t>(p.y) >> (p.climbing ? 2 : 0)) & 0xFFF;
    const uint64_t key = x | y << 12 | uint64_t{p.climbing} << 24 | static_cast<uint64_t>(p.world + 1) << 25;
    auto it = index_.find(key);
    int id;
    if (it == index_.end()) {
        id = static_cast<int>(places_.size());
        index_.emplace(key, id);
        places_.push_back(p);
        edges_.emplace_back();
        queue_.push_back(id);
    } else {
        id = it->second;
    }
    if (from >= 0) edges_[static_cast<size_t>(from)].push_back(id);
    return id;
}

// One move from a place: run-up (run held for runTicks), an optional jump, then steering in the
// air until the hero stands, hangs on a ladder, or time runs out.
void Explorer::Simulate(int from, const Spot& p, int w, uint32_t run, int runTicks, bool jump, Air air,
                        bool releaseAirborne) {
    SetWorld(w);
    Start(p);
    const Hero& h = Heroes[0];
    bool airborne = false, jumped = false;
    float lastX = h.x;
    int still = 0;
    for (int t = 0; t < kTimeout; ++t) {
        uint32_t now = 0;
        if (!jumped && t < runTicks) {
            now = run;
        } else if (jump && !jumped) {
            now = run | HERO_JUMP;
            jumped = true;
        } else if (airborne) {
            const bool falling = h.vy >= 0.0f;
            switch (air) {
                case Air::Hold: now = releaseAirborne ? 0 : run; break;
                case Air::ReleaseAtTop: now = falling ? 0 : run; break;
                case Air::HoldUp: now = run | HERO_UP; break;
                case Air::Reverse:
                    now = !falling ? run : run == HERO_LEFT ? uint32_t{HERO_RIGHT} : run == HERO_RIGHT ? uint32_t{HERO_LEFT} : 0u;
                    break;
            }
        } else {
            now = jump ? 0 : run;  // a plain run goes on until it has gone a little way
        }
        Tick(now);
        if (h.controls & HERO_CLIMBING) {
            Add(Here(w), from);
            return;
        }
        const bool onGround = OnGround(h);
        if (!onGround) {
            airborne = true;
            continue;
        }
        if (airborne || (!jump && std::fabs(h.x - p.x) >= 8.0f)) {
            Add(Here(w), from);
            return;
        }
        still = std::fabs(h.x - lastX) < 0.01f ? still + 1 : 0;
        lastX = h.x;
        if (still > 6 && (!jump || jumped)) return;  // against a wall
    }
}

// On a ladder: climb a cell's height up or down, or step off to one side.
void Explorer::Climb(int from, const Spot& p, uint32_t dir) {
    SetWorld(p.world);
    Start(p);
    const Hero& h = Heroes[0];
    bool airborne = false;
    for (int t = 0; t < kTimeout; ++t) {
        Tick(airborne ? 0 : dir);
        if (h.controls & HERO_CLIMBING) {
            if (std::fabs(h.y - p.y) >= 16.0f || std::fabs(h.x - p.x) >= 16.0f) {
                Add(Here(-1), from);
                return;
            }
            if (t > 20 && std::fabs(h.y - p.y) < 0.5f && std::fabs(h.x - p.x) < 0.5f) return;  // blocked
            if (t > 40) {
                Add(Here(-1), from);
                return;
            }
            continue;
        }
        const bool onGround = OnGround(h);
        if (onGround) {
            Add(Here(0), from);
            return;
        }
        airborne = true;
    }
}

// On a ladder: sidle to the middle of the ladder's cell, as a player does to climb through a hole.
void Explorer::Centre(int from, const Spot& p) {
    const float middle = static_cast<float>((static_cast<int32_t>(p.x) & ~15) + 8);
    const int steps = static_cast<int>(std::fabs(middle - p.x));
    if (steps == 0) return;
    SetWorld(p.world);
    Start(p);
    for (int t = 0; t < steps; ++t) Tick(middle < p.x ? HERO_LEFT : HERO_RIGHT);
    if (Heroes[0].controls & HERO_CLIMBING) Add(Here(-1), from);
}

// A hero standing on a block rides it to every other position of its travel where its body
// is clear of the map (a real ride would have been pushed off by a wall on the way).
void Explorer::Ride(int from, const Spot& p) {
    SetWorld(p.world);
    for (const Path& b : paths_) {
        const MovingBlock& m = Blocks[b.index];
        const int32_t rx = static_cast<int32_t>(p.x) - m.x, ry = static_cast<int32_t>(p.y) - m.y;
        if (rx < -4 || ry < 0 || rx >= m.width * 16 + 4 || ry >= m.height * 16) continue;
        for (int w = 0; w < kWorlds; ++w) {
            if (w == p.world) continue;
            const float x = p.x + static_cast<float>((b.x1 - b.x0) * (w - p.world) / (kWorlds - 1));
            const float y = p.y + static_cast<float>((b.y1 - b.y0) * (w - p.world) / (kWorlds - 1));
            bool clear = true;
            for (const float dx : {-6.0f, 6.0f})
                for (const float dy : {-10.0f, -6.0f}) clear = clear && !MapSolid(x + dx, y + dy);
            for (const float dx : {-4.0f, 4.0f}) clear = clear && !MapSolid(x + dx, y - 16.0f);
            if (clear) Add({x, y, false, w}, from);
        }
        return;
    }
}

ReachResult Explorer::Run() {
    ReachResult result;
    if (Heroes[0].active == 0) return result;
    // The start: the hero as spawned, left alone until it stands.
    SetWorld(0);
    Spot start = {Heroes[0].x, Heroes[0].y, false, -1};
    Start(start);
    for (int t = 0; t < kTimeout && !OnGround(Heroes[0]); ++t) Tick(0);
    if (Add(Here(0), -1) != 0) return result;

    const uint32_t sides[2] = {HERO_LEFT, HERO_RIGHT};
    while (!queue_.empty()) {
        const int id = queue_.front();
        queue_.pop_front();
        const Spot p = places_[static_cast<size_t>(id)];
        if (p.climbing) {
            for (uint32_t dir : {uint32_t{HERO_UP}, uint32_t{HERO_DOWN}, uint32_t{HERO_LEFT}, uint32_t{HERO_RIGHT}}) Climb(id, p, dir);
            Centre(id, p);
            for (uint32_t run : {uint32_t{0}, uint32_t{HERO_LEFT}, uint32_t{HERO_RIGHT}})
                for (Air air : {Air::Hold, Air::ReleaseAtTop}) Simulate(id, p, -1, run, 0, true, air, false);
            continue;
        }
        if (p.world >= 0) Ride(id, p);
        const int firstWorld = p.world >= 0 ? p.world : 0;
        const int lastWorld = p.world >= 0 ? p.world : NearBlocks(p) ? kWorlds - 1 : 0;
        for (int w = firstWorld; w <= lastWorld; ++w) {
            if (w != firstWorld) {
                // The blocks elsewhere on their travel: only the jumps that could meet them.
                for (uint32_t run : sides)
                    for (int runTicks : {0, 25})
                        for (Air air : {Air::Hold, Air::HoldUp}) Simulate(id, p, w, run, runTicks, true, air, false);
                Simulate(id, p, w, 0, 0, true, Air::Hold, false);
                continue;
            }
            Simulate(id, p, w, HERO_UP, 1, false, Air::HoldUp, false);  // onto a ladder here
            for (uint32_t run : sides) {
                Simulate(id, p, w, run, 0, false, Air::Hold, false);
                Simulate(id, p, w, run, 0, false, Air::Hold, true);
                Simulate(id, p, w, run | HERO_UP, 0, false, Air::HoldUp, false);
                for (int runTicks : {0, 10, 25})
                    for (Air air : {Air::Hold, Air::ReleaseAtTop, Air::HoldUp, Air::Reverse})
                        Simulate(id, p, w, run, runTicks, true, air, false);
            }
            Simulate(id, p, w, 0, 0, true, Air::Hold, false);
            Simulate(id, p, w, 0, 0, true, Air::HoldUp, false);
        }
    }

    // Places with no way back to the start.
    std::vector<std::vector<int>> back(places_.size());
    for (size_t i = 0; i < edges_.size(); ++i)
        for (int to : edges_[i]) back[static_cast<size_t>(to)].push_back(static_cast<int>(i));
    std::vector<bool> returns(places_.size(), false);
    std::deque<int> todo{0};
    returns[0] = true;
    while (!todo.empty()) {
        const int id = todo.front();
        todo.pop_front();
        for (int prev : back[static_cast<size_t>(id)])
            if (!returns[static_cast<size_t>(prev)]) returns[static_cast<size_t>(prev)] = true, todo.push_back(prev);
    }
    for (size_t i = 0; i < places_.size(); ++i)
        if (!returns[i])
            result.traps.push_back({static_cast<int32_t>(places_[i].x), static_cast<int32_t>(places_[i].y)});
    for (int32_t i = 0; i < MAX_GOLD; ++i)
        if (Gold[i].kind != GOLD_FREE) result.missed.push_back(i);
    result.places = static_cast<int32_t>(places_.size());
    for (const Spot& p : places_) result.found.push_back({static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), p.climbing});
    SetWorld(0);
    return result;
}

}  // namespace

void SpawnCells(const std::vector<uint16_t>& cells) {
    BuildTileTables();
    for (size_t i = 0; i < cells.size() && i < static_cast<size_t>(MAP_CELLS * MAP_CELLS); ++i) LevelMap[i] = cells[i];
    ClearHeroes();
    ClearGold();
    ClearEnemies();
    ClearParticles();
    ClearShots();
    FreeBlocks();
    ClearBlocks();
    SpawnObjects();
}

bool MapSolidAt(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= WORLD_SIZE || y >= WORLD_SIZE) return true;
    const uint16_t value = GetCell(static_cast<uint16_t>(x / CELL_SIZE), static_cast<uint16_t>(y / CELL_SIZE));
    return AttributeSolidAt(CellAttribute(value), static_cast<uint32_t>(x % CELL_SIZE),
                            static_cast<uint32_t>(y % CELL_SIZE));
}

FloorSpan FloorAt(int32_t x, int32_t feet) {
    const auto standable = [feet](int32_t px) { return !MapSolidAt(px, feet - 1) && MapSolidAt(px, feet); };
    FloorSpan span{x, x};
    while (span.left > 0 && standable(span.left - 1)) --span.left;
    while (span.right < WORLD_SIZE - 1 && standable(span.right + 1)) ++span.right;
    return span;
}

namespace {

constexpr int32_t kLongestTrip = 8192;  // ticks; no island block travels longer each way

}  // namespace

std::vector<SinkingBlock> SinkingBlocks() {
    MovingBlock saved[MAX_BLOCKS];
    std::memcpy(saved, Blocks, sizeof saved);
    std::vector<SinkingBlock> found;
    std::vector<bool> reported(MAX_BLOCKS, false);
    int32_t longest = 0;
    for (const MovingBlock& b : saved)
        if (b.active != 0 && b.period > 0) longest = std::max(longest, std::min(2 * b.period, 2 * kLongestTrip));
    for (int32_t tick = 0; tick <= longest; ++tick) {
        for (int i = 0; i < MAX_BLOCKS; ++i) {
            const MovingBlock& b = Blocks[i];
            if (b.active == 0 || reported[static_cast<size_t>(i)]) continue;
            const int32_t right = b.x + CELL_SIZE * b.width, bottom = b.y + CELL_SIZE * b.height;
            // A ground pixel (solid, open above) under some part of the block that reaches
            // above it: the block has come down over where a hero would stand.
            for (int32_t x = b.x; x < right && !reported[static_cast<size_t>(i)]; ++x)
                for (int32_t y = b.y + 1; y < bottom; ++y)
                    if (MapSolidAt(x, y) && !MapSolidAt(x, y - 1)) {
                        found.push_back({saved[i].x, saved[i].y, x, y});
                        reported[static_cast<size_t>(i)] = true;
                        break;
                    }
        }
        SteerBlocks();
        MoveBlocks();
    }
    std::memcpy(Blocks, saved, sizeof saved);
    return found;
}

std::vector<std::string> ReachReport(const ReachResult& result, const std::vector<SinkingBlock>& sinking) {
    static const char* const kinds[4] = {"", "coin", "ammunition", "extra life"};
    std::vector<std::string> lines;
    const auto cell = [](int32_t x, int32_t y) {
        return "column " + std::to_string(x / CELL_SIZE) + ", row " + std::to_string(y / CELL_SIZE);
    };
    lines.push_back("  reach      " + std::to_string(result.places) + " places tried; " +
                    (result.missed.empty() ? "every pick-up reached" : std::to_string(result.missed.size()) + " pick-ups missed") +
                    "; " + (result.traps.empty() ? "no place without a way back" : std::to_string(result.traps.size()) + " places without a way back"));
    for (int32_t i : result.missed)
        lines.push_back("    missed " + std::string(kinds[Gold[i].kind & 3]) + " at " + cell(Gold[i].x, Gold[i].y));
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const ReachPlace& t : result.traps) {
        const std::pair<int32_t, int32_t> c{t.x / CELL_SIZE, (t.y - 1) / CELL_SIZE};
        if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
    }
    for (size_t i = 0; i < cells.size() && i < 12; ++i)
        lines.push_back("    stuck at column " + std::to_string(cells[i].first) + ", row " + std::to_string(cells[i].second));
    for (const SinkingBlock& b : sinking)
        lines.push_back("    warning: the block starting at " + cell(b.startX, b.startY) + " comes down into the ground at " +
                        cell(b.x, b.y) + "; a hero standing there is pushed into the rock for good");
    return lines;
}

ReachResult CheckReach() {
    Explorer explorer;
    return explorer.Run();
}

namespace {

// Jumps from rest at the feet's place x with the side held from the press until the hero stands
// again: true when he stands higher than he started.
bool JumpsOut(int32_t x, int32_t floorY, uint32_t side) {
    PlaceHero(static_cast<float>(x), static_cast<float>(floorY), false);
    const Hero& h = Heroes[0];
    bool airborne = false;
    for (int t = 0; t < kTimeout; ++t) {
        Tick(t == 0 ? side | HERO_JUMP : side);
        if (!OnGround(h)) {
            airborne = true;
        } else if (airborne) {
            return h.y < static_cast<float>(floorY);
        }
    }
    return false;
}

}  // namespace

std::vector<PitCheck> CheckPits(const std::vector<CellPlace>& pits) {
    std::vector<PitCheck> out;
    for (const CellPlace& mark : pits) {
        PitCheck pit;
        pit.mark = mark;
        const int32_t x = mark.col * CELL_SIZE + CELL_SIZE / 2;
        int32_t y = mark.row * CELL_SIZE + CELL_SIZE / 2;
        pit.floored = !MapSolidAt(x, y);
        while (y < WORLD_SIZE && !MapSolidAt(x, y)) ++y;
        pit.floored = pit.floored && y < WORLD_SIZE;
        if (pit.floored) {
            pit.floorY = y;
            const FloorSpan floor = FloorAt(x, y);
            pit.left = floor.left, pit.right = floor.right;
            for (int32_t px = pit.left; px <= pit.right; ++px) {
                PlaceHero(static_cast<float>(px), static_cast<float>(y), false);
                if (HeroLeftWallSolid(Heroes[0]) || HeroRightWallSolid(Heroes[0])) continue;  // no room to stand
                ++pit.places;
                if (!JumpsOut(px, y, HERO_LEFT) && !JumpsOut(px, y, HERO_RIGHT)) pit.stuck.push_back(px);
            }
        }
        out.push_back(pit);
    }
    return out;
}

std::vector<std::string> PitReport(const std::vector<PitCheck>& pits) {
    if (pits.empty()) return {};
    int32_t places = 0;
    bool clean = true;
    for (const PitCheck& p : pits) {
        places += p.places;
        clean = clean && p.floored && p.places > 0 && p.stuck.empty();
    }
    return {"  pits       " + std::to_string(pits.size()) + " to learn in, " + std::to_string(places) + " places tried: " +
            (clean ? "one jump leaves each from anywhere on its floor" : "not every one is left by one jump")};
}

std::vector<std::string> PitWarnings(const std::vector<PitCheck>& pits) {
    std::vector<std::string> out;
    for (const PitCheck& p : pits) {
        const std::string name = "the pit marked at column " + std::to_string(p.mark.col) + ", row " + std::to_string(p.mark.row);
        if (!p.floored || p.places == 0) {
            out.push_back(name + " has no floor the hero stands on");
            continue;
        }
        if (p.stuck.empty()) continue;
        out.push_back(name + " holds the hero: no jump leaves it from " + std::to_string(p.stuck.size()) + " of its " +
                      std::to_string(p.places) + " places, the first at x " + std::to_string(p.stuck.front()) +
                      " (column " + std::to_string(p.stuck.front() / CELL_SIZE) + ")");
    }
    return out;
}

}  // namespace levels
