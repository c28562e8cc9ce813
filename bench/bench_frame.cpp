// Cost of drawing and presenting one play frame: first with stand-in sprites (backdrop, a screen
// of keyed tiles, page output), then the world as the play scene draws it with the game's own
// pictures, step by step and whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "game/banner.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/level.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/state.h"
#include "platform/dataerror.h"
#include "platform/headless/headless.h"
#include "platform/page_convert.h"
#include "shell/app.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/sprite.h"

namespace {

// Built once per benchmark: a 640 x 480 backdrop and eight 16 x 16 tiles created as
// SPRITE_COLOURKEY | SPRITE_VIDEOMEMORY sprites. Draw then puts the same pattern on the page for
// any given frame number, so iterations differ only by scroll offset.
struct Scene {
    Sprite backdrop{};
    Sprite tiles[8]{};
    Scene() {
        // The headless backend is reset before graphics start, and every sprite is created only
        // after StartGraphics.
        plat::headless::Reset();
        StartGraphics();
        CreateSprite(&backdrop, 640, 480, 0);
        LockSprite(&backdrop);
        // Pixels are written only between LockSprite and UnlockSprite, and rows are addressed
        // through pitch rather than 640 because the locked rows may be wider than the sprite.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) backdrop.pixels[y * backdrop.pitch + x] = static_cast<uint8_t>(x ^ y);
        UnlockSprite(&backdrop);
        for (int t = 0; t < 8; ++t) {
            CreateSprite(&tiles[t], 16, 16, SPRITE_COLOURKEY | SPRITE_VIDEOMEMORY);
            LockSprite(&tiles[t]);
            // Pixel i lands in row i / 16, column i % 16. Wherever (i + t) % 5 is 0 the pixel is
            // 0, so each tile mixes zero and non-zero pixels; for tile 0 these are i = 0, 5, 10
            // and so on.
            for (int i = 0; i < 256; ++i) tiles[t].pixels[(i / 16) * tiles[t].pitch + i % 16] = ((i + t) % 5) ? static_cast<uint8_t>(i) : 0;
            UnlockSprite(&tiles[t]);
        }
    }
    // Sprites are destroyed before ShutdownGraphics, the reverse of the constructor's order.
    ~Scene() {
        DestroySprite(&backdrop);
        for (Sprite& t : tiles) DestroySprite(&t);
        ShutdownGraphics();
    }
    void Draw(int frame) {
        // The backdrop shifts by up to 268 pixels left and 179 up. At frame 300 it lands at (-31,
        // -120), still reaching x = 609 and y = 360, so it always covers the 320 x 200 page.
        DrawSprite(&backdrop, -(frame % 269), -(frame % 180));
        // One shift of 0..15 is used on both axes. 21 columns x 16 = 336 and 14 rows x 16 = 224
        // pixels, so even at -15 the tiles reach x = 321 and y = 209 and fill the page.
        const int sx = -(frame % 16);
        for (int i = 0; i < 14; ++i)
            for (int j = 0; j < 21; ++j) DrawSprite(&tiles[(i + j) % 8], sx + 16 * j, sx + 16 * i);
    }
};

// Only the drawing is timed; nothing is converted or presented.
void BM_DrawPlayFrame(benchmark::State& state) {
    Scene scene;
    int frame = 0;
    for (auto _ : state) scene.Draw(frame++);
}
BENCHMARK(BM_DrawPlayFrame);

void BM_PresentPage(benchmark::State& state) {
    std::vector<uint8_t> page(320 * 200);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7);
    plat::PaletteColour palette[256];
    // Every entry's colour differs from its neighbours', and the fourth field is 4 throughout.
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 4};
    std::vector<uint32_t> out(320 * 200);
    for (auto _ : state) {
        ConvertPage(page.data(), 320, 200, 320, palette, out.data(), 320);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PresentPage);

// Drawing plus conversion of the back page. The palette is all zeros; only the work is measured,
// not the colours.
void BM_DrawAndPresent(benchmark::State& state) {
    Scene scene;
    plat::PaletteColour palette[256] = {};
    std::vector<uint32_t> out(320 * 200);
    int frame = 0;
    for (auto _ : state) {
        scene.Draw(frame++);
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        // The pitch reported by the lock is handed to ConvertPage, since the surface's rows need
        // not be 320 bytes apart. The surface is unlocked only after conversion.
        plat::LockSurface(BackPage, &px, &pitch);
        ConvertPage(px, 320, 200, pitch, palette, out.data(), 320);
        plat::UnlockSurface(BackPage);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DrawAndPresent);

// A play frame of the world after the game's own start-up from the built data folder; a view full of tiles, 60 pick-ups, 4 blocks of 3 x 2 cells, 1024 particles and a
// resting banner, all on screen.
struct World {
    // Stays false unless both directory changes succeed and start-up and backdrop loading report
    // no data errors; BM_World then skips.
    bool ready = false;
    std::vector<uint32_t> colours = std::vector<uint32_t>(320 * 200);

    World() {
        char saved[PATH_MAX];
        if (getcwd(saved, sizeof saved) == nullptr || chdir(ZEM_DATA_DIR) != 0) return;
        // The handler is a lambda without captures, so the count is a static. It is reset here
        // because it outlives each World.
        static int errors;
        errors = 0;
        DataErrorHandler = [](const char*, const char*) { ++errors; };
        plat::headless::Reset();
        StartUp();
        LoadBackdrop(BACKDROP_FILE);
        // The working directory is restored right after loading, whatever the result, before ready
        // is decided.
        ready = chdir(saved) == 0 && errors == 0;

        // Every cell a tile, so every one of the 21 x 14 cells in view is drawn.
        for (int r = 0; r < MAP_CELLS; ++r)
            for (int c = 0; c < MAP_CELLS; ++c) SetCell(uint16_t(c), uint16_t(r), uint16_t(1 + (c * 7 + r * 3) % 220));
        // 405 = 25 x 16 + 5 and 613 = 38 x 16 + 5, so the view starts 5 pixels into a cell on both
        // axes.
        CameraX = 405;  // off the cell grid on both axes
        CameraY = 613;
        UpdateBackdropOffset();
        ClearBlocks();
        // Each block's eight values are laid out as a 4 x 2 group at columns 10, 15, 20 and 25,
        // rows 10 and 11. SpawnBlock reads the group there, and the positions are then moved into
        // view: x from camera + 20 to + 230, y from + 40 to + 130.
        for (int i = 0; i < 4; ++i) {
            const int col = 10 + 5 * i, row = 10;
            const uint16_t group[8] = {CELL_BLOCK, 60, uint16_t(60 + 3 * i), 1, 3, 2, uint16_t(2 * i), 1};
            for (int k = 0; k < 8; ++k) SetCell(uint16_t(col + k % 4), uint16_t(row + k / 4), group[k]);
            SpawnBlock(col, row);
            Blocks[i].x = CameraX + 20 + 70 * i;
            Blocks[i].y = CameraY + 40 + 30 * i;
        }
        ClearGold();
        // Ten columns 31 apart and six rows 33 apart: offsets 12..291 across and 12..177 down,
        // with kinds 1, 2 and 3 in turn.
        for (int i = 0; i < 60; ++i)
            SpawnGold(CameraX + 12 + (i % 10) * 31, CameraY + 12 + (i / 10) * 33, uint8_t(1 + i % 3));
        ClearParticles();
        // A fixed seed gives the same particle layout every run, each within 320 x 200 of the
        // camera.
        plat::SeedRand(1);
        for (int i = 0; i < MAX_PARTICLES; ++i)
            SpawnParticle(CameraX + plat::Rand() % 320, CameraY + plat::Rand() % 200, uint8_t(i));
        ClearBanner();
        ShowBanner("ISLAND COMPLETE");
        // The banner is drawn as it stands after 100 updates.
        for (int t = 0; t < 100; ++t) UpdateBanner();
    }
    ~World() {
        FreeBlocks();
        ShutDown();
    }
    // What a page flip costs on screen: the pages change places and the new front page is turned
    // into colours.
    void Present() {
        ::Present();
        plat::PaletteColour palette[256];
        for (int i = 0; i < 256; ++i)
            palette[i] = {WorkingPalette[i].red, WorkingPalette[i].green, WorkingPalette[i].blue, 4};
        // After ::Present swaps the pages, the new front page is read with a pitch of 320.
        ConvertPage(plat::headless::FrontPixels(), 320, 200, 320, palette, colours.data(), 320);
        benchmark::DoNotOptimize(colours.data());
    }
    void Frame() {
        // Back to front, as in play: backdrop, pick-ups, map, blocks, particles, banner, then the
        // page flip.
        DrawBackdrop();
        DrawGold();
        DrawMap();
        DrawBlocks();
        DrawParticles();
        DrawBanner();
        Present();
    }
};

enum WorldStep { STEP_BACKDROP, STEP_GOLD, STEP_MAP, STEP_BLOCKS, STEP_PARTICLES, STEP_BANNER, STEP_PRESENT, STEP_FRAME };

// Each registration builds and tears down its own World, so the game's start-up is never timed.
void BM_World(benchmark::State& state, WorldStep step) {
    World world;
    if (!world.ready) {
        state.SkipWithError("the built pictures are missing from " ZEM_DATA_DIR);
        return;
    }
    for (auto _ : state) {
        ++FrameCounter;  // the pick-ups spin
        switch (step) {
            case STEP_BACKDROP: DrawBackdrop(); break;
            case STEP_GOLD: DrawGold(); break;
            case STEP_MAP: DrawMap(); break;
            case STEP_BLOCKS: DrawBlocks(); break;
            case STEP_PARTICLES: DrawParticles(); break;
            case STEP_BANNER: DrawBanner(); break;
            case STEP_PRESENT: world.Present(); break;
            case STEP_FRAME: world.Frame(); break;
        }
    }
}
// The numbered names keep the steps listed in drawing order.
BENCHMARK_CAPTURE(BM_World, 1_backdrop, STEP_BACKDROP);
BENCHMARK_CAPTURE(BM_World, 2_gold_60, STEP_GOLD);
BENCHMARK_CAPTURE(BM_World, 3_map_21x14, STEP_MAP);
BENCHMARK_CAPTURE(BM_World, 4_blocks_4, STEP_BLOCKS);
BENCHMARK_CAPTURE(BM_World, 5_particles_1024, STEP_PARTICLES);
BENCHMARK_CAPTURE(BM_World, 6_banner, STEP_BANNER);
BENCHMARK_CAPTURE(BM_World, 7_present, STEP_PRESENT);
BENCHMARK_CAPTURE(BM_World, 8_whole_frame, STEP_FRAME);

// Reference: copying one 64000-byte page.
void BM_CopyPage(benchmark::State& state) {
    // 64000 bytes is one 320 x 200 page. ClobberMemory keeps each copy from being dropped as
    // unused.
    std::vector<uint8_t> a(64000, 1), b(64000);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPage);

}  // namespace

BENCHMARK_MAIN();
