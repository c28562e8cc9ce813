// Minimal PNG writer (stored deflate blocks) for screenshots and previews.
#include <algorithm>
#include <cstdio>

#include "platform/headless/headless.h"

namespace {

// Table-driven CRC-32 over the reflected polynomial; the table is built on the first call. The
// caller starts from the default and inverts the result itself, as Chunk does.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Big-endian, the byte order of PNG chunk lengths, CRCs, IHDR fields and the zlib Adler-32
// trailer.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts only the body, while the CRC covers the four type bytes followed by the body.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    Put32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, Crc(typed.data(), typed.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

namespace plat::headless {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
              int channels) {
    if (channels != 3 && channels != 4) return false;
    // For example, 320 pixels of RGB give 960 bytes a row. Pixels beyond width x height are
    // ignored.
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    if (width <= 0 || height <= 0 || pixels.size() < rowBytes * static_cast<size_t>(height)) return false;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (rowBytes + 1));
    for (int y = 0; y < height; ++y) {
        // Each scanline starts with its filter type, so raw holds height x (rowBytes + 1) bytes.
        raw.push_back(0);  // no filter
        const uint8_t* row = &pixels[static_cast<size_t>(y) * rowBytes];
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // A zlib stream header whose two bytes form a multiple of 31, followed by uncompressed deflate
    // blocks.
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    // Stored blocks carry at most 65535 bytes each. For example, 200000 bytes split into 65535,
    // 65535, 65535 and 3395, and only the last has BFINAL set.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // LEN and then NLEN, its ones' complement, both little-endian as deflate requires.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed scanlines, which closes the zlib stream.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    const uint8_t colourType = channels == 4 ? 6 : 2;  // RGBA or RGB, 8 bits each
    // Bit depth 8, then compression, filter and interlace methods all 0.
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // A failed close also counts, since buffered bytes may only be written then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace plat::headless
