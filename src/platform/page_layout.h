// Where the page goes in the window: a 4:3 picture, as the 320 x 200 mode filled an old monitor
// (its pixels 1.2 times taller than wide), centred with black bars.
#pragma once

namespace plat::view {

struct PageView {
    int x, y, w, h;          // the 4:3 rectangle in output pixels
    int scaleX, scaleY;      // whole-number enlargement before the smooth fit (at least 1)
};

// The largest 4:3 rectangle centred in an output of outW x outH, and the whole-number factors
// that bring a pageW x pageH page closest to it from below. Empty (w or h 0) for an empty output.
PageView FitPage(int outW, int outH, int pageW, int pageH);

// The default window size: 960 x 720, shrunk (keeping 4:3) to fit an area of availW x availH.
void DefaultWindowSize(int availW, int availH, int* w, int* h);

}  // namespace plat::view
