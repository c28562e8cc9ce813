#include "wav.h"

#include <cstdio>
#include <cstring>

namespace snd {

namespace {
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void PutTag(std::vector<uint8_t>& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }
}  // namespace

std::vector<uint8_t> EncodeWav(const void* data, uint32_t bytes, int channels, int bits, int rate) {
    std::vector<uint8_t> v;
    uint32_t block = static_cast<uint32_t>(channels * bits / 8);
    PutTag(v, "RIFF");
    Put32(v, 36 + bytes + (bytes & 1));
    PutTag(v, "WAVE");
    PutTag(v, "fmt ");
    Put32(v, 16);
    Put16(v, 1);  // PCM
    Put16(v, static_cast<uint32_t>(channels));
    Put32(v, static_cast<uint32_t>(rate));
    Put32(v, static_cast<uint32_t>(rate) * block);
    Put16(v, block);
    Put16(v, static_cast<uint32_t>(bits));
    PutTag(v, "data");
    Put32(v, bytes);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    v.insert(v.end(), p, p + bytes);
    if (bytes & 1) v.push_back(0);  // chunks are padded to an even size
    return v;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

}  // namespace snd
