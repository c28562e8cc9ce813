// Hooks between the pieces of the browser backend.
#pragma once

#include <cstdint>

namespace plat::webbackend {
// The clock moves to `when` (clock units); the sound of the time in between is mixed.
void AdvanceTo(uint64_t when);
void AdvanceToNextVBlank();
void FramePresented();
// Mixes the sound frames that fall between two clock readings.
void AudioAdvance(uint64_t from, uint64_t to);
}  // namespace plat::webbackend
