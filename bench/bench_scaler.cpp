// Cost of the desktop's sharp enlargement on the processor (no graphics card): the 8-bit page
// through its palette into a 960 x 720 window's pixels, as in play (every row of the page changed
// since the last picture, the camera moving) and standing still (only a sprite's rows changed);
// beside it, writing the window's pixels once, the floor of any enlargement.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/page_layout.h"
#include "platform/sharp_scaler.h"

namespace {

constexpr int kPageW = 320, kPageH = 200;

struct Window {
    int w, h;
    plat::view::PageView v;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> page;
    uint32_t words[256];
    plat::view::SharpScaler scaler;

    Window(int width, int height)
        : w(width), h(height), v(plat::view::FitPage(width, height, kPageW, kPageH)),
          pixels(size_t(width) * size_t(height)), page(size_t(kPageW) * kPageH) {
        for (int i = 0; i < 256; ++i) words[i] = 0xFF000000u | uint32_t(i * 0x010307);
    }
    // A page of a world scrolled `frame` pixels: every row differs from the frame before.
    void Scroll(int frame) {
        for (int y = 0; y < kPageH; ++y)
            for (int x = 0; x < kPageW; ++x) page[size_t(y * kPageW + x)] = uint8_t(((x + frame) >> 2) ^ ((y + frame) >> 3) ^ (x * 7));
    }
    void Show() {
        scaler.ScaleIndexed(page.data(), words, kPageW, kPageH, v.scaleX, v.scaleY,
                            pixels.data() + size_t(v.y) * size_t(w) + size_t(v.x), w, v.w, v.h);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
};

// Every row changed: the pages of two scrolled frames taken in turn.
void BM_ScaleMoving(benchmark::State& state) {
    Window win(int(state.range(0)), int(state.range(1)));
    std::vector<uint8_t> pages[2];
    for (int f = 0; f < 2; ++f) {
        win.Scroll(f);
        pages[f] = win.page;
    }
    int f = 0;
    for (auto _ : state) {
        win.page = pages[f ^= 1];
        win.Show();
    }
}
BENCHMARK(BM_ScaleMoving)->Args({960, 720})->Args({1920, 1080})->Args({640, 480});

// Standing still: one 16 x 16 sprite's rows change between pictures.
void BM_ScaleStill(benchmark::State& state) {
    Window win(int(state.range(0)), int(state.range(1)));
    win.Scroll(0);
    win.Show();
    int f = 0;
    for (auto _ : state) {
        f ^= 1;
        for (int y = 90; y < 106; ++y) std::memset(&win.page[size_t(y * kPageW + 150)], f ? 7 : 9, 16);
        win.Show();
    }
}
BENCHMARK(BM_ScaleStill)->Args({960, 720});

// For scale: writing every pixel of the window once.
void BM_FillWindow(benchmark::State& state) {
    std::vector<uint32_t> pixels(size_t(state.range(0)) * size_t(state.range(1)));
    uint32_t c = 0;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), ++c);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillWindow)->Args({960, 720});

}  // namespace

BENCHMARK_MAIN();
