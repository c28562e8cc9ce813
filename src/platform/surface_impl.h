// Inside of the software surfaces, shared by the platform's own files only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace plat {

struct Clipper {
    std::vector<Rect> rects;
};

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height, pitch = width
    bool colourKey = false;
    Clipper* clipper = nullptr;
    int lockCount = 0;
    // For a 16 x 16 surface (a tile): 1 when no pixel is 0, so a keyed blit of it is a plain copy;
    // 0 when one is; -1 when not known since it was last written (locked, blitted or drawn into).
    int8_t opaqueTile = -1;
};

}  // namespace plat
