// Blits between software surfaces: keyed and plain copies of any width, through clip lists, and a
// surface drawn onto itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace {

struct Pixels {
    plat::Surface* s = nullptr;
    int32_t w = 0, h = 0;
    Pixels(int32_t width, int32_t height) : s(plat::CreateSurface(width, height)), w(width), h(height) {}
    ~Pixels() { plat::ReleaseSurface(s); }
    uint8_t* Lock() {
        uint8_t* p = nullptr;
        int32_t pitch = 0;
        plat::LockSurface(s, &p, &pitch);
        return p;
    }
    void Unlock() { plat::UnlockSurface(s); }
    std::vector<uint8_t> Copy() {
        const uint8_t* p = Lock();
        std::vector<uint8_t> v(p, p + w * h);
        Unlock();
        return v;
    }
};

uint32_t gSeed = 99;
uint8_t Next() {
    gSeed = gSeed * 1103515245u + 12345u;
    return static_cast<uint8_t>(gSeed >> 16);
}

// Every width from a pixel to past two 16-pixel pieces, at every alignment, and 16 x 16 tiles
// inside, across and outside the clip rectangles and the page's edges, keyed and plain, onto a
// page with and without a clip list of two bands: each pixel is the source's where it lets
// through (non-zero, when keyed) and inside the clip, the old page's everywhere else.
TEST(SurfaceBlt, EveryWidthAndPlaceMatchesThePixelRule) {
    Pixels src(48, 20), page(80, 40);
    uint8_t* sp = src.Lock();
    for (int i = 0; i < 48 * 20; ++i) sp[i] = Next() % 3 == 0 ? 0 : Next();  // a third transparent
    src.Unlock();
    const std::vector<uint8_t> source = src.Copy();
    plat::Clipper* bands = plat::CreateClipper();
    const plat::Rect clips[2] = {{0, 0, 80, 9}, {5, 12, 61, 40}};
    ASSERT_TRUE(plat::SetClipList(bands, clips, 2));
    auto inClip = [&](bool clipped, int x, int y) {
        if (!clipped) return true;
        for (const plat::Rect& c : clips)
            if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return true;
        return false;
    };
    for (int clipped = 0; clipped < 2; ++clipped) {
        plat::AttachClipper(page.s, clipped ? bands : nullptr);
        for (int keyed = 0; keyed < 2; ++keyed) {
            plat::SetColourKey(src.s, keyed != 0);
            struct Case {
                int32_t w, h, sx, sy, dx, dy;
            };
            std::vector<Case> cases;
            for (int32_t w = 1; w <= 40; ++w) cases.push_back({w, 1 + w % 14, w % 7, w % 5, (w * 13) % 37, (w * 3) % 25});
            const int32_t tilePlaces[][2] = {{0, 0}, {64, 24}, {10, 30}, {2, -6}, {70, 3}, {20, 4}, {30, 8}, {-16, 0}};
            for (const auto& at : tilePlaces) cases.push_back({16, 16, 3, 2, at[0], at[1]});
            for (const Case& c : cases) {
                const int32_t w = c.w, h = c.h, sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy;
                uint8_t* pp = page.Lock();
                for (int i = 0; i < 80 * 40; ++i) pp[i] = Next();
                page.Unlock();
                const std::vector<uint8_t> before = page.Copy();
                const bool inside = dx >= 0 && dy >= 0 && dx + w <= 80 && dy + h <= 40;
                ASSERT_EQ(plat::Blt(page.s, plat::Rect{dx, dy, dx + w, dy + h}, src.s,
                                    plat::Rect{sx, sy, sx + w, sy + h}, plat::BLT_KEYSRC),
                          clipped != 0 || inside);
                const std::vector<uint8_t> after = page.Copy();
                for (int y = 0; y < 40; ++y) {
                    for (int x = 0; x < 80; ++x) {
                        uint8_t want = before[y * 80 + x];
                        if (x >= dx && x < dx + w && y >= dy && y < dy + h && inClip(clipped != 0, x, y) &&
                            (clipped != 0 || inside)) {
                            const uint8_t s = source[(sy + y - dy) * 48 + sx + x - dx];
                            if (!keyed || s != 0) want = s;
                        }
                        ASSERT_EQ(after[y * 80 + x], want)
                            << "width " << w << (keyed ? " keyed" : " plain") << (clipped ? " clipped" : "")
                            << " at " << x << "," << y;
                    }
                }
            }
        }
    }
    plat::AttachClipper(page.s, nullptr);
    plat::ReleaseClipper(bands);
}

// Drawn onto itself one pixel to the right, a keyed row is copied pixel after pixel: each pixel
// written is read again, so the first non-zero pixel runs on over the whole row, over the 9 too.
TEST(SurfaceBlt, KeyedBlitOntoItselfGoesPixelByPixel) {
    Pixels s(40, 1);
    uint8_t* p = s.Lock();
    for (int x = 0; x < 40; ++x) p[x] = 0;
    p[0] = 5;
    p[20] = 9;
    s.Unlock();
    plat::SetColourKey(s.s, true);
    ASSERT_TRUE(plat::Blt(s.s, plat::Rect{1, 0, 40, 1}, s.s, plat::Rect{0, 0, 39, 1}, plat::BLT_KEYSRC));
    const std::vector<uint8_t> v = s.Copy();
    for (int x = 0; x < 40; ++x) EXPECT_EQ(v[x], 5) << x;
}

}  // namespace
