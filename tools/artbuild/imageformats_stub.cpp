// Stand-in writers until the shared image library lands: raw rows only, no compression.
#include <cstdio>
#include <cstring>

#include "imageformats.h"

namespace {
// Writes little-endian, low byte first, and keeps only the low 16 bits of v.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Header shared by the sheet and palette files: the text, byte 0x1A, then a zero 16-bit word.
// DecodeSpriteSheet and the preview's ReadPalette skip over these bytes.
void PutHeader(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0x1A);
    Put16(out, 0);
}
}  // namespace

std::vector<uint8_t> EncodeSpriteSheet(const std::vector<SheetImage>& sprites, const std::string& text) {
    std::vector<uint8_t> out;
    PutHeader(out, text);
    Put16(out, uint32_t(sprites.size()));
    for (const SheetImage& s : sprites) {
        Put16(out, s.width);
        Put16(out, s.height);
        for (int r = 0; r < s.height; ++r) {
            // Control byte 0x08 is kind 0 (a whole raw row follows) with bit 3 set (the row ends),
            // which DecodeSpriteSheet reads back as one raw row.
            out.push_back(0x08);
            out.insert(out.end(), s.pixels.begin() + size_t(r) * s.width,
                       s.pixels.begin() + size_t(r + 1) * s.width);
        }
    }
    return out;
}

bool DecodeSpriteSheet(const uint8_t* data, size_t size, std::vector<SheetImage>& out,
                       std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // The marker ending the header text is searched for only in the first 64 bytes; after it, the
    // marker itself and the zero word are skipped.
    size_t limit = size < 64 ? size : 64;
    size_t i = 0;
    while (i < limit && data[i] != 0x1A) ++i;
    size_t pos = i + 1 + 2;
    if (pos + 2 > size) return fail("short header");
    uint32_t n = data[pos] | (data[pos + 1] << 8);
    pos += 2;
    // Holds the previous decoded row and starts all zero; copy chunks take bytes from it at the
    // same columns. It is not cleared between sprites, so a sprite's first row copies from the
    // last row of the sprite before.
    uint8_t prev[1024] = {};
    out.clear();
    for (uint32_t k = 0; k < n; ++k) {
        if (pos + 4 > size) return fail("short sprite header");
        SheetImage img;
        img.width = uint16_t(data[pos] | (data[pos + 1] << 8));
        img.height = uint16_t(data[pos + 2] | (data[pos + 3] << 8));
        pos += 4;
        if (img.width > 1024) return fail("sprite too wide");
        // Columns that no chunk reaches stay 0.
        img.pixels.assign(size_t(img.width) * img.height, 0);
        for (int r = 0; r < img.height; ++r) {
            uint8_t* row = img.pixels.data() + size_t(r) * img.width;
            uint32_t col = 0;
            for (;;) {
                if (pos >= size) return fail("short row");
                uint8_t c = data[pos++];
                // The low three bits pick the chunk kind and bit 3 ends the row. The high bits,
                // plus any following bytes, give the copy and literal lengths.
                uint32_t kind = c & 7, copy = 0, lit = 0;
                if (kind == 0) {
                    if (pos + img.width > size) return fail("short raw row");
                    memcpy(row, data + pos, img.width);
                    pos += img.width;
                } else if (kind <= 3) {
                    if (kind == 1) {
                        copy = (c >> 4) & 3;
                        lit = c >> 6;
                    } else if (kind == 2) {
                        if (pos >= size) return fail("short chunk");
                        uint8_t b = data[pos++];
                        // For example, c 0x3A with b 0x15 gives copy 3 + 16 * 1 = 19 and literal
                        // 5; in kind 2 each length can reach 63.
                        copy = (c >> 4) + 16u * (b & 3);
                        lit = b >> 2;
                    } else {
                        if (pos + 2 > size) return fail("short chunk");
                        uint8_t b1 = data[pos], b2 = data[pos + 1];
                        pos += 2;
                        // Kind 3 widens both lengths to the range 0 to 1023.
                        copy = (c >> 4) + 16u * (b1 & 63);
                        lit = (b1 >> 6) + 4u * b2;
                    }
                    // Checked before copying, so neither memcpy can run past the end of the row.
                    if (col + copy + lit > img.width) return fail("chunk past row end");
                    memcpy(row + col, prev + col, copy);
                    col += copy;
                    if (pos + lit > size) return fail("short literal");
                    memcpy(row + col, data + pos, lit);
                    pos += lit;
                    col += lit;
                }
                if (c & 8) break;
            }
            // The width was checked against 1024 above, so the row fits in prev.
            memcpy(prev, row, img.width);
        }
        out.push_back(std::move(img));
    }
    return true;
}

// The 256 entries are stored as blue, green, red; the preview's ReadPalette swaps them back.
std::vector<uint8_t> EncodePaletteFile(const PaletteRgb& rgb, const std::string& text) {
    std::vector<uint8_t> out;
    PutHeader(out, text);
    for (int i = 0; i < 256; ++i) {
        out.push_back(rgb[i * 3 + 2]);
        out.push_back(rgb[i * 3 + 1]);
        out.push_back(rgb[i * 3 + 0]);
    }
    return out;
}

std::vector<uint8_t> EncodeBmp8(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                                const PaletteRgb& rgb) {
    // BMP rows are padded to a multiple of four bytes: width 321 gives stride 324.
    uint32_t stride = (uint32_t(width) + 3) & ~3u;
    // Pixel data begins after the 14-byte file header, the 40-byte info header and 256 four-byte
    // palette entries.
    uint32_t offBits = 14 + 40 + 1024;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + stride * uint32_t(height));
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    // A positive height marks the rows as stored bottom-up, which is why the row loop below runs
    // backwards.
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, stride * uint32_t(height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        out.push_back(rgb[i * 3 + 2]);
        out.push_back(rgb[i * 3 + 1]);
        out.push_back(rgb[i * 3 + 0]);
        out.push_back(0);
    }
    for (int32_t r = height - 1; r >= 0; --r) {
        const uint8_t* row = pixels.data() + size_t(r) * uint32_t(width);
        out.insert(out.end(), row, row + width);
        for (uint32_t p = uint32_t(width); p < stride; ++p) out.push_back(0);
    }
    return out;
}

// Returns true only when every byte was written and the close succeeded; the file is closed in
// both cases.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}
