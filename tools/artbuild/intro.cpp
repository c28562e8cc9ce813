// The intro pictures: two halves of a top banner, two of a bottom banner and two bobbing scenes.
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

void Centre(Pixmap& dst, const Pixmap& src, int cy) { dst.Blit(src, (dst.w - src.w) / 2, cy - src.h / 2); }

}  // namespace

std::vector<Pixmap> MakeIntro(const Palette& pal, const ArtSet& art, const std::string& glyphPath,
                              const Pixmap& hero, const Pixmap& coin, const Pixmap& boar, const Pixmap& flyer) {
    (void)art;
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
    // 4: Zem running among coins
    Pixmap left(150, 64);
    for (int i = 0; i < 3; ++i) left.Blit(Scale(coin, 2, 2), 70 + i * 26, 6 + (i % 2) * 16);
    left.Blit(Scale(hero, 3, 3), 12, 64 - 54);
    out.push_back(left);
    // 5: the island's creatures
    Pixmap right(150, 64);
    right.Blit(Scale(flyer, 2, 2), 96, 0);
    right.Blit(Scale(boar, 2, 2), 4, 64 - 38);
    out.push_back(right);
    return out;
}

}  // namespace art
