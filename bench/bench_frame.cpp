// Cost of drawing and presenting one play frame: backdrop, a screen of keyed tiles, page output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/page_convert.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/sprite.h"

namespace {

struct Scene {
    Sprite backdrop{};
    Sprite tiles[8]{};
    Scene() {
        headless::Reset();
        StartGraphics();
        CreateSprite(&backdrop, 640, 480, 0);
        LockSprite(&backdrop);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) backdrop.pixels[y * backdrop.pitch + x] = static_cast<uint8_t>(x ^ y);
        UnlockSprite(&backdrop);
        for (int t = 0; t < 8; ++t) {
            CreateSprite(&tiles[t], 16, 16, SPRITE_COLOURKEY | SPRITE_VIDEOMEMORY);
            LockSprite(&tiles[t]);
            for (int i = 0; i < 256; ++i) tiles[t].pixels[(i / 16) * tiles[t].pitch + i % 16] = ((i + t) % 5) ? static_cast<uint8_t>(i) : 0;
            UnlockSprite(&tiles[t]);
        }
    }
    ~Scene() {
        DestroySprite(&backdrop);
        for (Sprite& t : tiles) DestroySprite(&t);
        ShutdownGraphics();
    }
    void Draw(int frame) {
        DrawSprite(&backdrop, -(frame % 269), -(frame % 180));
        const int sx = -(frame % 16);
        for (int i = 0; i < 14; ++i)
            for (int j = 0; j < 21; ++j) DrawSprite(&tiles[(i + j) % 8], sx + 16 * j, sx + 16 * i);
    }
};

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
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 4};
    std::vector<uint32_t> out(320 * 200);
    for (auto _ : state) {
        ConvertPage(page.data(), 320, 200, 320, palette, out.data(), 320);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PresentPage);

void BM_DrawAndPresent(benchmark::State& state) {
    Scene scene;
    plat::PaletteColour palette[256] = {};
    std::vector<uint32_t> out(320 * 200);
    int frame = 0;
    for (auto _ : state) {
        scene.Draw(frame++);
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        plat::LockSurface(BackPage, &px, &pitch);
        ConvertPage(px, 320, 200, pitch, palette, out.data(), 320);
        plat::UnlockSurface(BackPage);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DrawAndPresent);

// Reference: copying one 64000-byte page.
void BM_CopyPage(benchmark::State& state) {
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
