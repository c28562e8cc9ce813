// The intro pictures: two halves of a top banner, two of a bottom banner, two bobbing scenes and
// the bottom banner's first half for touch screens.
#include <algorithm>
#include <cmath>

#include "build.h"
#include "draw.h"

namespace art {
namespace {

// A plaque with a sunset gradient, gold rim and rivets, filling w x h.
Pixmap Plaque(const Palette& pal, int w, int h) {
    Pixmap p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = float(y) / float(h - 1);
            int k = int(std::lround(4.f + t * 24.f + (Hash(x / 2, y, 9) - 0.5f) * 1.5f));
            p.Set(x, y, pal.At("sky", std::clamp(k, 0, 31)));
        }
    for (int x = 0; x < w; ++x) {
        p.Set(x, 0, pal.At("gold", 2));
        p.Set(x, 1, pal.At("gold", 7));
        p.Set(x, 2, pal.At("gold", 5));
        p.Set(x, h - 3, pal.At("gold", 5));
        p.Set(x, h - 2, pal.At("gold", 3));
        p.Set(x, h - 1, pal.At("gold", 1));
    }
    for (int x = 8; x < w; x += 32) {
        FillEllipse(p, float(x), 6.f, 1.6f, 1.6f, pal.At("gold", 6));
        FillEllipse(p, float(x), float(h) - 6.f, 1.6f, 1.6f, pal.At("gold", 4));
        p.Set(x - 1, 5, 15);
    }
    return p;
}

// A small floating island across the bottom of a w x h picture; its grass top is at row top.
void Island(Pixmap& p, const Palette& pal, int top) {
    int w = p.w, h = p.h;
    for (int y = top; y < h; ++y) {
        float t = float(y - top) / float(h - top);
        float half = (float(w) / 2.f - 4.f) * (1.f - t * t * 0.85f);
        for (int x = 0; x < w; ++x) {
            float dx = float(x) - float(w) / 2.f;
            float edge = half - 3.f * Hash(x / 3, y, 5);
            if (std::fabs(dx) > edge) continue;
            int k;
            if (y < top + 2)
                k = pal.At("grass", y == top ? 7 : 6);
            else if (y < top + 4 + int(Hash(x, 0, 3) * 2.f))
                k = pal.At("grass", 4);
            else
                k = pal.At("earth",
                           std::clamp(5 - int(t * 5.f) - (dx > 0.f ? 1 : 0) + (Hash(x, y, 8) > 0.8f ? -1 : 0),
                                      1, 6));
            p.Set(x, y, k);
        }
    }
    Pixmap o = Outline(p, pal.At("grey", 0));
    p = o;
}

// The ground of a scene: a floating island with grass on row top and gold ore in its earth,
// drawn on its own so that it takes its outline.
Pixmap Ground(const Palette& pal, int w, int h, int top) {
    Pixmap g(w, h);
    Island(g, pal, top);
    for (int i = 0; i < 24; ++i) {
        float x = 14.f + float(i % 8) * float(w - 28) / 7.f + (Hash(i, 1, 21) - 0.5f) * 10.f;
        float y = float(top) + 7.f + Hash(i, 2, 21) * float(h - top - 10);
        if (g.Get(int(x), int(y)) && g.Get(int(x) + 2, int(y) + 1))
            ShadedEllipse(g, pal, "gold", x, y, 2.f, 1.4f, 3, 7);
    }
    return g;
}

// An evening sky in a gold frame, opaque everywhere: whatever slice of a scene the band between
// the banners shows is picture, never bare black.
Pixmap SceneBack(const Palette& pal, int w, int h) {
    Pixmap p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int k = 2 + y * 16 / h + (Hash(x / 3, y / 2, 31) > 0.7f ? 1 : 0);
            p.Set(x, y, Hash(x, y, 33) > 0.992f ? 15 : pal.At("sky", k));
        }
    for (int x = 0; x < w; ++x) {
        p.Set(x, 0, pal.At("gold", 1)), p.Set(x, 1, pal.At("gold", 6));
        p.Set(x, h - 1, pal.At("gold", 1)), p.Set(x, h - 2, pal.At("gold", 3));
    }
    for (int y = 0; y < h; ++y) {
        p.Set(0, y, pal.At("gold", 1)), p.Set(1, y, pal.At("gold", 6));
        p.Set(w - 1, y, pal.At("gold", 1)), p.Set(w - 2, y, pal.At("gold", 3));
    }
    return p;
}

// A hollow in the island's underside: a dark cave mouth at (cx, cy) with a floor of gold, so that
// the slice of the scene the band shows at the low end of the swing holds treasure, not bare earth.
void Hoard(Pixmap& p, const Palette& pal, const Pixmap& coin, float cx, float cy) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const float dx = (float(x) - cx) / 40.f, dy = (float(y) - cy) / 22.f;
            const float d = dx * dx + dy * dy;
            if (d < 1.f && p.Get(x, y) != 0) p.Set(x, y, d > 0.8f ? pal.At("bearth", 1) : pal.At("bcave", 1 + y % 2));
        }
    for (int i = 0; i < 9; ++i)  // a heap of gold on the cave floor
        ShadedEllipse(p, pal, "gold", cx - 28.f + float(i) * 7.f, cy + 14.f - float(4 - std::abs(i - 4)) * 2.f, 5.f, 3.f, 2, 7);
    p.Blit(coin, int(cx) - 30, int(cy) - 8);
    p.Blit(coin, int(cx) + 14, int(cy) - 12);
    p.Blit(coin, int(cx) - 8, int(cy) - 2);
    for (int i = 0; i < 5; ++i) p.Set(int(cx) - 20 + i * 10, int(cy) - 14 + (i % 2) * 3, 15);  // glints
}

void Centre(Pixmap& dst, const Pixmap& src, int cy) { dst.Blit(src, (dst.w - src.w) / 2, cy - src.h / 2); }

}  // namespace

std::vector<Pixmap> MakeIntro(const Palette& pal, const ArtSet& art, const std::string& glyphPath,
                              const Pixmap& hero, const Pixmap& coin, const Pixmap& boar,
                              const Pixmap& flyer) {
    std::vector<Pixmap> out;
    // 0: the title
    Pixmap top0 = Plaque(pal, 320, 80);
    Centre(top0, MakeBigText(pal, glyphPath, "ZEM'S LOOT", 4, "gold"), 40);
    out.push_back(top0);
    // 1: what the game is about
    Pixmap top1 = Plaque(pal, 320, 80);
    Centre(top1, MakeBigText(pal, glyphPath, "FIND THE GOLD!", 2, "gold"), 26);
    for (int i = 0; i < 7; ++i) top1.Blit(coin, 48 + i * 34, 46 + (i % 2) * 4);
    out.push_back(top1);
    // 2 and 3: the bottom banner
    Pixmap bot0 = Plaque(pal, 320, 56);
    Centre(bot0, MakeBigText(pal, glyphPath, "PRESS SPACE", 2, "gold"), 28);
    out.push_back(bot0);
    Pixmap bot1 = Plaque(pal, 320, 56);
    Centre(bot1, MakeBigText(pal, glyphPath, "FIVE ISLANDS AWAIT", 2, "cyan"), 28);
    out.push_back(bot1);
    // 4 and 5 bob through the band between the banners (rows 80 to 143), their tops swinging from
    // row 30 to row 130, and linger at both ends of the swing: coins and flyers along the top
    // edge, the figures on the grass, and a hoard in a hollow of the island's underside.
    // 4: Zem on a little island of gold, coins arching over it
    const int w = 170, h = 114, top = 48;  // the second is drawn 170 pixels after the first: they meet
    Pixmap left = SceneBack(pal, w, h);
    left.Blit(Ground(pal, w, h, top), 0, 0);
    Hoard(left, pal, coin, 85.f, 80.f);
    left.Blit(Scale(hero, 2, 2), 22, top - 36);
    for (int i = 0; i < 5; ++i) left.Blit(coin, 66 + i * 19, 4 + std::abs(i - 2) * 6);
    for (int i = 0; i < 4; ++i) left.Blit(coin, 70 + i * 23, top - 16 + (i % 2));
    out.push_back(left);
    // 5: the creatures in his way: the boar on the island, flyers above, a snail at its feet
    Pixmap right = SceneBack(pal, w, h);
    right.Blit(Ground(pal, w, h, top), 0, 0);
    Hoard(right, pal, coin, 85.f, 80.f);
    auto beetle = art.find("beetle0");
    if (beetle != art.end()) right.Blit(Scale(beetle->second, 2, 2), 100, 76);
    right.Blit(Scale(boar, 2, 2), 10, top - 38);
    right.Blit(flyer, 112, 3);
    right.Blit(FlipX(flyer), 140, 20);
    auto snail = art.find("snail3");
    if (snail != art.end()) right.Blit(Scale(snail->second, 2, 2), 118, top - 12);
    out.push_back(right);
    // 6: the bottom banner's first half as a touch screen shows it (the on-screen JUMP selects)
    Pixmap tap = Plaque(pal, 320, 56);
    Centre(tap, MakeBigText(pal, glyphPath, "TAP JUMP", 2, "gold"), 28);
    out.push_back(tap);
    return out;
}

}  // namespace art
