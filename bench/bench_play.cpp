// Cost of one play tick of a busy view: the hero, 20 enemies, 10 shots, 1024 particles, moving
// blocks, a screen full of tiles, pick-ups and the banner, every update and every drawing of the
// play scene and then presenting; beside it, one 64000-byte page copy for scale.
//
// The world is put back to the same state before every measured tick (outside the timing), so
// every iteration plays the same busy tick.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/banner.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"
#include "game/world_record.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "platform/page_convert.h"
#include "shell/app.h"
#include "shell/scenes.h"
#include "test_islands.h"
#include "video/display.h"

namespace {

constexpr int kFloorRow = 60;
constexpr int kHeroCol = 20;

// The busy view: a floor under the hero, passable decorations behind everything so that every
// cell of the screen holds a tile, a ladder, 20 enemies, 10 coins and two moving blocks.
std::vector<uint16_t> BusyIsland() {
    std::vector<uint16_t> cells(MAP_CELLS * MAP_CELLS, 0);
    auto at = [&cells](int col, int row) -> uint16_t& { return cells[size_t(row * MAP_CELLS + col)]; };
    for (int r = kFloorRow - 14; r < kFloorRow; ++r)
        for (int c = 5; c < 50; ++c) at(c, r) = uint16_t(CELL_FIRST_TREASURE + (r + c) % 6);
    for (int c = 5; c < 50; ++c) at(c, kFloorRow) = at(c, kFloorRow + 1) = testislands::kGround;
    for (int r = kFloorRow - 6; r < kFloorRow; ++r) at(kHeroCol - 4, r) = testislands::kLadder;
    at(kHeroCol, kFloorRow - 1) = CELL_HERO;
    const uint16_t walkers[5] = {CELL_WALKER, CELL_BIG_WALKER, CELL_SNAIL, CELL_CATERPILLAR, CELL_BEETLE};
    for (int i = 0; i < 14; ++i) at(kHeroCol + 2 + i, kFloorRow - 1) = walkers[i % 5];
    for (int i = 0; i < 6; ++i) at(kHeroCol - 8 + 3 * i, kFloorRow - 7) = CELL_FLYER;
    for (int i = 0; i < 10; ++i) at(kHeroCol - 6 + 2 * i, kFloorRow - 4) = CELL_COIN;
    // Two blocks of three ground cells taken from row 2, moving sideways and up and down.
    for (int b = 0; b < 2; ++b) {
        for (int c = 0; c < 3; ++c) at(10 + 4 * b + c, 2) = testislands::kGround;
        const uint16_t group[8] = {CELL_BLOCK, uint16_t(10 + 4 * b), 2, 1, 3, 1, uint16_t(b == 0 ? 2 : 0), 3};
        const int col = kHeroCol - 6 + 8 * b;
        const int row = kFloorRow - 11;
        for (int k = 0; k < 8; ++k) at(col + k % 4, row + k / 4) = group[k];
    }
    return cells;
}


// The game started on the headless backend in a folder of its own, on the busy island, faded in,
// with the hero running right under 10 shots and 1024 particles.
class BusyGame {
public:
    BusyGame() {
        char pattern[] = "/tmp/zem_bench_play_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        folder_ = pattern;
        for (const char* sub : {"gfx", "sfx", "mods"})
            std::filesystem::create_directory_symlink(std::string(ZEM_DATA_DIR) + "/" + sub, folder_ + "/" + sub);
        if (!testislands::WriteLevelFile(folder_ + "/lvl1.dat", BusyIsland(), MAP_CELLS * MAP_CELLS)) return;
        if (chdir(folder_.c_str()) != 0) return;
        plat::headless::Reset();
        SceneFirstFrame = SceneRunning = false;
        CurrentScene = SCENE_QUIT;
        SceneSwitchPending = true;
        KeepRunning = AppActive = true;
        StartUp();
        ShellStarted = true;
        LivesLeft = 3;
        IslandIndex = 0;
        NextScene = SCENE_PLAY;
        for (int i = 0; i < 10 && !(CurrentScene == SCENE_PLAY && SceneRunning); ++i) RunFrame();
        plat::headless::SetKey(DIK_RIGHT, true);
        for (int i = 0; i < 120; ++i) RunFrame();  // past the fade-in; the banner's letters at rest
        for (int i = 0; i < 10; ++i)
            SpawnShot(CameraX + 20 + 28 * i, CameraY + 40 + 12 * i, i % 2 ? 64 : 192);
        for (int i = 0; i < MAX_PARTICLES; ++i) {
            Particle& p = Particles[i];
            p = {(CameraX + 10 + i * 7 % 300) << 10, (CameraY + 10 + i * 13 % 160) << 10,
                 (i % 9 - 4) * 100, -(i % 5) * 200, static_cast<uint8_t>(1 + i % 200), 180};
        }
        saved_.Save();
        ready_ = true;
    }
    ~BusyGame() {
        if (ShellStarted) {
            ShutDown();
            ShellStarted = false;
        }
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    bool ready() const { return ready_; }
    void Restore() const { saved_.Restore(); }

    // How busy the view is, as counters beside the timings.
    static void Count(benchmark::State& state) {
        int enemies = 0, shots = 0, particles = 0, blocks = 0, gold = 0, letters = 0;
        for (const Enemy& e : Enemies) enemies += e.hitPoints != 0;
        for (const Shot& s : Shots) shots += s.life != 0;
        for (const Particle& p : Particles) particles += p.life != 0;
        for (const MovingBlock& b : Blocks) blocks += b.active != 0;
        for (const GoldPiece& g : Gold) gold += g.kind != GOLD_FREE;
        for (const BannerLetter& l : Banner) letters += l.timer != 0;
        state.counters["enemies"] = enemies;
        state.counters["shots"] = shots;
        state.counters["particles"] = particles;
        state.counters["blocks"] = blocks;
        state.counters["pickups"] = gold;
        state.counters["letters"] = letters;
    }

private:
    std::string folder_;
    WorldRecord saved_;
    bool ready_ = false;
};

BusyGame& Game() {
    static BusyGame game;
    return game;
}

// The whole frame as the program runs it: scene machine, keyboard and music service, the play
// tick (updates, then drawing back to front and the HUD), fades and presenting.
void BM_PlayTick(benchmark::State& state) {
    BusyGame& game = Game();
    if (!game.ready()) return state.SkipWithError("the game could not be started on the busy island");
    game.Restore();
    BusyGame::Count(state);
    for (auto _ : state) {
        state.PauseTiming();
        game.Restore();
        state.ResumeTiming();
        RunFrame();
    }
}
BENCHMARK(BM_PlayTick);

// The same, with the page then turned into window pixels as the window backend does when it
// presents (the headless backend's present only swaps its pages).
void BM_PlayTickThenPageOut(benchmark::State& state) {
    BusyGame& game = Game();
    if (!game.ready()) return state.SkipWithError("the game could not be started on the busy island");
    std::vector<uint32_t> window(320 * 200);
    plat::PaletteColour palette[256];
    for (auto _ : state) {
        state.PauseTiming();
        game.Restore();
        state.ResumeTiming();
        RunFrame();
        std::memcpy(palette, plat::headless::HardwarePalette(), sizeof palette);
        plat::ConvertPage(plat::headless::FrontPixels(), 320, 200, 320, palette, window.data(), 320);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_PlayTickThenPageOut);

// The play scene's tick alone: every update and every drawing, without presenting.
void BM_PlaySceneOnly(benchmark::State& state) {
    BusyGame& game = Game();
    if (!game.ready()) return state.SkipWithError("the game could not be started on the busy island");
    for (auto _ : state) {
        state.PauseTiming();
        game.Restore();
        state.ResumeTiming();
        PlayFrame();
    }
}
BENCHMARK(BM_PlaySceneOnly);

// The headless present alone: the pages swapped and the virtual clock (with the sound) advanced.
void BM_Present(benchmark::State& state) {
    BusyGame& game = Game();
    if (!game.ready()) return state.SkipWithError("the game could not be started on the busy island");
    for (auto _ : state) Present();
}
BENCHMARK(BM_Present);

// For scale: copying one 64000-byte page.
void BM_CopyPage(benchmark::State& state) {
    std::vector<uint8_t> from(64000, 1), to(64000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPage);

}  // namespace

BENCHMARK_MAIN();
