// Fairness of an island from its cell graph: every coin reachable, a way back to the start from
// every place the hero can reach, and enough ammunition for the enemies.
#pragma once

#include <string>
#include <vector>

#include "graph.h"

namespace route {

struct FairnessReport {
    bool fair = true;
    int unreachableCoins = 0;
    int traps = 0;  // places reachable from the start with no way back to it
    int shotsAvailable = 0, enemyHitPoints = 0;
    std::vector<std::string> lines;
};

void CheckFairness(const Graph& g, FairnessReport& report);

}  // namespace route
