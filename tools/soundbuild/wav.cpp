/*
 * Lays a 44-byte RIFF WAVE header before raw PCM bytes and moves whole files to and from byte
 * vectors; EncodeWav builds the file image that WriteBytes saves.
 */
#include "wav.h"

#include <cstdio>
#include <cstring>

namespace snd {

namespace {
// Little-endian, low byte first.
void Put32(uint8_t* at, uint32_t x) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(x >> (8 * i));
}
void Put16(uint8_t* at, uint32_t x) {
    at[0] = static_cast<uint8_t>(x);
    at[1] = static_cast<uint8_t>(x >> 8);
}
}  // namespace

std::vector<uint8_t> EncodeWav(const void* data, uint32_t bytes, int channels, int bits, int rate) {
    // Bytes per frame: 2 channels of 16 bits give 4.
    uint32_t block = static_cast<uint32_t>(channels * bits / 8);
    // Chunks are padded to an even size.
    std::vector<uint8_t> v(44 + bytes + (bytes & 1), 0);
    std::memcpy(&v[0], "RIFF", 4);
    // RIFF size counts everything after its own 8 bytes: 36 header bytes plus the padded data.
    Put32(&v[4], 36 + bytes + (bytes & 1));
    std::memcpy(&v[8], "WAVEfmt ", 8);
    Put32(&v[16], 16);
    Put16(&v[20], 1);  // PCM
    Put16(&v[22], static_cast<uint32_t>(channels));
    Put32(&v[24], static_cast<uint32_t>(rate));
    Put32(&v[28], static_cast<uint32_t>(rate) * block);
    Put16(&v[32], block);
    Put16(&v[34], static_cast<uint32_t>(bits));
    std::memcpy(&v[36], "data", 4);
    // The data size excludes the pad byte.
    Put32(&v[40], bytes);
    if (bytes) std::memcpy(&v[44], data, bytes);
    return v;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, because buffered bytes may fail to reach the file only when it is
    // closed.
    return std::fclose(f) == 0 && ok;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Cleared only once the file opens, so on failure `out` keeps its old contents.
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

}  // namespace snd
