// The island report's checks over time on the real islands: the ten minutes of creatures (the
// report runs it on every island in CI, so it must stay cheap).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "island.h"
#include "reach.h"
#include "roaming.h"

namespace {

bool CompileSource(int n, levels::Island& island) {
    static levels::TileList tiles;
    static bool loaded = false;
    std::string error;
    if (!loaded && !(loaded = tiles.Load(std::string(ZEM_SOURCE_DIR) + "/assets/art/tiles.txt", error))) return false;
    const std::string path = std::string(ZEM_SOURCE_DIR) + "/assets/islands/island" + std::to_string(n) + ".txt";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<levels::Diagnostic> errors;
    return levels::CompileIsland(text.str(), path, tiles, island, errors);
}

void BM_FollowCreatures(benchmark::State& state) {
    levels::Island island;
    if (!CompileSource(static_cast<int>(state.range(0)), island)) {
        state.SkipWithError("the island does not compile");
        return;
    }
    size_t creatures = 0;
    for (auto _ : state) {
        levels::SpawnCells(island.cells);
        creatures = levels::FollowCreatures(island.fallers).size();
    }
    state.counters["creatures"] = static_cast<double>(creatures);
}
BENCHMARK(BM_FollowCreatures)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
