// The route search: an order of the coins from the cell graph, then, coin by coin, a best-first
// search over held keys with the whole world simulated, enemies and blocks included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph.h"

namespace route {

struct SearchOptions {
    int64_t expansionsPerLeg = 1000000;  // search states tried for one coin before giving up on it
    double greed = 2.0;                // weight of the cost-to-go against the ticks spent
    int32_t tailTicks = 300;           // ticks to live through after the last coin
    bool verbose = false;
};

struct Leg {
    int target;          // gold record aimed at
    int32_t endTick;     // tick after which it was taken
    int64_t expansions;
};

struct RouteResult {
    bool solved = false;
    std::string problem;           // where and why the search gave up
    std::vector<uint8_t> keys;     // per tick from the island's first playing tick
    std::vector<uint8_t> nearestWay;  // unsolved: from the keys' end to the nearest the search came
    std::vector<Leg> legs;
    int64_t ticksSimulated = 0;
    int32_t lastCoinTick = -1;     // tick on which the last coin was taken
    int shotsFired = 0, enemiesShot = 0;
};

// The world must be at the island's start (StartWorld); it is left at the route's end.
void FindRoute(const Graph& g, const SearchOptions& options, RouteResult& result);

}  // namespace route
