// The options a fresh start has, for whole runs whose screens are compared with their references
// (tests/reference_images.h).
#pragma once

#include <algorithm>
#include <iterator>

#include "game/options.h"

namespace refshots {

// The option values of a fresh start, for whole runs whose screens are compared (an earlier test
// in the same program may have changed them).
inline void ResetOptions() { std::copy(std::begin(OptionDefaults), std::end(OptionDefaults), OptionTable); }

}  // namespace refshots
