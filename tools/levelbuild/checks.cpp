// Design checks of a compiled island: ground under the HUD, block looks, repeats, coins in sight,
// a fair start.
#include "checks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include "game/blocks.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"

namespace levels {
namespace {

std::string CellName(int col, int row) {
    return "column " + std::to_string(col) + ", row " + std::to_string(row);
}

uint16_t At(const std::vector<uint16_t>& cells, int col, int row) {
    return cells[static_cast<size_t>(row * GRID + col)];
}

// Cells that belong to a block (its settings group, its drawn rectangle, its stored tiles) and
// so are no part of the static map.
std::vector<bool> BlockCells(const Island& island) {
    std::vector<bool> mask(GRID * GRID, false);
    const auto mark = [&](int c0, int r0, int w, int h) {
        for (int r = r0; r < r0 + h && r < GRID; ++r)
            for (int c = c0; c < c0 + w && c < GRID; ++c) mask[static_cast<size_t>(r * GRID + c)] = true;
    };
    for (const BlockPlan& b : island.blocks) {
        mark(b.col, b.row, std::max(b.width, 4), std::max(b.height, 2));
        mark(b.storeCol, b.storeRow, b.width, b.height);
    }
    return mask;
}

// What a player reads of a cell for the repeat check: open, solid, one of the halves, ladder.
char LayoutClass(uint16_t value) {
    if (IsLadderCell(value)) return 'H';
    if ((value >= CELL_COIN && value <= CELL_AMMO) || value == CELL_LIFE) return '.';  // objects leave their cell open
    switch (CellAttribute(value)) {
        case TILE_OPEN: return '.';
        case TILE_SOLID: return '#';
        case TILE_LOWER_HALF: return '_';
        case TILE_UPPER_HALF: return '^';
        case TILE_LEFT_HALF: return '[';
        case TILE_RIGHT_HALF: return ']';
        default: return '.';
    }
}

void GroundWarnings(const Island& island, std::vector<std::string>& out) {
    for (int row = GRID - 2; row < GRID; ++row) {
        int first = -1, last = -1;
        for (int c = 0; c < GRID; ++c)
            if (CellAttribute(At(island.cells, c, row)) != TILE_SOLID) {
                if (first < 0) first = c;
                last = c;
            }
        if (first >= 0)
            out.push_back("row " + std::to_string(row) + " is not solid ground under the HUD (columns " +
                          std::to_string(first) + "-" + std::to_string(last) + ")");
    }
    for (const BlockPlan& b : island.blocks) {
        const int reach = b.speed * 16 * b.time;
        const int bottom = b.row * CELL_SIZE + std::max(0, BlockDirections[b.dir][1] * reach) + b.height * CELL_SIZE;
        if (bottom > (GRID - 2) * CELL_SIZE)
            out.push_back("block '" + b.name + "' travels into the last two rows");
    }
}

void BlockTileWarnings(const Island& island, const std::vector<bool>& blockCells, std::vector<std::string>& out) {
    std::map<uint16_t, int> staticAt;  // tile value -> first static cell showing it
    for (int i = GRID * GRID - 1; i >= 0; --i)
        if (!blockCells[static_cast<size_t>(i)] && island.cells[static_cast<size_t>(i)] != 0)
            staticAt[island.cells[static_cast<size_t>(i)]] = i;
    for (const BlockPlan& b : island.blocks) {
        std::set<uint16_t> own;
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c) own.insert(At(island.cells, b.storeCol + c, b.storeRow + r));
        for (uint16_t v : own) {
            const auto it = staticAt.find(v);
            if (v == 0 || it == staticAt.end()) continue;
            out.push_back("block '" + b.name + "' is built of tile " + std::to_string(v) + ", which the map also shows at " +
                          CellName(it->second % GRID, it->second / GRID) + ": a moving block must look unlike a ledge");
        }
    }
}

// Edge cells a stretch must show outside rows and columns alike through it to count as a layout.
constexpr int kLayoutCells = 30;

void Repeats(const Island& island, const std::vector<bool>& blockCells, std::vector<std::string>& out) {
    std::vector<char> cls(GRID * GRID);
    for (int i = 0; i < GRID * GRID; ++i)
        cls[static_cast<size_t>(i)] = blockCells[static_cast<size_t>(i)] ? '.' : LayoutClass(island.cells[static_cast<size_t>(i)]);
    // Cells where the layout changes: unlike a neighbour.
    std::vector<uint8_t> edge(GRID * GRID, 0);
    for (int r = 0; r < GRID; ++r)
        for (int c = 0; c < GRID; ++c) {
            const char k = cls[static_cast<size_t>(r * GRID + c)];
            const auto unlike = [&](int cc, int rr) {
                return cc >= 0 && rr >= 0 && cc < GRID && rr < GRID && cls[static_cast<size_t>(rr * GRID + cc)] != k;
            };
            edge[static_cast<size_t>(r * GRID + c)] = unlike(c - 1, r) || unlike(c + 1, r) || unlike(c, r - 1) || unlike(c, r + 1);
        }
    // What a stretch shows beyond columns alike down it (a plain wall, a ladder, a shaft) and
    // rows alike across the other columns (flat ground, open sky): the edges elsewhere. A few of
    // them (a ledge in the sky, a notch in the ground) are no layout to speak of.
    std::unordered_map<std::string, std::vector<std::pair<int, int>>> seen;  // key -> (place, cells shown)
    for (int r = 0; r + STRETCH_ROWS <= GRID; ++r)
        for (int c = 0; c + STRETCH_COLS <= GRID; ++c) {
            std::string key;
            key.reserve(STRETCH_COLS * STRETCH_ROWS);
            int shown = 0;
            std::array<bool, STRETCH_COLS> plainColumn;
            for (int x = 0; x < STRETCH_COLS; ++x) {
                plainColumn[static_cast<size_t>(x)] = true;
                for (int y = r + 1; y < r + STRETCH_ROWS; ++y)
                    plainColumn[static_cast<size_t>(x)] = plainColumn[static_cast<size_t>(x)] &&
                        cls[static_cast<size_t>(y * GRID + c + x)] == cls[static_cast<size_t>(r * GRID + c + x)];
            }
            for (int y = r; y < r + STRETCH_ROWS; ++y) {
                const char* row = &cls[static_cast<size_t>(y * GRID + c)];
                key.append(row, STRETCH_COLS);
                int first = -1, edges = 0;
                bool plainRow = true;
                for (int x = 0; x < STRETCH_COLS; ++x) {
                    if (plainColumn[static_cast<size_t>(x)]) continue;
                    if (first < 0) first = x;
                    plainRow = plainRow && row[x] == row[first];
                    edges += edge[static_cast<size_t>(y * GRID + c + x)];
                }
                if (!plainRow) shown += edges;
            }
            if (shown >= kLayoutCells) seen[key].push_back({r * GRID + c, shown});
        }
    // One line for each shift between alike stretches that do not overlap: the pair that shows
    // the most.
    std::map<std::pair<int, int>, std::array<int, 3>> shifts;  // shift -> shown, first, second
    for (const auto& [key, at] : seen)
        for (size_t i = 0; i < at.size(); ++i)
            for (size_t j = i + 1; j < at.size(); ++j) {
                const int a = at[i].first, b = at[j].first;
                const int dc = b % GRID - a % GRID, dr = b / GRID - a / GRID;
                if (std::abs(dc) < STRETCH_COLS && std::abs(dr) < STRETCH_ROWS) continue;
                const std::array<int, 3> candidate = {at[i].second, a, b};
                const auto it = shifts.find({dc, dr});
                if (it == shifts.end() || candidate[0] > it->second[0] ||
                    (candidate[0] == it->second[0] && a < it->second[1]))
                    shifts[{dc, dr}] = candidate;
            }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& s : shifts) pairs.push_back({s.second[1], s.second[2]});
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [a, b] : pairs)
        out.push_back("the " + std::to_string(STRETCH_COLS) + " x " + std::to_string(STRETCH_ROWS) + " cells from " +
                      CellName(a % GRID, a / GRID) + " are laid out as those from " + CellName(b % GRID, b / GRID));
}

// What the camera shows round the hero's feet, less a margin: the hero stands 140 pixels below
// the top of the picture and 44 above the HUD, in the middle of its width (the look-ahead aside).
constexpr int32_t kSeeLeft = 150, kSeeUp = 132, kSeeDown = 36;

bool InSight(const ReachPlace& p, const CoinPlace& c) {
    const int32_t dx = c.x - p.x, dy = c.y - p.y;
    if (std::abs(dx) > kSeeLeft || dy < -kSeeUp || dy > kSeeDown) return false;
    const int32_t eyeX = p.x, eyeY = p.y - 12;
    const int32_t steps = std::max(std::abs(c.x - eyeX), std::abs(c.y - eyeY)) / 2 + 1;
    for (int32_t s = 1; s < steps; ++s) {
        const int32_t x = eyeX + (c.x - eyeX) * s / steps, y = eyeY + (c.y - eyeY) * s / steps;
        if (MapSolidAt(x, y)) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> MapWarnings(const Island& island) {
    std::vector<std::string> out;
    const std::vector<bool> blockCells = BlockCells(island);
    GroundWarnings(island, out);
    BlockTileWarnings(island, blockCells, out);
    return out;
}

std::vector<std::string> RepeatedStretches(const Island& island) {
    std::vector<std::string> out;
    Repeats(island, BlockCells(island), out);
    return out;
}

std::vector<CoinPlace> SpawnedCoins() {
    std::vector<CoinPlace> coins;
    for (const GoldPiece& g : Gold)
        if (g.kind == GOLD_COIN) coins.push_back({g.x, g.y});
    return coins;
}

std::vector<std::string> HiddenCoinWarnings(const std::vector<CoinPlace>& coins, const std::vector<ReachPlace>& places) {
    std::vector<std::string> out;
    for (const CoinPlace& c : coins) {
        const bool seen = std::any_of(places.begin(), places.end(), [&](const ReachPlace& p) { return InSight(p, c); });
        if (!seen)
            out.push_back("the coin at " + CellName(c.x / CELL_SIZE, c.y / CELL_SIZE) +
                          " is in sight of no place the hero gets to");
    }
    return out;
}

std::vector<CreaturePlace> SpawnedCreatures() {
    std::vector<CreaturePlace> out;
    for (int32_t i = 0; i < EnemiesInUse; ++i) {
        const Enemy& e = Enemies[i];
        if (e.hitPoints != 0 && e.type != 0)  // flyers keep to the hero's height
            out.push_back({static_cast<int32_t>(e.x), static_cast<int32_t>(e.y), e.type});
    }
    return out;
}

std::vector<std::string> DeepCreatureWarnings(const std::vector<CreaturePlace>& creatures,
                                              const std::vector<ReachPlace>& places) {
    constexpr int32_t kDeepest = 2 * CELL_SIZE;
    std::vector<std::string> out;
    for (CreaturePlace c : creatures) {
        while (c.y < WORLD_SIZE && !MapSolidAt(c.x, c.y)) ++c.y;  // one drawn in the air falls first
        // Its walk: the floor it stands on, out to a wall or an edge either side.
        const FloorSpan walk = FloorAt(c.x, c.y);
        const int32_t left = walk.left, right = walk.right;
        // On a walk wider than the screen the hero lands on its floor and meets the creature
        // there, face to face; a narrower walk is a pit where it waits below the landing.
        if (right - left >= STRETCH_COLS * CELL_SIZE) continue;
        // A drop straight down from his feet, or half a cell off the edge he stands at.
        const auto dropsOnto = [&](const ReachPlace& p) {
            for (const int32_t x : {p.x - CELL_SIZE / 2, p.x, p.x + CELL_SIZE / 2}) {
                if (x < left || x > right) continue;
                bool open = true;
                for (int32_t y = p.y; y < c.y - 1 && open; ++y)  // a ladder he climbs down, watching
                    open = !MapSolidAt(x, y) && !IsLadderCell(GetCell(static_cast<uint16_t>(x / CELL_SIZE),
                                                                      static_cast<uint16_t>(y / CELL_SIZE)));
                if (open) return true;
            }
            return false;
        };
        for (const ReachPlace& p : places) {
            if (p.climbing || c.y - p.y <= kDeepest || !dropsOnto(p)) continue;
            out.push_back(std::string("a ") + EnemyNames[c.type] + " walks at " +
                          CellName(c.x / CELL_SIZE, (c.y - 1) / CELL_SIZE) + ", " +
                          std::to_string((c.y - p.y) / CELL_SIZE) + " cells below the hero's place at " +
                          CellName(p.x / CELL_SIZE, (p.y - 1) / CELL_SIZE) + ", under the HUD");
            break;
        }
    }
    return out;
}

std::vector<std::string> StartWarnings() {
    std::vector<std::string> out;
    Hero& hero = Heroes[0];
    if (hero.active == 0) return out;
    std::vector<bool> told(MAX_ENEMIES, false);
    for (int tick = 1; tick <= START_CHECK_TICKS; ++tick) {
        StepHeroControls(hero, 0);  // nothing held
        RunPlayingTick(TICK_WORLD);
        const int32_t hit = FindEnemy(static_cast<int32_t>(hero.x), static_cast<int32_t>(hero.y), 8);
        if (hit < 0 || told[static_cast<size_t>(hit)]) continue;
        told[static_cast<size_t>(hit)] = true;
        out.push_back(std::string("a ") + EnemyNames[Enemies[hit].type] + " reaches the hero standing at the start on tick " +
                      std::to_string(tick) + " (" + CellName(static_cast<int>(Enemies[hit].x) / CELL_SIZE,
                                                             static_cast<int>(Enemies[hit].y - 1) / CELL_SIZE) + ")");
    }
    return out;
}

}  // namespace levels
