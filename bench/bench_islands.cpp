// Play frames on the real islands: the busiest view of the five islands (the most tiles, enemies
// and pick-ups on screen) played and drawn, beside a 64000-byte page copy; and whole islands
// played by their run files, with drawing (the real play scene) and without (the route finder's
// step).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/blocks.h"
#include "game/camera.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/island.h"
#include "game/level.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"
#include "game/world_record.h"
#include "platform/headless/headless.h"
#include "shell/scenes.h"
#include "sim.h"

namespace {

std::string LevelPath(int island) { return std::string(ZEM_DATA_DIR) + "/lvl" + std::to_string(island) + ".dat"; }

struct View {
    int island = 0;
    int32_t cameraX = 0, cameraY = 0;
    int tiles = 0, enemies = 0, pickups = 0;
    int Total() const { return tiles + enemies + pickups; }
};

// Inside the playing field (the screen above the HUD) with the camera at (cx, cy).
bool InView(int32_t x, int32_t y, int32_t cx, int32_t cy) {
    return x >= cx && x < cx + SCREEN_WIDTH && y >= cy && y < cy + HUD_TOP;
}

// Every camera place 16 pixels apart on every island, counted as the play frame would draw it.
View BusiestView() {
    static View best;
    if (best.island != 0) return best;
    for (int island = 1; island <= ISLAND_COUNT; ++island) {
        if (!route::StartWorld(ZEM_DATA_DIR, LevelPath(island), island, 3).empty()) continue;
        for (int32_t cy = 0; cy + 200 < WORLD_SIZE; cy += CELL_SIZE) {
            for (int32_t cx = 0; cx + 320 < WORLD_SIZE; cx += CELL_SIZE) {
                View v{island, cx, cy, 0, 0, 0};
                for (int r = 0; r < 12; ++r)
                    for (int c = 0; c < 20; ++c)
                        v.tiles += GetCell(static_cast<uint16_t>((cx >> 4) + c), static_cast<uint16_t>((cy >> 4) + r)) != 0;
                for (const Enemy& e : Enemies)
                    v.enemies += e.hitPoints != 0 && InView(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y), cx, cy);
                for (const GoldPiece& g : Gold) v.pickups += g.kind != GOLD_FREE && InView(g.x, g.y, cx, cy);
                // Among equally full views (a screen of rock draws every tile), the liveliest.
                const int objects = v.enemies + v.pickups, bestObjects = best.enemies + best.pickups;
                if (v.Total() > best.Total() || (v.Total() == best.Total() && objects > bestObjects)) best = v;
            }
        }
        route::StopWorld();
    }
    return best;
}

void BM_BusiestPlayFrame(benchmark::State& state) {
    const View v = BusiestView();
    if (v.island == 0 || !route::StartWorld(ZEM_DATA_DIR, LevelPath(v.island), v.island, 3).empty()) {
        state.SkipWithError("the islands are not built");
        return;
    }
    RunFrame();  // the first playing tick
    // The hero where the camera, without look-ahead, shows the view; never hurt while measured.
    Hero& h = Heroes[0];
    h.x = static_cast<float>(v.cameraX + SCREEN_CENTRE_X);
    h.y = static_cast<float>(v.cameraY + 140);
    h.graceTicks = 1 << 30;
    CameraLead = 0;
    TimeLeft = ISLAND_TIME;
    WorldRecord world;
    world.Save();
    for (auto _ : state) {
        world.Restore();
        RunFrame();
    }
    state.SetLabel("island " + std::to_string(v.island) + " at (" + std::to_string(v.cameraX) + ", " +
                   std::to_string(v.cameraY) + "): " + std::to_string(v.tiles) + " tiles, " +
                   std::to_string(v.enemies) + " enemies, " + std::to_string(v.pickups) + " pick-ups");
    route::StopWorld();
}
BENCHMARK(BM_BusiestPlayFrame)->Unit(benchmark::kMicrosecond);

void BM_PageCopy(benchmark::State& state) {
    std::vector<uint8_t> from(64000), to(64000);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i * 13);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageCopy)->Unit(benchmark::kMicrosecond);

bool LoadIslandRun(int island, route::Run& run) {
    std::string error;
    return route::LoadRun(std::string(ZEM_SOURCE_DIR) + "/assets/islands/island" + std::to_string(island) + ".route",
                          run, error);
}

// A whole island by its run through the real play scene: every tick updated and drawn.
void BM_IslandRunDrawn(benchmark::State& state) {
    const int island = static_cast<int>(state.range(0));
    route::Run run;
    if (!LoadIslandRun(island, run)) {
        state.SkipWithError("no run file");
        return;
    }
    int64_t ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        route::StartWorld(ZEM_DATA_DIR, LevelPath(island), island, 3);
        state.ResumeTiming();
        for (uint8_t keys : run.keys) {
            route::HoldKeys(keys);
            RunFrame();
        }
        ticks += static_cast<int64_t>(run.keys.size());
        state.PauseTiming();
        route::StopWorld();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_IslandRunDrawn)->DenseRange(1, ISLAND_COUNT)->Unit(benchmark::kMillisecond);

// The same ticks with the game's updates only, as the route finder plays them.
void BM_IslandRunUndrawn(benchmark::State& state) {
    const int island = static_cast<int>(state.range(0));
    route::Run run;
    if (!LoadIslandRun(island, run) || !route::StartWorld(ZEM_DATA_DIR, LevelPath(island), island, 3).empty()) {
        state.SkipWithError("no run file or island");
        return;
    }
    route::Snapshot start;
    route::Save(start);
    int64_t ticks = 0;
    for (auto _ : state) {
        route::Restore(start);
        for (uint8_t keys : run.keys) route::Tick(keys);
        ticks += static_cast<int64_t>(run.keys.size());
    }
    state.SetItemsProcessed(ticks);
    route::StopWorld();
}
BENCHMARK(BM_IslandRunUndrawn)->DenseRange(1, ISLAND_COUNT)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
