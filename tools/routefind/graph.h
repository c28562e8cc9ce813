// The cell graph: the places the hero can stand or hang on a ladder, and the runs, jumps, falls
// and climbs between them, each found by playing the hero alone with the game's own physics.
#pragma once

#include <cstdint>
#include <vector>

#include "game/blocks.h"
#include "game/hero.h"
#include "sim.h"

namespace route {

constexpr int32_t kUnknown = 1 << 28;  // no known way

struct Edge {
    int from, to;
    int32_t cost;                  // ticks
    uint32_t firstStep;            // index of its first entry in Graph::steps
    uint16_t stepCount;
    std::vector<std::pair<int, int32_t>> pickups;  // gold record taken and the tick it is taken
};

// A cell the hero's body passed through while an edge was played, and on which tick.
struct Step {
    uint16_t cell;  // row * 128 + column of the hero's middle
    int32_t tick;
};

struct Node {
    uint16_t cell;     // row * 128 + column of the hero's body
    bool climbing;
    Hero hero;         // the hero at rest there, as first found
    std::vector<int> out;  // edge indices
    std::vector<int> in;
};

constexpr int kTrackStep = 16;    // ticks between the places of a block's track that are tried
constexpr int kMaxTrackPlaces = 64;
constexpr int kNearBlock = 6 * 16;  // places this near a track are tried with the block

struct Track {
    std::vector<std::pair<int32_t, int32_t>> places;  // top-left corners, `step` ticks apart
    int32_t step = kTrackStep;
    int32_t left, top, right, bottom;  // the box the block sweeps, widened by kNearBlock
    bool Near(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where each block of the world will be, by its own steering (blocks move whatever the hero does).
std::vector<Track> Tracks();

struct Graph {
    std::vector<Track> tracks;  // by block
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    std::vector<Step> steps;
    int start = -1;
    int64_t ticksPlayed = 0;  // by the building
};

// Plays the hero alone (enemies taken out, blocks held still) from the world's current state.
// The world is left as it was found.
void BuildGraph(Graph& g);

// Ticks from each node to taking the gold record `target`, by the graph (kUnknown if no way).
void DistanceToPickup(const Graph& g, int target, std::vector<int32_t>& nodeDist);
// Ticks from each node to reaching node `target`.
void DistanceToNode(const Graph& g, int target, std::vector<int32_t>& nodeDist);
// A cost-to-go for every map cell from the node distances: what the rest of the best known edge
// through the cell needs (kUnknown for cells no edge passes). With target >= 0, edges that take
// that gold record count only up to the taking.
void CellField(const Graph& g, const std::vector<int32_t>& nodeDist, int target, std::vector<int32_t>& field);
// Nodes reachable from node `from` by the graph's edges.
std::vector<bool> Reachable(const Graph& g, int from);

// The cell of a node where the hero stands or hangs on a ladder, or -1 when it does neither.
int NodeCell(const Hero& h, bool& climbing);
// The cell of the middle of the hero's body, or -1 outside the map.
int BodyCell(const Hero& h);

}  // namespace route
