// The game's own random generator, the same sequence on every build.
#include "platform/platform.h"

namespace plat {

static uint32_t RandState = 1;

int32_t Rand() {
    RandState = RandState * 214013u + 2531011u;
    return static_cast<int32_t>((RandState >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed) { RandState = seed; }

uint32_t RandSeedNow() { return RandState; }

}  // namespace plat
