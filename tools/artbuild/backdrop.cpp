// The 640 x 480 backdrop: sky, clouds, far crags with ruined towers and foothills below them,
// quiet enough to play over on every island.
#include <algorithm>
#include <cmath>
#include <vector>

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
    // Clouds: a few soft banks, lit from above; their edges are cut clean and drawn a shade
    // darker, so they never fray into a chequer against the sky.
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < W; ++x) {
            float band = 0.f;
            const float centres[3] = {60.f, 150.f, 250.f};
            const float widths[3] = {40.f, 45.f, 30.f};
            for (int b = 0; b < 3; ++b) {
                float d = (float(y) - centres[b]) / widths[b];
                band = std::max(band, std::exp(-d * d));
            }
            float n = Fractal(float(x) / 110.f, float(y) / 30.f, 3, 77);
            float c = (n - 0.6f) * 4.f * band;
            if (c <= 0.12f) continue;
            float lit = Fractal(float(x) / 110.f, float(y - 6) / 30.f, 3, 77) - n;  // lighter on top
            float v = std::clamp(c * 5.f + 2.5f - lit * 30.f, 1.f, 7.f);
            int k = c < 0.17f ? 1 : int(std::floor(dither(v, x, y) + 0.5f));
            p.Set(x, y, pal.At("cloud", std::clamp(k, 0, 7)));
        }
    // Far ranges: craggy peaks rather than soft hills, so that the same picture serves the caves
    // and the towers as well as the shore; the nearer range is darker and carries a few ruined
    // towers on its crests.
    for (int layer = 0; layer < 2; ++layer) {
        std::vector<float> ridge(W);
        for (int x = 0; x < W; ++x) {
            float f = Fractal(float(x) / (layer ? 90.f : 140.f), float(layer) * 7.f, 4, 300 + layer);
            float crag = 1.f - std::fabs(2.f * f - 1.f);  // sharp crests where the noise turns
            float height = std::max(0.f, 0.6f * f + 0.6f * crag * crag - 0.45f);
            ridge[size_t(x)] = float(horizon) - 6.f - height * (layer ? 110.f : 170.f) + (layer ? 8.f : 0.f);
        }
        if (layer == 1) {
            const int towerX[3] = {118, 352, 548}, towerH[3] = {40, 56, 32};
            for (int t = 0; t < 3; ++t) {
                int cx = towerX[t];
                float base = ridge[size_t(cx)];
                for (int x = cx - 8; x <= cx + 8; ++x) {
                    bool merlon = (x - cx + 8) % 5 < 3;
                    float top = base - float(towerH[t]) - (merlon ? 4.f : 0.f);
                    if (t == 2 && x > cx + 3) top += 9.f;  // broken
                    ridge[size_t(x)] = std::min(ridge[size_t(x)], top);
                }
            }
        }
        for (int x = 0; x < W; ++x) {
            int r = int(ridge[size_t(x)]);
            for (int y = r; y < horizon + 12; ++y) {
                float depth = (float(y) - float(r)) / 40.f;
                float face = Fractal(float(x) / 5.f, float(y) / 30.f, 2, 400 + layer);  // cliff streaks
                float v = (layer ? 5.f : 9.f) - depth * 2.f + (face - 0.5f) * 2.5f;
                if (y == r) v += 2.f;
                int k = std::clamp(int(std::floor(dither(v, x, y) + 0.5f)), 0, 15);
                p.Set(x, y, pal.At("hill", k));
            }
        }
    }
    // Wooded foothills below the crags, rolling down to the picture's foot: an island's pit or a
    // gap in its rock shows far-off land, never a sheet of water a player might take for a lake.
    // Each range is nearer, darker and less hazy than the one behind it; the nearer ones are
    // dappled with treetops.
    struct Range {
        float top, rise, scale, shade, trees;
        int seed;
    };
    const Range ranges[3] = {{348.f, 56.f, 150.f, 11.f, 0.7f, 610},
                             {388.f, 50.f, 120.f, 8.f, 1.5f, 620},
                             {444.f, 46.f, 90.f, 5.f, 2.5f, 630}};
    for (const Range& range : ranges) {
        for (int x = 0; x < W; ++x) {
            float f = Fractal(float(x) / range.scale, 0.5f, 4, range.seed);
            int r = int(range.top - f * range.rise);
            for (int y = std::max(r, 0); y < H; ++y) {
                float depth = (float(y) - float(r)) / 50.f;
                float crowns = Fractal(float(x) / 3.f, float(y) / 2.5f, 2, range.seed + 1);
                float v = range.shade - std::min(depth, 1.5f) * 2.f - (crowns - 0.5f) * range.trees * 2.f;
                if (y - r < 2) v += 2.f;  // a lit crest against the range behind
                int k = std::clamp(int(std::floor(dither(v, x, y) + 0.5f)), 0, 15);
                p.Set(x, y, pal.At("vale", k));
            }
        }
    }
    return p;
}

}  // namespace art
