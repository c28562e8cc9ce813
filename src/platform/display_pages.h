// The display's two pages, made and released together by every backend's OpenDisplay and
// CloseDisplay, and turned by its Flip.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace plat {

struct DisplayPages {
    Surface* front = nullptr;
    Surface* back = nullptr;

    // Replaces any pages with two new width x height ones and hands them out (either out may be
    // null); false, with no pages, when they cannot be made.
    bool Open(int32_t width, int32_t height, Surface** frontOut, Surface** backOut);
    void Close();
    // The pictures change places; the handles keep their roles (the back one stays off screen).
    void Turn();
};

}  // namespace plat
