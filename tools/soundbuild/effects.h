// The nine game sound effects, synthesised as unsigned 8-bit mono at 11025 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snd {

struct Effect {
    const char* file;              // name under sfx/
    std::vector<float> (*render)();  // -1..1 at 11025 Hz
};

const std::vector<Effect>& Effects();
std::vector<uint8_t> ToUnsigned8(const std::vector<float>& wave);
bool WriteEffects(const std::string& outDir);

}  // namespace snd
