// The creature check: every creature followed through ten minutes of the world without the hero.
#include "roaming.h"

#include <algorithm>
#include <cstdlib>

#include "game/enemies.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/play.h"
#include "reach.h"

namespace levels {
namespace {

// How far a creature may stray from its home's level and ends before it has left: its feet bob
// a pixel into the floor and out each tick, and a walker's middle overhangs an edge by up to 6
// pixels before it drops.
constexpr int32_t kLevelSlack = 4, kEdgeSlack = 8;

// The floor a walking creature drawn at (x, y) stands on once it has dropped, and how far it
// reaches either side; a flyer's home is the open air at its height between walls. Homes are the
// map's fixed ground: a block beside a creature at the start (or under it) moves on.
void FindHome(Roamer& r) {
    const int32_t x = r.startX;
    if (r.type == ENEMY_FLYER) {
        r.homeY = r.startY;
        r.homeLeft = r.homeRight = x;
        while (r.homeLeft > 0 && !MapSolidAt(r.homeLeft - 1, r.homeY)) --r.homeLeft;
        while (r.homeRight < WORLD_SIZE - 1 && !MapSolidAt(r.homeRight + 1, r.homeY)) ++r.homeRight;
        return;
    }
    int32_t y = r.startY;
    while (y < WORLD_SIZE && !MapSolidAt(x, y)) ++y;  // one drawn in the air falls first
    r.homeY = y;
    const FloorSpan floor = FloorAt(x, y);
    r.homeLeft = floor.left, r.homeRight = floor.right;
}

bool AtHome(const Roamer& r, const Enemy& e) {
    const auto x = static_cast<int32_t>(e.x), y = static_cast<int32_t>(e.y);
    return std::abs(y - r.homeY) <= kLevelSlack && x >= r.homeLeft - kEdgeSlack && x <= r.homeRight + kEdgeSlack;
}

// A creature has landed when its feet stay at one height for a few ticks (one falling past a
// wall's edge is lifted by the wall for a tick or two).
constexpr int32_t kLandingTicks = 4;

std::string Place(int32_t x, int32_t feet) {
    return "column " + std::to_string(x / CELL_SIZE) + ", row " + std::to_string((feet - 1) / CELL_SIZE);
}

const char* HomeName(const Roamer& r) { return r.type == ENEMY_FLYER ? "height" : "floor"; }

std::string Duration(int32_t ticks) {
    if (ticks % TICKS_PER_MINUTE != 0) return std::to_string(ticks) + " ticks";
    const int32_t minutes = ticks / TICKS_PER_MINUTE;
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

}  // namespace

std::vector<Roamer> FollowCreatures(const std::vector<CellPlace>& fallers, int32_t ticks) {
    // The hero out of the world and far from every flyer, so none follows his height.
    Hero& hero = Heroes[0];
    hero.active = 0;
    hero.x = hero.y = -100000.0f;

    std::vector<Roamer> roamers;
    // For each creature: its enemy record; the tick it was last seen leaving home, or -1; the
    // ticks its feet have stayed at one height since, and that height.
    std::vector<int32_t> index, away, steady, lastY;
    for (int32_t i = 0; i < EnemiesInUse; ++i) {
        const Enemy& e = Enemies[i];
        if (e.hitPoints == 0) continue;
        Roamer r;
        r.type = e.type;
        r.startX = static_cast<int32_t>(e.x);
        r.startY = static_cast<int32_t>(e.y);
        const CellPlace cell{r.startX / CELL_SIZE, r.startY / CELL_SIZE - 1};
        r.faller = std::find(fallers.begin(), fallers.end(), cell) != fallers.end();
        FindHome(r);
        roamers.push_back(r);
        index.push_back(i);
    }
    away.assign(roamers.size(), -1);
    steady.assign(roamers.size(), 0);
    lastY.assign(roamers.size(), 0);
    for (int32_t tick = 1; tick <= ticks; ++tick) {
        RunPlayingTick(TICK_WORLD);
        for (size_t k = 0; k < roamers.size(); ++k) {
            Roamer& r = roamers[k];
            const Enemy& e = Enemies[index[k]];
            if (r.leftTick >= 0) continue;  // it has landed elsewhere: that is what the report says
            if (away[k] < 0) {
                if (!AtHome(r, e)) away[k] = tick, steady[k] = 0, lastY[k] = static_cast<int32_t>(e.y);
                continue;
            }
            // Away: a fall, a ride on a block, or its feet a few pixels out for a tick. Where it
            // comes to stand decides: home again, or another floor.
            const auto y = static_cast<int32_t>(e.y);
            steady[k] = y == lastY[k] ? steady[k] + 1 : 0;
            lastY[k] = y;
            if (steady[k] < kLandingTicks) continue;
            if (AtHome(r, e)) {
                away[k] = -1;
            } else {
                r.leftTick = away[k];
                r.landX = static_cast<int32_t>(e.x);
                r.landY = y;
            }
        }
    }
    for (size_t k = 0; k < roamers.size(); ++k) {
        Roamer& r = roamers[k];
        if (r.leftTick < 0 && away[k] >= 0) r.leftTick = away[k];  // still on its way somewhere
        r.endX = static_cast<int32_t>(Enemies[index[k]].x);
        r.endY = static_cast<int32_t>(Enemies[index[k]].y);
    }
    return roamers;
}

bool Strays(const Roamer& r) { return !r.faller && (r.leftTick >= 0 || r.endY > r.startY + CELL_SIZE); }

std::vector<std::string> RoamingReport(const std::vector<Roamer>& roamers, int32_t ticks) {
    const auto strays = std::count_if(roamers.begin(), roamers.end(), Strays);
    const auto fallers = std::count_if(roamers.begin(), roamers.end(), [](const Roamer& r) { return r.faller; });
    std::string line = "  creatures  " + std::to_string(roamers.size()) + " followed for " + Duration(ticks) +
                       " without the hero: ";
    line += strays == 0 ? "every one keeps to its floor" : std::to_string(strays) + " leave their floors";
    if (fallers != 0) line += "; " + std::to_string(fallers) + (fallers == 1 ? " faller" : " fallers") + " let go";
    std::vector<std::string> lines{line};
    for (const Roamer& r : roamers)
        if (r.faller)
            lines.push_back(std::string("    faller ") + EnemyNames[r.type] + " from " + Place(r.startX, r.startY) + " to " +
                            Place(r.endX, r.endY));
    return lines;
}

std::vector<std::string> RoamingWarnings(const std::vector<Roamer>& roamers, int32_t ticks) {
    std::vector<std::string> out;
    for (const Roamer& r : roamers) {
        if (!Strays(r)) continue;
        std::string w = std::string("a ") + EnemyNames[r.type] + " drawn at " + Place(r.startX, r.startY);
        if (r.leftTick >= 0) {
            w += " leaves its " + std::string(HomeName(r)) + " (columns " + std::to_string(r.homeLeft / CELL_SIZE) + "-" +
                 std::to_string(r.homeRight / CELL_SIZE) + ") on tick " + std::to_string(r.leftTick);
            if (r.landY != 0) w += ", lands at " + Place(r.landX, r.landY);
            w += " and";
        }
        w += " is at " + Place(r.endX, r.endY) + " after " + Duration(ticks);
        const int32_t drop = (r.endY - r.startY) / CELL_SIZE;
        if (drop > 0) w += ", " + std::to_string(drop) + (drop == 1 ? " cell" : " cells") + " below its start";
        out.push_back(w);
    }
    return out;
}

}  // namespace levels
