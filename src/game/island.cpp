// Island start: the world rebuilt from the island's level file, and the marker cells spawned.
#include "game/island.h"

#include <cstdio>

#include "audio/modplayer.h"
#include "game/banner.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/modern.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"
#include "platform/datasource.h"
#include "video/palette.h"

// The names the banner flies in as each island starts.
static const char* const IslandNames[ISLAND_COUNT] = {
    "ZEM'S LAND", "GOLDERN CAVERN", "TOWER OF GOLD", "ANCIENT LAND", "WHATS GOLDING ON?",
};

namespace {

constexpr int32_t kShotsAtStart = 20;
// Markers sit at x = 16c + 8, so columns 0 to 63 reach x 1016 at most and start facing right,
// while column 64 gives 1032 and faces left.
constexpr int32_t kHalfWorld = WORLD_SIZE / 2 - 8;  // hero cells up to x 1016 start facing right

// Enemy type of each enemy marker, from CELL_FLYER on.
constexpr uint8_t kEnemyTypeOfMarker[6] = {ENEMY_FLYER, ENEMY_BIG_WALKER, ENEMY_WALKER,
                                           ENEMY_SNAIL, ENEMY_CATERPILLAR, ENEMY_BEETLE};

// A marker's cell, left empty once its object is out.
void EmptyMarker(uint16_t col, uint16_t row) {
    // Value 0 has the open attribute, so the cell becomes free space.
    SetCell(col, row, 0);
    ModernWallsEmptied(col, row);
}

}  // namespace

// The name lives in one static buffer, and each call overwrites the one before. Index 0 gives
// "lvl1.dat".
const char* LevelFileName(int32_t index) {
    static char name[32];
    std::snprintf(name, sizeof name, "lvl%d.dat", static_cast<int>(index + 1));
    return name;
}

// Rows are scanned top to bottom and columns left to right. x is the cell's centre and y its
// bottom edge: column 3, row 5 gives (56, 96). Gold sits 8 pixels higher, at the centre. Block and
// treasure cells stay in the map.
void SpawnObjects() {
    GoldTotal = 0;
    ModernWallsBeforeSpawn();
    for (int32_t r = 0; r < MAP_CELLS; ++r) {
        for (int32_t c = 0; c < MAP_CELLS; ++c) {
            const auto col = static_cast<uint16_t>(c);
            const auto row = static_cast<uint16_t>(r);
            const uint16_t cell = GetCell(col, row);
            const int32_t x = CELL_SIZE * c + 8;
            const int32_t y = CELL_SIZE * r + 16;
            switch (cell) {
                case CELL_COIN:
                    // Only coins that found a slot count, so an island can always be completed.
                    if (SpawnGold(x, y - 8, GOLD_COIN)) ++GoldTotal;
                    EmptyMarker(col, row);
                    break;
                case CELL_HERO:
                    SpawnHero(x, y, x <= kHalfWorld);
                    EmptyMarker(col, row);
                    break;
                case CELL_FLYER:
                case CELL_BIG_WALKER:
                case CELL_WALKER:
                case CELL_SNAIL:
                case CELL_CATERPILLAR:
                case CELL_BEETLE:
                    SpawnEnemy(x, y, kEnemyTypeOfMarker[cell - CELL_FLYER], ENEMY_LEFT);
                    EmptyMarker(col, row);
                    break;
                case CELL_BLOCK:
                    SpawnBlock(c, r);
                    break;
                case CELL_AMMO:
                    SpawnGold(x, y - 8, GOLD_AMMO);
                    EmptyMarker(col, row);
                    break;
                case CELL_LIFE:
                    SpawnGold(x, y - 8, GOLD_LIFE);
                    EmptyMarker(col, row);
                    break;
                default:
                    break;
            }
        }
    }
    ModernWallsAfterSpawn();
}

void StartIsland() {
    FrameCounter = 0;
    // Two bits are set at each of the four key positions in PlayStatus.
    PlayStatus |= 3u << STATUS_KEY_ESCAPE | 3u << STATUS_KEY_P | 3u << STATUS_KEY_Y | 3u << STATUS_KEY_N;
    CompleteTimer = 0;
    GameOverTimer = 0;
    PlayState = PLAY_RUNNING;
    GoldCollected = 0;
    PlayStatus &= ~(STATUS_GAME_OVER | STATUS_COMPLETE | STATUS_TIME_UP);
    ShotsLeft = kShotsAtStart;

    // All tables are cleared before SpawnObjects fills them from the new map, so only the new
    // island's objects take slots.
    ClearHeroes();
    ResetCamera();
    ClearGold();
    ClearBanner();
    TimeLeft = ISLAND_TIME;
    ClearEnemies();
    ClearParticles();
    ClearShots();
    ClearBlocks();
    ResetBackdropOffset();

    // If the file does not open, the map keeps what it held, and SpawnObjects runs over it.
    LoadLevel(LevelFileName(IslandIndex));
    SpawnObjects();
    LoadModule(TuneTable[IslandIndex]);
    StartModule();
    StartCamera();
    ShowBanner(IslandNames[IslandIndex]);
    LoadBackdrop(BACKDROP_FILE);
    StartFadeIn();
}

const char* LevelFileProblem(const char* path) {
    DataReader source(path);
    if (!source.IsOpen()) return "cannot be opened";
    // One byte more than a level is read, so a longer file reads LEVEL_FILE_BYTES + 1 and is
    // rejected along with shorter ones.
    static uint8_t bytes[LEVEL_FILE_BYTES + 1];
    const size_t got = source.Read(bytes, 1, sizeof bytes);
    if (got != LEVEL_FILE_BYTES) return "is not an island of 128 x 128 cells (32768 bytes)";
    for (size_t i = 0; i < LEVEL_FILE_BYTES; i += 2)
        if ((bytes[i] | bytes[i + 1] << 8) == CELL_HERO) return nullptr;
    return "has no hero start";
}
