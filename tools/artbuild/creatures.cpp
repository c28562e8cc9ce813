// Generated figures: the coin, the flyer and the two big walkers (all facing left).
#include <cmath>

#include "build.h"
#include "draw.h"

namespace art {

Pixmap MakeCoin(const Palette& pal) {
    Pixmap p(16, 16);
    const float c = 8.f, r = 7.5f;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            float b = Lambert(dx / r * 0.8f, dy / r * 0.8f);
            if (d > r - 2.f) b = Lambert(-dx / r, -dy / r) * 0.9f + 0.05f;  // raised rim
            if (d > r - 1.f) b = Lambert(dx / r, dy / r);
            p.Set(x, y, ShadeDither(pal, "gold", b, x, y, 2, 7));
        }
    // A "Z" struck into the face: dark cut with a lit lower-right edge.
    static const char* kZ[] = {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"};
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 5; ++i)
            if (kZ[j][i] == '#') {
                p.Set(6 + i, 5 + j, pal.At("gold", 3));
                if (p.Get(7 + i, 6 + j) != pal.At("gold", 3)) p.Set(7 + i, 6 + j, pal.At("gold", 7));
            }
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 5; ++i)
            if (kZ[j][i] == '#') p.Set(6 + i, 5 + j, pal.At("gold", 3));
    p.Set(4, 4, 15);
    p.Set(5, 3, pal.At("gold", 7));
    p.Set(3, 5, pal.At("gold", 7));
    return Outline(p, pal.At("gold", 0));
}

// Flyer: a round purple buzzer with a big eye; pose 0 to 3 moves the wings from up to down.
Pixmap MakeFlyer(const Palette& pal, int pose) {
    Pixmap p(24, 20);
    static const float kAngle[4] = {-1.05f, -0.45f, 0.15f, 0.6f};
    float a = kAngle[pose];
    for (int side = 0; side < 2; ++side) {
        float sx = side ? 15.f : 9.f, dir = side ? 1.f : -1.f, len = 10.f;
        Pt root{sx, 9.f};
        Pt tip{sx + dir * len * std::cos(a), 9.f + len * std::sin(a)};
        Pt mid{sx + dir * len * 0.55f * std::cos(a + 0.7f), 9.f + len * 0.55f * std::sin(a + 0.7f) + 3.f};
        ShadedPolygon(p, pal, side ? "cyan" : "cyan", {root, tip, mid, {sx, 12.f}}, 3, 7);
        Line(p, int(root.x), int(root.y), int(tip.x), int(tip.y), pal.At("cyan", 7));
    }
    ShadedEllipse(p, pal, "purple", 12.f, 11.f, 6.5f, 6.f, 1, 7);
    // stripes
    for (int x = 9; x <= 17; ++x)
        if (p.Get(x, 14)) p.Set(x, 14, pal.At("purple", 2));
    // eye looking left
    FillEllipse(p, 9.5f, 9.5f, 2.6f, 2.6f, 15);
    p.Set(8, 9, pal.At("grey", 0));
    p.Set(8, 10, pal.At("grey", 0));
    p.Set(9, 10, pal.At("grey", 0));
    // stinger and feet
    p.Set(19, 12, pal.At("gold", 5));
    p.Set(20, 12, pal.At("gold", 6));
    p.Set(10, 17, pal.At("gold", 4));
    p.Set(14, 17, pal.At("gold", 4));
    // fangs
    p.Set(7, 13, 15);
    p.Set(9, 14, 15);
    return Outline(p, pal.At("grey", 0));
}

// Type 2 walker: a wild boar, 44 x 19, feet on the bottom row: high bristly shoulders, a long
// wedge of a head with a snout disc and tusks curving up, short legs on hooves, a thin tail.
// Pose 0 has the legs under the body; poses 1 and 2 are the two halves of a trot.
Pixmap MakeBoar(const Palette& pal, int pose) {
    Pixmap p(44, 19);
    int K = pal.At("grey", 0);
    // Legs, far pair first and darker: hip, knee, hoof; the trot moves diagonal pairs together.
    static const int kSwing[3][4] = {{-1, 1, 1, -1}, {3, -3, -3, 3}, {-3, 3, 3, -3}};
    const int hipX[4] = {12, 31, 15, 34};
    for (int i = 0; i < 4; ++i) {
        bool far = i < 2;
        int hip = hipX[i], hoof = hip + kSwing[pose][i], knee = hip + kSwing[pose][i] / 2 + (i % 2 ? 1 : -1);
        int light = pal.At("earth", far ? 1 : 3), dark = pal.At("earth", far ? 0 : 2);
        for (int y = 9; y <= 16; ++y) {
            int x = y < 13 ? hip + (knee - hip) * (y - 9) / 4 : knee + (hoof - knee) * (y - 13) / 3;
            p.Set(x, y, light);
            p.Set(x + 1, y, dark);
        }
        p.Fill(hoof - 1, 17, 3, 2, pal.At("grey", far ? 1 : 3));
        p.Set(hoof - 1, 17, pal.At("grey", far ? 2 : 5));
    }
    int bob = pose == 0 ? 0 : 1;
    // Body: a round rump behind high shoulders, darker underneath.
    ShadedEllipse(p, pal, "earth", 27.f, 7.5f + bob, 13.5f, 4.5f, 1, 5);
    ShadedEllipse(p, pal, "earth", 18.f, 6.5f + bob, 7.5f, 5.5f, 1, 6);
    // The head: a long wedge down to the snout.
    ShadedPolygon(p, pal, "earth",
                  {{13.f, 2.f + bob}, {14.f, 11.f + bob}, {7.f, 12.5f + bob}, {1.5f, 11.f + bob},
                   {1.f, 7.f + bob}, {6.f, 3.5f + bob}},
                  2, 6);
    for (int y = 3; y < 11; ++y) p.Set(13 + (y > 7), y + bob, pal.At("earth", 1));  // where the head meets the neck
    // A bristly mane along the neck and back, tallest over the shoulders.
    for (int x = 8; x < 33; ++x) {
        int top = 0;
        while (top < 19 && !p.Get(x, top)) ++top;
        int h = (x >= 12 && x < 24) ? 2 + (x % 2) : 1 + (x % 2);
        for (int k = 1; k <= h; ++k) p.Set(x - (k > 1 ? 1 : 0), top - k + 1, pal.At("earth", k == 1 ? 1 : 0));
    }
    // Ear, pricked up.
    ShadedPolygon(p, pal, "earth", {{8.f, 4.f + bob}, {9.5f, -0.5f + bob}, {12.f, 3.5f + bob}}, 3, 7);
    p.Set(10, 2 + bob, pal.At("pink", 3));
    // Snout disc with nostrils, a tusk curving up in front of it, a small mean eye.
    ShadedEllipse(p, pal, "pink", 1.8f, 9.f + bob, 1.8f, 2.4f, 2, 6);
    p.Set(1, 8 + bob, K);
    p.Set(1, 10 + bob, K);
    p.Set(7, 12 + bob, pal.At("grey", 11));
    p.Set(6, 12 + bob, 15);
    p.Set(5, 12 + bob, 15);
    p.Set(4, 11 + bob, 15);
    p.Set(4, 10 + bob, 15);
    p.Set(7, 6 + bob, K);
    p.Set(8, 6 + bob, K);
    p.Set(7, 5 + bob, pal.At("red", 6));
    // Tail with a tuft.
    p.Set(41, 5 + bob, pal.At("earth", 2));
    p.Set(42, 6 + bob, pal.At("earth", 2));
    p.Set(42, 7 + bob, pal.At("earth", 1));
    p.Set(42, 8 + bob, pal.At("earth", 0));
    p.Set(41, 8 + bob, pal.At("earth", 0));
    return Outline(p, K);
}

// Type 1 walker: a club-carrying goblin, 30 x 28, feet on the bottom row. Pose 0 passes with
// the back foot drawn up and the body high; poses 1 and 2 are long strides a pixel lower, the
// fist and the club swinging against the legs.
Pixmap MakeGoblin(const Palette& pal, int pose) {
    Pixmap p(30, 28);
    int K = pal.At("grey", 0);
    static const int kStep[3][2] = {{-1, 3}, {-6, 5}, {7, -8}};
    int bob = pose == 0 ? 0 : 1;
    // legs; in pose 0 the far (back) foot is lifted
    for (int i = 0; i < 2; ++i) {
        int hip = i ? 17 : 12;
        int foot = hip + kStep[pose][i];
        int lift = pose == 0 && i == 1 ? 3 : 0;
        for (int y = 19; y < 26 - lift; ++y) {
            int x = hip + (foot - hip) * (y - 19) / (6 - lift);
            p.Fill(x, y, 3, 1, pal.At("moss", i ? 3 : 4));
        }
        p.Fill(foot - 2, 26 - lift, 5, 2, pal.At("wood", 2));
        p.Fill(foot - 2, 26 - lift, 2, 1, pal.At("wood", 4));
    }
    // the club, carried over the far shoulder
    int swing = pose == 2 ? 3 : (pose == 1 ? -2 : 0);
    ShadedPolygon(
        p, pal, "wood",
        {{17.f, 15.f + bob}, {19.f, 16.f + bob}, {28.f, 3.f + bob + swing}, {25.f, 0.f + bob + swing}}, 2, 7);
    for (int i = 0; i < 3; ++i) p.Set(24 + i, 2 + i + bob + swing, pal.At("stone", 6));
    // body with a loincloth
    ShadedEllipse(p, pal, "moss", 15.f, 15.f + bob, 7.5f, 6.5f, 1, 7);
    p.Fill(9, 18 + bob, 13, 3, pal.At("earth", 4));
    p.Fill(9, 18 + bob, 13, 1, pal.At("earth", 6));
    p.Set(15, 19 + bob, pal.At("gold", 6));
    // head with a big nose and pointed ears
    ShadedEllipse(p, pal, "moss", 12.f, 7.f + bob, 6.5f, 5.5f, 1, 7);
    ShadedPolygon(p, pal, "moss", {{17.f, 4.f + bob}, {23.f, 1.f + bob}, {18.f, 8.f + bob}}, 3, 7);
    ShadedPolygon(p, pal, "moss", {{7.f, 5.f + bob}, {3.f, 2.f + bob}, {6.f, 8.f + bob}}, 3, 7);
    ShadedEllipse(p, pal, "moss", 6.f, 9.f + bob, 2.5f, 2.2f, 3, 7);
    p.Set(8, 6 + bob, 15);
    p.Set(9, 6 + bob, 15);
    p.Set(8, 7 + bob, pal.At("red", 4));
    p.Fill(7, 11 + bob, 5, 1, K);
    p.Set(8, 12 + bob, 15);
    p.Set(10, 12 + bob, 15);
    // a fist in front, swinging against the near leg
    static const float kFist[3] = {8.f, 11.f, 5.f};
    ShadedEllipse(p, pal, "moss", kFist[pose], 15.f + bob, 2.2f, 2.f, 2, 7);
    return Outline(p, K);
}

}  // namespace art
