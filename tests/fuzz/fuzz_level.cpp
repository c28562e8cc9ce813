// Fuzzes level files: any bytes loaded as a level, its moving blocks spawned as an island start
// spawns them, the probe run across a band of the map, the blocks moved, and the map and the blocks
// drawn at camera positions taken from the input.
#include <cstring>

#include "fuzz_common.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/level.h"
#include "game/probe.h"
#include "game/state.h"
#include "video/sprite.h"

namespace {

constexpr int kSheetSprites = 425;  // as many as the game sheet holds; larger values draw nothing
constexpr int kProbeStep = 13;      // prime to 16, so every offset inside a cell is visited
constexpr int kTicks = 3;
constexpr int32_t kBandRows = 16 * kProbeStep;  // a band of the map probed by one input

// Whether the map alone makes the pixel solid, by the tables (values without an entry: solid).
bool MapSolid(int32_t x, int32_t y) {
    const auto ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
    if (ux >= WORLD_SIZE || uy >= WORLD_SIZE) return true;
    const uint16_t v = LevelMap[(uy / CELL_SIZE) * MAP_CELLS + ux / CELL_SIZE];
    const uint8_t a = v < TILE_TABLE_SIZE ? TileAttributes[v] : TILE_SOLID;
    const int fx = ux % CELL_SIZE, fy = uy % CELL_SIZE;
    return (a == TILE_LOWER_HALF && fy >= 8) || (a == TILE_LEFT_HALF && fx < 8) ||
           (a == TILE_UPPER_HALF && fy < 8) || (a == TILE_RIGHT_HALF && fx >= 8) || a == TILE_SOLID;
}

// The probe across the whole map and a margin around it (negative coordinates wrap outside),
// every kProbeStep pixels from a start that the input chooses, over a band of kBandRows rows
// whose top the input chooses too: the whole map is probed over many inputs, each one cheap.
void ProbeBand(int32_t start, int32_t top) {
    for (int32_t y = top + start; y < top + kBandRows && y < WORLD_SIZE + 40; y += kProbeStep) {
        for (int32_t x = start - 40; x < WORLD_SIZE + 40; x += kProbeStep) {
            const int32_t solid = ProbeSolid(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            FUZZ_CHECK(solid == 0 || solid == 1);
            if (MapSolid(x, y)) FUZZ_CHECK(solid == 1 && CarryX == 0.0f && CarryY == 0.0f);
            if (solid == 0) FUZZ_CHECK(CarryX == 0.0f && CarryY == 0.0f);
        }
    }
}

// The scan of an island start, for the block markers only: row by row, left to right, seeing
// the cells that earlier blocks have already cleared.
void SpawnAllBlocks() {
    ClearBlocks();
    for (int r = 0; r < MAP_CELLS; ++r)
        for (int c = 0; c < MAP_CELLS; ++c)
            if (GetCell(uint16_t(c), uint16_t(r)) == CELL_BLOCK) SpawnBlock(c, r);
    for (const MovingBlock& b : Blocks) {
        if (b.active == 0) continue;
        FUZZ_CHECK(b.cells != nullptr);
        FUZZ_CHECK(b.width >= 0 && b.width <= MAX_BLOCK_CELLS && b.height >= 0 && b.height <= MAX_BLOCK_CELLS);
    }
}

// A camera coordinate from two input bytes: every other one anywhere at all, the others near
// the map, where most of it shows.
int32_t CameraFrom(const uint8_t* data, size_t size, size_t k) {
    if (size < 2 * (k + 1)) return static_cast<int32_t>(k * 37) - 20;
    int16_t raw;
    std::memcpy(&raw, data + size - 2 * (k + 1), 2);
    return k % 4 < 2 ? raw : raw % 2200 - 80;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzGraphics();
    // Stand-ins for the game sheet: keyed 16 x 16 tiles of one colour each.
    for (int i = 0; i < kSheetSprites; ++i) {
        Sprite* s = &SheetSprites[i];
        CreateSprite(s, 16, 16, SPRITE_COLOURKEY);
        LockSprite(s);
        for (int y = 0; y < 16; ++y) std::memset(s->pixels + y * s->pitch, (i + y) & 0xFF, 16);
        UnlockSprite(s);
    }
    SheetSpriteCount = kSheetSprites;
    BuildTileTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from the same map, since a short file keeps the cells it does not hold.
    std::memset(LevelMap, 0, LEVEL_FILE_BYTES);
    const DataSource source(data, size);
    LoadLevel(source);
    for (size_t i = 0; i < LEVEL_FILE_BYTES && i < size; ++i)
        FUZZ_CHECK(((LevelMap[i / 2] >> (8 * (i & 1))) & 0xFF) == data[i]);

    SpawnAllBlocks();
    for (int t = 0; t < kTicks; ++t) {
        SteerBlocks();
        // Between steering and moving the blocks' motion is there to be carried.
        if (t == 0) {
            const int32_t top = size > 1 ? data[1] * (WORLD_SIZE + 80) / 256 - 40 : -40;
            ProbeBand(size > 0 ? data[0] % kProbeStep : 0, top);
        }
        MoveBlocks();
    }
    for (size_t k = 0; k < 8; k += 2) {
        CameraX = CameraFrom(data, size, k);
        CameraY = CameraFrom(data, size, k + 1);
        DrawMap();
        DrawBlocks();
    }
    FreeBlocks();
    return 0;
}
