// The 640 x 480 backdrop: sky, clouds, far hills and sea, quiet enough to play over.
#include <algorithm>
#include <cmath>

#include "build.h"

namespace art {

Pixmap MakeBackdrop(const Palette& pal) {
    const int W = 640, H = 480;
    Pixmap p(W, H);
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    auto dither = [&](float v, int x, int y) {
        return v + (float(kBayer[y & 3][x & 3]) + 0.5f) / 16.f - 0.5f;
    };
    const int horizon = 318;
    // Sky: deep at the top, pale towards the horizon.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float t = std::clamp(float(y) / float(horizon), 0.f, 1.f);
            float v = std::pow(t, 1.3f) * 31.f;
            p.Set(x, y, pal.At("sky", int(std::floor(dither(v, x, y) + 0.5f))));
        }
    // Clouds: soft fractal puffs in a few bands, lit from above.
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < W; ++x) {
            float band = 0.f;
            const float centres[3] = {60.f, 150.f, 250.f};
            const float widths[3] = {40.f, 45.f, 30.f};
            for (int b = 0; b < 3; ++b) {
                float d = (float(y) - centres[b]) / widths[b];
                band = std::max(band, std::exp(-d * d));
            }
            float n = Fractal(float(x) / 90.f, float(y) / 34.f, 4, 77);
            float c = (n - 0.58f) * 4.f * band;
            if (c <= 0.05f) continue;
            float lit = Fractal(float(x) / 90.f, float(y - 6) / 34.f, 4, 77) - n;  // lighter on top
            float v = std::clamp(c * 5.f + 2.f - lit * 30.f, 0.f, 7.f);
            int k = int(std::floor(dither(v, x, y) + 0.5f));
            if (c < 0.15f && ((x + y) & 1)) continue;  // feathered edges
            p.Set(x, y, pal.At("cloud", std::clamp(k, 0, 7)));
        }
    // Far hills: two ridges, the nearer one darker.
    for (int layer = 0; layer < 2; ++layer)
        for (int x = 0; x < W; ++x) {
            float f = Fractal(float(x) / (layer ? 90.f : 150.f), float(layer) * 7.f, 4, 300 + layer);
            float ridge = float(horizon) - 6.f - std::max(0.f, f - 0.3f) * (layer ? 70.f : 130.f);
            ridge += layer ? 8.f : 0.f;
            for (int y = int(ridge); y < horizon + 12; ++y) {
                float depth = (float(y) - ridge) / 40.f;
                float v = (layer ? 9.f : 13.f) - depth * 4.f +
                          (Fractal(float(x) / 20.f, float(y) / 10.f, 3, 400 + layer) - 0.5f) * 5.f;
                if (y == int(ridge)) v += 2.f;
                int k = std::clamp(int(std::floor(dither(v, x, y) + 0.5f)), 0, 15);
                p.Set(x, y, pal.At("hill", k));
            }
        }
    // Sea: brighter near the horizon, with gentle streaks of light.
    for (int y = horizon + 12; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float t = float(y - horizon - 12) / float(H - horizon - 12);
            float v = 12.f - t * 9.f;
            float wave = Fractal(float(x) / 40.f, float(y) / 3.f, 3, 500);
            if (wave > 0.62f)
                v += 3.f;
            else if (wave < 0.35f)
                v -= 1.5f;
            int k = std::clamp(int(std::floor(dither(v, x, y) + 0.5f)), 0, 15);
            p.Set(x, y, pal.At("sea", k));
        }
    return p;
}

}  // namespace art
