// Shaded shapes for the generated pictures: light always comes from the upper left.
#pragma once

#include <vector>

#include "art.h"

namespace art {

struct Pt {
    float x, y;
};

// Brightness 0..1 of a sphere-like surface point (nx, ny in -1..1, towards the viewer by the rest).
float Lambert(float nx, float ny);
// Picks a shade of a ramp for a brightness, with a 2 x 2 ordered dither between neighbours.
int ShadeDither(const Palette& pal, const std::string& ramp, float brightness, int x, int y, int lo = 0,
                int hi = -1);
// An ellipse shaded as a lit dome.
void ShadedEllipse(Pixmap& p, const Palette& pal, const std::string& ramp, float cx, float cy, float rx,
                   float ry, int lo = 1, int hi = 7);
void FillEllipse(Pixmap& p, float cx, float cy, float rx, float ry, int c);
void FillPolygon(Pixmap& p, const std::vector<Pt>& poly, int c);
void ShadedPolygon(Pixmap& p, const Palette& pal, const std::string& ramp, const std::vector<Pt>& poly,
                   int lo, int hi);
void Line(Pixmap& p, int x0, int y0, int x1, int y1, int c);

}  // namespace art
