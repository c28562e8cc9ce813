/*
 * Pixel-art drawing helpers: flat fills, lines and shaded shapes whose brightness at each pixel
 * becomes a palette index. ShadedEllipse gives Lambert each pixel's position on a unit disc.
 * ShadedPolygon uses a diagonal gradient across the polygon's bounding box. Both pass the
 * brightness to ShadeDither, which maps it onto a span of a named ramp with a 2 x 2 ordered
 * dither. Polygon fills test every pixel centre of the whole pixmap with an even-odd rule.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

namespace art {

float Lambert(float nx, float ny) {
    float d = nx * nx + ny * ny;
    // Outside the unit disc the surface is treated as edge-on, with nz 0.
    float nz = d < 1.f ? std::sqrt(1.f - d) : 0.f;
    const float lx = -0.55f, ly = -0.6f, lz = 0.58f;
    float v = nx * lx + ny * ly + nz * lz;
    // The result is scaled and lifted so that points facing away stay above the darkest shade. At
    // the centre, nz 1 gives v 0.58, and 0.58 * 0.8 + 0.25 = 0.714.
    return std::clamp(v * 0.8f + 0.25f, 0.f, 1.f);
}

int ShadeDither(const Palette& pal, const std::string& ramp, float brightness, int x, int y, int lo, int hi) {
    int count = pal.ramps.at(ramp).count;
    if (hi < 0) hi = count - 1;
    static const float kBayer[4] = {0.125f, 0.625f, 0.875f, 0.375f};
    // The dither moves the level by at most 0.2625 either way. With lo 1, hi 7 and brightness
    // 0.714 the level is 5.28: it rounds to 6 at odd y and even x (offset +0.2625) and to 5 at the
    // other three cells.
    float v = lo + brightness * float(hi - lo) + (kBayer[(y & 1) * 2 + (x & 1)] - 0.5f) * 0.7f;
    int k = int(std::lround(v));
    return pal.At(ramp, std::clamp(k, lo, hi));
}

void ShadedEllipse(Pixmap& p, const Palette& pal, const std::string& ramp, float cx, float cy, float rx,
                   float ry, int lo, int hi) {
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            // Pixel centres are normalised so the ellipse becomes the unit disc. The loops run one
            // pixel past the bounds to catch pixels lost to rounding.
            float nx = (float(x) + 0.5f - cx) / rx, ny = (float(y) + 0.5f - cy) / ry;
            if (nx * nx + ny * ny > 1.f) continue;
            p.Set(x, y, ShadeDither(pal, ramp, Lambert(nx, ny), x, y, lo, hi));
        }
}

void FillEllipse(Pixmap& p, float cx, float cy, float rx, float ry, int c) {
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            float nx = (float(x) + 0.5f - cx) / rx, ny = (float(y) + 0.5f - cy) / ry;
            if (nx * nx + ny * ny <= 1.f) p.Set(x, y, c);
        }
}

static bool Inside(const std::vector<Pt>& poly, float x, float y) {
    bool in = false;
    // j trails i, so every edge is tested once, including the closing edge from the last vertex
    // back to the first.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // The straddle test guarantees that the two y values differ, so the division never divides
        // by zero.
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

void FillPolygon(Pixmap& p, const std::vector<Pt>& poly, int c) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (Inside(poly, float(x) + 0.5f, float(y) + 0.5f)) p.Set(x, y, c);
}

void ShadedPolygon(Pixmap& p, const Palette& pal, const std::string& ramp, const std::vector<Pt>& poly,
                   int lo, int hi) {
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (const Pt& q : poly) {
        minx = std::min(minx, q.x), maxx = std::max(maxx, q.x);
        miny = std::min(miny, q.y), maxy = std::max(maxy, q.y);
    }
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (Inside(poly, float(x) + 0.5f, float(y) + 0.5f)) {
                // Brightness falls from 1 at the box's top-left to 0 at its bottom-right. In a box
                // from 0 to 10, pixel (5, 5) gets 1 - (0.25 + 0.25) = 0.5. max(1, ...) keeps a
                // flat box from dividing by zero.
                float t = 1.f - ((float(x) - minx) / std::max(1.f, maxx - minx) * 0.5f +
                                 (float(y) - miny) / std::max(1.f, maxy - miny) * 0.5f);
                p.Set(x, y, ShadeDither(pal, ramp, t, x, y, lo, hi));
            }
}

// Walks the line with an integer error term in any direction and draws both endpoints.
void Line(Pixmap& p, int x0, int y0, int x1, int y1, int c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        p.Set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

}  // namespace art
