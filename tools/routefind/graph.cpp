// The cell graph: built by playing the hero alone from every place found, then searched backwards
// for the ticks to any pick-up or place.
#include "graph.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>

#include "game/blocks.h"
#include "game/enemies.h"
#include "game/level.h"
#include "game/pickups.h"
#include "game/probe.h"
#include "game/state.h"

namespace route {

namespace {

// Used as the starting horizontal speed of the ways that begin at a run.
constexpr float kTopSpeed = 2.85f;
constexpr int32_t kMaxEdgeTicks = 420;  // a fall from the top of the map to the bottom, and more

// Bit 14 separates a climbing node from a standing one in the same cell; nodeOf holds 2 << 14
// slots for these keys.
int NodeKey(int cell, bool climbing) { return cell | (climbing ? 1 << 14 : 0); }

// This is the standing state that AtRest sets up: groundTicks at 4, no vertical speed, not
// climbing.
bool Grounded(const Hero& h) { return h.groundTicks == 4 && h.vy == 0.0f && !(h.controls & HERO_CLIMBING); }

}  // namespace

int NodeCell(const Hero& h, bool& climbing) {
    climbing = (h.controls & HERO_CLIMBING) != 0;
    // Airborne heroes have no node, so a way only ends where the hero stands or climbs.
    if (!climbing && !Grounded(h)) return -1;
    const int x = static_cast<int>(h.x);
    // The point one pixel above the feet (eight when climbing) picks the cell. For example,
    // standing at x 40, y 64 gives y 63, which is row 3, column 2.
    const int y = static_cast<int>(h.y) - (climbing ? 8 : 1);
    if (x < 0 || y < 0 || x >= WORLD_SIZE || y >= WORLD_SIZE) return -1;
    return (y >> 4) * MAP_CELLS + (x >> 4);
}

int BodyCell(const Hero& h) {
    // Unlike NodeCell, this uses the point eight pixels above the feet in every state, so it also
    // gives a cell in mid-air.
    const int x = static_cast<int>(h.x), y = static_cast<int>(h.y) - 8;
    if (x < 0 || y < 0 || x >= WORLD_SIZE || y >= WORLD_SIZE) return -1;
    return (y >> 4) * MAP_CELLS + (x >> 4);
}

namespace {

Hero AtRest(Hero h) {
    h.vx = 0.0f;
    h.vy = 0.0f;
    // Only the climbing bit of the controls survives, and jumpTicks 7 with groundTicks 4 is the
    // state MeasureRoute treats as able to jump.
    h.controls &= HERO_CLIMBING;
    h.jumpTicks = 7;
    if (!(h.controls & HERO_CLIMBING)) h.groundTicks = 4;
    return h;
}

struct Builder {
    Graph& g;
    Snapshot base;
    std::vector<int> nodeOf;  // by node key
    std::queue<int> todo;
    std::vector<int32_t> lastSeen;  // per gold record: the edge run that took it

    // The blocks as the ways are played: all taken out, or one block held still at one place of
    // its track (-1: none).
    int block = -1;
    int blockX = 0, blockY = 0;
    // Must be filled for every block before PlaceBlocks runs, because its loop bound is this size.
    std::vector<uint8_t> dirs;  // each block's own direction

    explicit Builder(Graph& graph) : g(graph), nodeOf(2 << 14, -1) {}

    void PlaceBlocks() {
        // Every block is switched off first, so at most the one chosen block is in the world.
        for (size_t i = 0; i < dirs.size(); ++i) Blocks[i].active = 0;
        if (block < 0) return;
        MovingBlock& b = Blocks[block];
        b.active = 1;
        b.x = blockX;
        b.y = blockY;
        b.dir = static_cast<uint8_t>(dirs[static_cast<size_t>(block)] | 8);  // no motion entry: still
    }

    int NodeFor(const Hero& h) {
        bool climbing = false;
        const int cell = NodeCell(h, climbing);
        if (cell < 0) return -1;
        const int key = NodeKey(cell, climbing);
        // A cell and state seen before returns the same node; a new one stores the hero at rest
        // and is queued for expansion.
        if (nodeOf[static_cast<size_t>(key)] >= 0) return nodeOf[static_cast<size_t>(key)];
        Node n;
        n.cell = static_cast<uint16_t>(cell);
        n.climbing = climbing;
        n.hero = AtRest(h);
        g.nodes.push_back(n);
        const int index = static_cast<int>(g.nodes.size()) - 1;
        nodeOf[static_cast<size_t>(key)] = index;
        todo.push(index);
        return index;
    }

    // Plays one way out of node `from`: keys(t) for each tick; the way ends on the first tick from
    // `minTicks` on where the hero stands or climbs somewhere else than where it began.
    void Try(int from, float startVx, const std::function<uint8_t(int)>& keys, int minTicks) {
        // Each way starts from the same base world, so earlier ways leave no trace on it.
        Restore(base);
        PlaceBlocks();
        Heroes[0] = g.nodes[static_cast<size_t>(from)].hero;
        Heroes[0].vx = startVx;
        const int fromKey = NodeKey(g.nodes[static_cast<size_t>(from)].cell, g.nodes[static_cast<size_t>(from)].climbing);
        Edge e{};
        e.from = from;
        e.firstStep = static_cast<uint32_t>(g.steps.size());
        int lastCell = -1;
        int32_t gold = GoldCollected, shots = ShotsLeft, lives = LivesLeft;
        float lastX = Heroes[0].x, lastY = Heroes[0].y;
        int still = 0;
        for (int t = 0; t < kMaxEdgeTicks; ++t) {
            Tick(keys(t));
            ++g.ticksPlayed;
            const Hero& h = Heroes[0];
            const int mid = BodyCell(h);
            if (mid >= 0 && mid != lastCell) {
                // A step is written each time the body enters another cell, with the tick counted
                // from the start of this way.
                g.steps.push_back({static_cast<uint16_t>(mid), t + 1});
                lastCell = mid;
            }
            // The gold records are scanned only when a counter changes; a record freed now that
            // was not free in the layout is a pick-up of this way, kept with its first tick.
            if (GoldCollected != gold || ShotsLeft != shots || LivesLeft != lives) {
                gold = GoldCollected, shots = ShotsLeft, lives = LivesLeft;
                const Layout& l = WorldLayout();
                for (int i = 0; i < l.gold; ++i) {
                    if (Gold[i].kind != GOLD_FREE || l.goldKinds[static_cast<size_t>(i)] == GOLD_FREE) continue;
                    bool known = false;
                    for (const auto& p : e.pickups) known |= p.first == i;
                    if (!known) e.pickups.push_back({i, t + 1});
                }
            }
            still = (h.x == lastX && h.y == lastY) ? still + 1 : 0;
            lastX = h.x, lastY = h.y;
            // After six ticks without moving, the way ends with no edge: cost stays 0.
            if (still >= 6) break;  // against a wall or at a ladder's end
            // Before minTicks the way goes on even if the hero already stands somewhere new, so a
            // jump is not cut off while still on its own floor.
            if (t + 1 < minTicks) continue;
            bool climbing = false;
            const int cell = NodeCell(h, climbing);
            if (cell < 0) continue;
            if (NodeKey(cell, climbing) == fromKey) continue;
            e.to = NodeFor(h);
            e.cost = t + 1;
            break;
        }
        if (e.cost == 0) {
            // With no landing, the steps written by this way are dropped; they are always the last
            // ones in g.steps.
            g.steps.resize(e.firstStep);
            return;
        }
        e.stepCount = static_cast<uint16_t>(g.steps.size() - e.firstStep);
        // A second way to the same place counts only when it is quicker or takes other pick-ups.
        for (int k : g.nodes[static_cast<size_t>(from)].out) {
            Edge& old = g.edges[static_cast<size_t>(k)];
            // Only ways without pick-ups are merged; a way that takes anything is always kept as
            // an edge of its own.
            if (old.to == e.to && old.pickups.empty() && e.pickups.empty()) {
                if (e.cost < old.cost) {
                    old.cost = e.cost;
                    // The quicker way takes over the old edge, which now points at the new steps.
                    old.firstStep = e.firstStep;
                    old.stepCount = e.stepCount;
                } else {
                    g.steps.resize(e.firstStep);
                }
                return;
            }
        }
        g.edges.push_back(e);
        const int index = static_cast<int>(g.edges.size()) - 1;
        g.nodes[static_cast<size_t>(from)].out.push_back(index);
        g.nodes[static_cast<size_t>(e.to)].in.push_back(index);
    }

    // All the ways out of a node; with `few`, a smaller set (for the places of blocks).
    void Expand(int n, bool few) {
        const bool climbing = g.nodes[static_cast<size_t>(n)].climbing;
        // Ticks the direction is held during a jump; 0 is a jump straight up and 1000 holds it for
        // the whole way.
        static const std::vector<int> kAllHolds = {0, 3, 6, 10, 15, 22, 1000}, kFewHolds = {0, 6, 15, 1000};
        const std::vector<int>& kHolds = few ? kFewHolds : kAllHolds;
        for (uint8_t dir : {KEY_LEFT, KEY_RIGHT}) {
            const float run = dir == KEY_LEFT ? -kTopSpeed : kTopSpeed;
            // Running and stepping off, from rest and at full speed, with and without up held.
            for (uint8_t extra : {uint8_t{0}, uint8_t{KEY_UP}}) {
                Try(n, 0.0f, [=](int) { return static_cast<uint8_t>(dir | extra); }, 1);
                // The running start is tried only from standing; on a ladder only the start from
                // rest is played.
                if (!climbing) Try(n, run, [=](int) { return static_cast<uint8_t>(dir | extra); }, 1);
            }
            for (int hold : kHolds) {
                for (uint8_t extra : {uint8_t{0}, uint8_t{KEY_UP}}) {
                    // Up is added only to the straight-up jump and the jump held all the way.
                    if (extra && hold != 0 && hold != 1000) continue;
                    const auto keys = [=](int t) {
                        uint8_t k = extra;
                        if (t < JumpHoldTicks) k |= KEY_JUMP;
                        if (t < hold) k |= dir;
                        return k;
                    };
                    Try(n, 0.0f, keys, 2);
                    // A running start with no direction held (hold 0) is skipped.
                    if (!climbing && hold > 0) Try(n, run, keys, 2);
                }
            }
        }
        for (uint8_t extra : {uint8_t{0}, uint8_t{KEY_UP}})
            Try(n, 0.0f, [=](int t) { return static_cast<uint8_t>((t < JumpHoldTicks ? KEY_JUMP : 0) | extra); }, 2);
        // Up alone: climbing a ladder from where the hero stands or clings.
        Try(n, 0.0f, [](int) { return uint8_t{KEY_UP}; }, 1);
        if (!climbing) return;
        Try(n, 0.0f, [](int) { return uint8_t{KEY_DOWN}; }, 1);
        // Sidling along the ladder first: in a shaft as narrow as the hero, only the middle of
        // the ladder climbs past the walls.
        for (uint8_t dir : {KEY_LEFT, KEY_RIGHT})
            for (int sidle : {2, 4, 7, 10, 14})
                for (uint8_t climb : {KEY_UP, KEY_DOWN})
                    Try(n, 0.0f, [=](int t) { return t < sidle ? dir : climb; }, 1);
    }
};

}  // namespace


namespace {

}  // namespace


std::vector<Track> Tracks() {
    // The blocks' own steering, played on a copy of their table.
    MovingBlock saved[MAX_BLOCKS];
    // The table is copied so the steering played below can be undone at the end.
    std::memcpy(saved, Blocks, sizeof saved);
    const int count = WorldLayout().blocks;
    std::vector<Track> tracks(static_cast<size_t>(count));
    std::vector<int32_t> cycle(static_cast<size_t>(count)), minX(tracks.size()), maxX(tracks.size()),
        minY(tracks.size()), maxY(tracks.size());
    int32_t longest = 0;
    for (int i = 0; i < count; ++i) {
        const MovingBlock& b = Blocks[i];
        // A block without a period gets kTrackStep * kMaxTrackPlaces ticks; one with a period is
        // followed for twice that period.
        cycle[static_cast<size_t>(i)] = b.period > 0 ? 2 * b.period : kTrackStep * kMaxTrackPlaces;
        // The sampling step is at least kTrackStep and is stretched for long cycles so that the
        // places stay near kMaxTrackPlaces.
        tracks[static_cast<size_t>(i)].step = std::max(kTrackStep, cycle[static_cast<size_t>(i)] / kMaxTrackPlaces);
        minX[static_cast<size_t>(i)] = maxX[static_cast<size_t>(i)] = b.x;
        minY[static_cast<size_t>(i)] = maxY[static_cast<size_t>(i)] = b.y;
        longest = std::max(longest, cycle[static_cast<size_t>(i)]);
    }
    for (int32_t tick = 0; tick < longest; ++tick) {
        for (int i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(i);
            // A block whose cycle is over is no longer sampled but keeps moving with the others
            // until the longest cycle ends.
            if (tick >= cycle[k]) continue;
            if (tick % tracks[k].step == 0) tracks[k].places.push_back({Blocks[i].x, Blocks[i].y});
            minX[k] = std::min(minX[k], Blocks[i].x), maxX[k] = std::max(maxX[k], Blocks[i].x);
            minY[k] = std::min(minY[k], Blocks[i].y), maxY[k] = std::max(maxY[k], Blocks[i].y);
        }
        SteerBlocks();
        MoveBlocks();
    }
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(i);
        tracks[k].left = minX[k] - kNearBlock;
        tracks[k].top = minY[k] - kNearBlock;
        // The box covers every sampled position plus the block's size and a kNearBlock margin on
        // each side.
        tracks[k].right = maxX[k] + CELL_SIZE * saved[i].width + kNearBlock;
        tracks[k].bottom = maxY[k] + CELL_SIZE * saved[i].height + kNearBlock;
    }
    std::memcpy(Blocks, saved, sizeof saved);
    return tracks;
}

void BuildGraph(Graph& g) {
    g = Graph();
    Snapshot world;
    Save(world);
    const Layout& l = WorldLayout();
    std::vector<uint8_t> hitPoints(static_cast<size_t>(l.enemies));
    // Enemies get 0 hit points so the hero plays alone; the values are given back at the end.
    for (int i = 0; i < l.enemies; ++i) {
        hitPoints[static_cast<size_t>(i)] = Enemies[i].hitPoints;
        Enemies[i].hitPoints = 0;
    }
    g.tracks = Tracks();
    const std::vector<Track>& tracks = g.tracks;
    Builder b(g);
    for (int i = 0; i < l.blocks; ++i) b.dirs.push_back(Blocks[i].dir);

    // The base is saved with the enemies already taken out, before PlaceBlocks changes any block.
    Save(b.base);
    b.PlaceBlocks();
    // The hero settles where the island puts it.
    for (int t = 0; t < kMaxEdgeTicks; ++t) {
        bool climbing = false;
        // At least one tick is played, then the loop stops at the first tick the hero stands or
        // climbs.
        if (t > 0 && NodeCell(Heroes[0], climbing) >= 0) break;
        Tick(0);
    }
    // When the hero never settles this is -1, and the while loop below never expands a node.
    g.start = b.NodeFor(Heroes[0]);
    // The hero standing on every block at every place of its track, wherever it can stand there.
    for (size_t i = 0; i < tracks.size(); ++i) {
        for (const auto& [x, y] : tracks[i].places) {
            for (int32_t j = 0; j < Blocks[i].width; ++j) {
                b.block = static_cast<int>(i);
                b.blockX = x;
                b.blockY = y;
                Restore(b.base);
                b.PlaceBlocks();
                Hero h = Heroes[0];
                // The hero is put on the middle of each cell of the block's top.
                h.x = static_cast<float>(x + CELL_SIZE * j + CELL_SIZE / 2);
                h.y = static_cast<float>(y);
                Heroes[0] = AtRest(h);
                // Only where the hero's body is clear: a block's track may run through rock.
                bool clear = true;
                for (const auto& [dx, dy] : {std::pair{-6.0f, -10.0f}, {6.0f, -10.0f}, {-6.0f, -6.0f}, {6.0f, -6.0f},
                                             {-4.0f, -16.0f}, {4.0f, -16.0f}})
                    clear = clear && ProbeSolidAt(h.x + dx, h.y + dy) == 0;
                if (!clear) continue;
                Tick(0);
                bool climbing = false;
                // Only standing nodes are made here; each new one is queued and expanded below.
                if (NodeCell(Heroes[0], climbing) >= 0 && !climbing) b.NodeFor(Heroes[0]);
            }
        }
    }
    while (g.start >= 0 && !b.todo.empty()) {
        const int n = b.todo.front();
        b.todo.pop();
        // Every node is first expanded with no block in the world.
        b.block = -1;
        b.Expand(n, false);
        // Near a block's track, the ways with the block held still at each of its places near by.
        const Hero& h = g.nodes[static_cast<size_t>(n)].hero;
        for (size_t i = 0; i < tracks.size(); ++i) {
            const Track& t = tracks[i];
            if (!t.Near(h.x, h.y)) continue;
            for (const auto& [x, y] : t.places) {
                // The track's box passed; this finer box keeps only the places of the block near
                // this node.
                if (h.x < x - kNearBlock || h.x > x + CELL_SIZE * Blocks[i].width + kNearBlock ||
                    h.y < y - kNearBlock || h.y > y + CELL_SIZE * Blocks[i].height + kNearBlock)
                    continue;
                b.block = static_cast<int>(i);
                b.blockX = x;
                b.blockY = y;
                b.Expand(n, true);
            }
        }
    }
    // Riding: from the places on a block's top at one place of its track to those at the next.
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Track& t = tracks[i];
        const int32_t width = CELL_SIZE * Blocks[i].width;
        const auto onTop = [&](size_t k) {
            std::vector<int> found;
            const auto [x, y] = t.places[k % t.places.size()];
            // The hero stands on the block in the row of the pixel just above its top; columns run
            // from four pixels left of it to three past its right edge.
            const int row = (y - 1) >> 4;
            if (row < 0 || row >= MAP_CELLS) return found;
            for (int col = std::max(0, (x - 4) >> 4); col <= std::min(MAP_CELLS - 1, (x + width + 3) >> 4); ++col) {
                const int n = b.nodeOf[static_cast<size_t>(NodeKey(row * MAP_CELLS + col, false))];
                if (n >= 0) found.push_back(n);
            }
            return found;
        };
        for (size_t k = 0; k < t.places.size(); ++k) {
            // k + 1 wraps to the first place, so the last place leads back to the first; a track
            // with no places gives no edges.
            const std::vector<int> from = onTop(k), to = onTop(k + 1);
            for (int a : from) {
                for (int c : to) {
                    if (a == c) continue;
                    Edge e{};
                    e.from = a;
                    e.to = c;
                    // A riding edge costs one sampling step and has no steps or pick-ups of its
                    // own.
                    e.cost = t.step;
                    e.firstStep = static_cast<uint32_t>(g.steps.size());
                    g.edges.push_back(e);
                    g.nodes[static_cast<size_t>(a)].out.push_back(static_cast<int>(g.edges.size()) - 1);
                    g.nodes[static_cast<size_t>(c)].in.push_back(static_cast<int>(g.edges.size()) - 1);
                }
            }
        }
    }

    Restore(world);
    // After the world is restored, every block is switched on again and every enemy gets its hit
    // points back.
    for (int i = 0; i < l.blocks; ++i) Blocks[i].active = 1;
    for (int i = 0; i < l.enemies; ++i) Enemies[i].hitPoints = hitPoints[static_cast<size_t>(i)];
}

namespace {

void Backwards(const Graph& g, std::vector<int32_t>& dist) {
    using Item = std::pair<int32_t, int>;
    // Least cost first, walking edges from their end to their start; every entry already below
    // kUnknown is a seed.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (size_t i = 0; i < dist.size(); ++i)
        if (dist[i] < kUnknown) open.push({dist[i], static_cast<int>(i)});
    while (!open.empty()) {
        const auto [d, n] = open.top();
        open.pop();
        // Stale entries, pushed before a lower distance was found, are skipped.
        if (d != dist[static_cast<size_t>(n)]) continue;
        for (int k : g.nodes[static_cast<size_t>(n)].in) {
            const Edge& e = g.edges[static_cast<size_t>(k)];
            const int32_t nd = d + e.cost;
            if (nd < dist[static_cast<size_t>(e.from)]) {
                dist[static_cast<size_t>(e.from)] = nd;
                open.push({nd, e.from});
            }
        }
    }
}

}  // namespace

void DistanceToPickup(const Graph& g, int target, std::vector<int32_t>& dist) {
    dist.assign(g.nodes.size(), kUnknown);
    for (const Edge& e : g.edges)
        for (const auto& p : e.pickups)
            if (p.first == target && p.second < dist[static_cast<size_t>(e.from)]) dist[static_cast<size_t>(e.from)] = p.second;
    Backwards(g, dist);
}

void DistanceToNode(const Graph& g, int target, std::vector<int32_t>& dist) {
    dist.assign(g.nodes.size(), kUnknown);
    // A negative target leaves every distance at kUnknown.
    if (target >= 0) dist[static_cast<size_t>(target)] = 0;
    Backwards(g, dist);
}

void CellField(const Graph& g, const std::vector<int32_t>& dist, int target, std::vector<int32_t>& field) {
    field.assign(MAP_CELLS * MAP_CELLS, kUnknown);
    for (size_t i = 0; i < g.nodes.size(); ++i) {
        // A node's cell gets the node's distance; the steps below then fill the cells passed on
        // the way.
        int32_t& f = field[g.nodes[i].cell];
        if (dist[i] < f) f = dist[i];
    }
    for (const Edge& e : g.edges) {
        int32_t takenAt = -1;
        for (const auto& p : e.pickups)
            if (p.first == target) takenAt = p.second;
        const int32_t after = dist[static_cast<size_t>(e.to)];
        // Edges that neither take the target nor end at a node with a known distance add nothing.
        if (takenAt < 0 && after >= kUnknown) continue;
        for (uint32_t s = e.firstStep; s < e.firstStep + e.stepCount; ++s) {
            const Step& st = g.steps[s];
            int32_t v = kUnknown;
            if (takenAt >= st.tick) v = takenAt - st.tick;
            else if (after < kUnknown) v = e.cost - st.tick + after;
            int32_t& f = field[st.cell];
            if (v < f) f = v;
        }
    }
}

std::vector<bool> Reachable(const Graph& g, int from) {
    std::vector<bool> seen(g.nodes.size(), false);
    if (from < 0) return seen;
    // Depth-first along the outgoing edges; a negative start gives all false.
    std::vector<int> stack{from};
    seen[static_cast<size_t>(from)] = true;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        for (int k : g.nodes[static_cast<size_t>(n)].out) {
            const int to = g.edges[static_cast<size_t>(k)].to;
            if (!seen[static_cast<size_t>(to)]) {
                seen[static_cast<size_t>(to)] = true;
                stack.push_back(to);
            }
        }
    }
    return seen;
}

}  // namespace route
