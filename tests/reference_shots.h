// The options a fresh start has, for whole runs whose screens are compared with their references
// (tests/reference_images.h).
#pragma once

#include "game/options.h"

namespace refshots {

// The option values of a fresh start, for whole runs whose screens are compared (an earlier test
// in the same program may have changed them).
inline void ResetOptions() {
    const OptionRow defaults[5] = {{"SFX VOL:", 100, 0, 100, 5}, {"MUS VOL:", 100, 0, 100, 5},
                                   {"BRIGHTNESS:", 100, 0, 200, 5}, {"INVERT CTRL/ALT:", 0, 0, 1, 1},
                                   {"FRAME RATE:", 0, 0, 130, 10}};
    for (int i = 0; i < 5; ++i) OptionTable[i] = defaults[i];
}

}  // namespace refshots
