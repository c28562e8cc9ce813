// Hooks between the headless clock and the headless sound capture.
#pragma once

#include <cstdint>

namespace headless::detail {
// Virtual time moved from `from` to `to` (units of 1/70000 s): mix the audio frames that fall
// in between and capture them when capture is on.
void AudioAdvance(uint64_t from, uint64_t to);
void AudioReset();
}  // namespace headless::detail
