// Fairness checks on the cell graph: unreachable coins, places with no way back, ammunition.
#include "fairness.h"

#include <cstdio>

#include "game/enemies.h"
#include "game/level.h"
#include "game/pickups.h"
#include "game/state.h"

namespace route {

namespace {

std::string CellText(int cell) {
    char b[32];
    // The cell index splits into its column (the remainder) and its row (the quotient) by
    // MAP_CELLS.
    std::snprintf(b, sizeof b, "(%d, %d)", cell % MAP_CELLS, cell / MAP_CELLS);
    return b;
}

}  // namespace

void CheckFairness(const Graph& g, FairnessReport& r) {
    // The report is reset, so a report that is reused carries nothing over from an earlier island.
    r = FairnessReport();
    const Layout& l = WorldLayout();
    const std::vector<bool> reach = Reachable(g, g.start);

    // Coins: taken on some way between two reachable places.
    std::vector<bool> takeable(static_cast<size_t>(l.gold), false);
    // A gold record is takeable when any edge leaving a reachable node picks it up; the end of
    // such an edge is reachable too.
    for (const Edge& e : g.edges)
        if (reach[static_cast<size_t>(e.from)])
            for (const auto& p : e.pickups) takeable[static_cast<size_t>(p.first)] = true;
    int coins = 0;
    for (int i = 0; i < l.gold; ++i) {
        // Each ammunition record adds 10 shots; 20 more are added after the loops.
        if (l.goldKinds[static_cast<size_t>(i)] == GOLD_AMMO) r.shotsAvailable += 10;
        if (l.goldKinds[static_cast<size_t>(i)] != GOLD_COIN) continue;
        ++coins;
        if (takeable[static_cast<size_t>(i)]) continue;
        ++r.unreachableCoins;
        // The gold position is in pixels; shifting by 4 gives its 16-pixel cell.
        r.lines.push_back("  coin at cell " + CellText((Gold[i].y >> 4) * MAP_CELLS + (Gold[i].x >> 4)) +
                          " cannot be reached without the moving blocks");
    }

    // Traps: reachable places from which the start cannot be reached again.
    std::vector<int32_t> back;
    // back[v] is the least number of ticks from v to the start, or kUnknown when no chain of edges
    // leads there.
    DistanceToNode(g, g.start, back);
    int reachable = 0;
    for (size_t v = 0; v < g.nodes.size(); ++v) {
        if (!reach[v]) continue;
        ++reachable;
        if (back[v] < kUnknown) continue;
        ++r.traps;
        // Every trap is counted, but only the first 20 get a line of their own.
        if (r.traps <= 20)
            r.lines.push_back(std::string("  no way back to the start from the ") +
                              (g.nodes[v].climbing ? "ladder" : "place") + " at cell " + CellText(g.nodes[v].cell));
    }

    r.shotsAvailable += 20;
    for (int i = 0; i < l.enemies; ++i) r.enemyHitPoints += Enemies[i].hitPoints;

    char b[200];
    std::snprintf(b, sizeof b, "fairness: %d of %d coins reachable, %d places reachable, %d with no way back; "
                  "%d shots for %d enemy hit points",
                  coins - r.unreachableCoins, coins, reachable, r.traps, r.shotsAvailable, r.enemyHitPoints);
    // The summary goes first, ahead of the coin and trap lines.
    r.lines.insert(r.lines.begin(), b);
    // The shot and hit-point totals are reported but do not affect fair.
    r.fair = r.unreachableCoins == 0 && r.traps == 0;
}

}  // namespace route
