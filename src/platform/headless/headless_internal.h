// Hooks between the headless clock and the headless sound capture.
#pragma once

#include <cstdint>

namespace plat::headless::detail {
// Takes the sound the playing buffers produced while the clock moved on; kept while capture is on.
void CaptureSound(const int16_t* frames, uint32_t count);
void AudioReset();
}  // namespace plat::headless::detail
