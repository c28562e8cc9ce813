// Hooks between the pieces of the browser backend.
#pragma once

#include "platform/virtual_clock.h"

namespace plat::webbackend {
// The game's clock: frames presented, blanks, ticks; the sound device mixes as it moves on.
VirtualClock& GameClock();
}  // namespace plat::webbackend
