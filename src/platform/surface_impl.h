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
};

}  // namespace plat
