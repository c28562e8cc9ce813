// RIFF WAVE writers for the effects (8-bit mono) and for previews (16-bit stereo).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snd {

std::vector<uint8_t> EncodeWav(const void* data, uint32_t bytes, int channels, int bits, int rate);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out);

}  // namespace snd
