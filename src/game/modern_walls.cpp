// Modern play's walls: the back wall drawn in the cells the island start emptied indoors.
#include <algorithm>
#include <iterator>
#include <vector>

#include "game/back_wall_tiles.h"
#include "game/camera.h"
#include "game/level.h"
#include "game/modern.h"
#include "game/state.h"
#include "video/display.h"
#include "video/sprite.h"

namespace {

// Per map cell: 0 nothing drawn, else the back-wall tile drawn there. kEmptied marks a cell the
// spawn emptied while its fill is still being chosen.
constexpr uint16_t kEmptied = 0xFFFF;
uint16_t Fills[MAP_CELLS * MAP_CELLS];
bool FillsReady = false;

bool IsBackWall(uint16_t value) {
    return std::find(std::begin(BackWallTiles), std::end(BackWallTiles), value) != std::end(BackWallTiles);
}

// The four neighbours in the order their walls are taken: left, right, above, below.
constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool InMap(int32_t c, int32_t r) { return c >= 0 && r >= 0 && c < MAP_CELLS && r < MAP_CELLS; }

// True when a side of the cell is open to the sky: an empty cell the spawn did not empty. A coin
// beside a lone pillar of back wall out in the open keeps its sky.
bool OpenBeside(int32_t c, int32_t r) {
    for (const auto& s : kSides) {
        const int32_t nc = c + s[0], nr = r + s[1];
        if (!InMap(nc, nr)) continue;  // outside the map counts as solid
        if (Fills[nr * MAP_CELLS + nc] == 0 && LevelMap[nr * MAP_CELLS + nc] == 0) return true;
    }
    return false;
}

// The first back wall beside the cell in the map.
uint16_t WallBeside(int32_t c, int32_t r) {
    for (const auto& s : kSides) {
        const uint16_t v = GetCell(static_cast<uint16_t>(c + s[0]), static_cast<uint16_t>(r + s[1]));
        if (IsBackWall(v)) return v;
    }
    return 0;
}

// The first wall a neighbour emptied with it has taken: for a cell with no wall beside it (in a
// block's group, a cluster of coins).
uint16_t WallOfNeighbours(int32_t c, int32_t r) {
    for (const auto& s : kSides) {
        const int32_t nc = c + s[0], nr = r + s[1];
        if (!InMap(nc, nr)) continue;
        const uint16_t fill = Fills[nr * MAP_CELLS + nc];
        if (fill != 0 && fill != kEmptied) return fill;
    }
    return 0;
}

}  // namespace

void ModernWallsBeforeSpawn() {
    FillsReady = false;
    if (!ModernOn(MODERN_WALLS)) return;
    std::fill(std::begin(Fills), std::end(Fills), uint16_t{0});
}

void ModernWallsEmptied(int32_t col, int32_t row) {
    if (!ModernOn(MODERN_WALLS) || !InMap(col, row)) return;
    Fills[row * MAP_CELLS + col] = kEmptied;
}

void ModernWallsAfterSpawn() {
    if (!ModernOn(MODERN_WALLS) || LevelMap == nullptr) return;
    // Only a cell closed on all four sides takes a wall: first those with a back wall beside them,
    // then, for as long as any is added, those beside one that has taken one.
    std::vector<int32_t> bare;
    for (int32_t i = 0; i < MAP_CELLS * MAP_CELLS; ++i) {
        if (Fills[i] != kEmptied) continue;
        const int32_t c = i % MAP_CELLS, r = i / MAP_CELLS;
        const uint16_t wall = OpenBeside(c, r) ? 0 : WallBeside(c, r);
        if (wall != 0) {
            Fills[i] = wall;
        } else {
            bare.push_back(i);
        }
    }
    for (bool more = true; more;) {
        more = false;
        for (int32_t& i : bare) {
            if (i < 0) continue;
            const int32_t c = i % MAP_CELLS, r = i / MAP_CELLS;
            const uint16_t wall = OpenBeside(c, r) ? 0 : WallOfNeighbours(c, r);
            if (wall == 0) continue;
            Fills[i] = wall;
            i = -1;
            more = true;
        }
    }
    for (int32_t i : bare)
        if (i >= 0) Fills[i] = 0;
    FillsReady = true;
}

void DrawModernWalls() {
    if (!ModernOn(MODERN_WALLS) || !FillsReady) return;
    ForEachCellOnScreen([](int32_t col, int32_t row, int32_t x, int32_t y) {
        if (!InMap(col, row)) return;
        const uint16_t fill = Fills[row * MAP_CELLS + col];
        if (fill == 0 || fill > SheetSpriteCount) return;
        DrawSprite(&SheetSprites[fill - 1], x, y);
    });
}
