// The 4:3 place of the page in a window or canvas, and the default window size.
#include "platform/page_layout.h"

#include <algorithm>
#include <cstdint>

namespace plat::view {

PageView FitPage(int outW, int outH, int pageW, int pageH) {
    PageView v{0, 0, 0, 0, 1, 1};
    if (outW <= 0 || outH <= 0 || pageW <= 0 || pageH <= 0) return v;
    // Width-limited or height-limited, whichever 4:3 rectangle fits (64-bit: no overflow).
    if (int64_t{outW} * 3 <= int64_t{outH} * 4) {
        v.w = outW;
        v.h = static_cast<int>((int64_t{outW} * 3 + 2) / 4);
    } else {
        v.h = outH;
        v.w = static_cast<int>((int64_t{outH} * 4 + 1) / 3);
    }
    v.w = std::min(std::max(v.w, 1), outW);
    v.h = std::min(std::max(v.h, 1), outH);
    v.x = (outW - v.w) / 2;
    v.y = (outH - v.h) / 2;
    v.scaleX = std::max(1, v.w / pageW);
    v.scaleY = std::max(1, v.h / pageH);
    return v;
}

void DefaultWindowSize(int availW, int availH, int* w, int* h) {
    *w = 960;
    *h = 720;
    if (availW <= 0 || availH <= 0) return;  // unknown desktop: keep the default
    if (*w > availW || *h > availH) {
        const PageView v = FitPage(std::min(*w, availW), std::min(*h, availH), 1, 1);
        *w = std::max(v.w, 320);
        *h = std::max(v.h, 240);
    }
}

}  // namespace plat::view
