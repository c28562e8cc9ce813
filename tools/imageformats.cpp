// Writers and an in-memory decoder for the game's image files. The byte layout (header text,
// chunk counts, BMP headers) comes from the same code the game's readers use.
#include "imageformats.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "video/imagecodec.h"

namespace ic = imagecodec;

namespace {

// Header text as the readers find it again: printable characters, tabs and line ends only, and
// at most 63 of them, so that its closing 0x1A lies within the first 64 bytes the readers search.
void AppendHeaderText(std::vector<uint8_t>& out, const std::string& text) {
    size_t kept = 0;
    for (char ch : text) {
        if (kept == ic::kTextScan - 1) break;
        if (!ic::IsHeaderTextChar(static_cast<uint8_t>(ch))) continue;
        out.push_back(static_cast<uint8_t>(ch));
        ++kept;
    }
    out.push_back(ic::kTextEnd);
    out.push_back(0);  // reserved
    out.push_back(0);
}

// Encodes one row against the previous row, choosing chunk boundaries for the fewest bytes.
//
// Within a chunk the copy part is always taken as long as the previous row allows (a longer copy
// never costs more), and a chunk's literal part ends where a run matching the previous row
// begins, at the row's end or at the 1023-byte limit. best[i] is the cheapest encoding of the
// row's first i bytes ending at a chunk boundary.
void EncodeRow(const uint8_t* row, uint32_t width, const uint8_t* previous,
               std::vector<uint8_t>& out) {
    const uint32_t w = width;
    if (w == 0) {
        out.push_back(1 | ic::kLastChunk);  // an empty chunk just ends the row
        return;
    }
    // match[i]: how many bytes from i on equal the previous row.
    std::vector<uint32_t> match(w + 1, 0);
    for (uint32_t i = w; i-- > 0;) match[i] = row[i] == previous[i] ? match[i + 1] + 1 : 0;
    std::vector<uint32_t> runStarts;
    for (uint32_t i = 0; i < w; ++i)
        if (match[i] > 0 && (i == 0 || match[i - 1] == 0)) runStarts.push_back(i);

    constexpr uint32_t kInf = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> best(w + 1, kInf);
    std::vector<uint32_t> from(w + 1, 0);
    best[0] = 0;
    for (uint32_t i = 0; i < w; ++i) {
        if (best[i] == kInf) continue;
        const uint32_t copy = std::min({match[i], ic::kMaxRun, w - i});
        const uint32_t a = i + copy;
        auto relax = [&](uint32_t j) {
            const uint32_t literal = j - a;
            const uint32_t cost =
                best[i] + static_cast<uint32_t>(ic::ChunkHeaderSize(copy, literal)) + literal;
            if (cost < best[j]) {
                best[j] = cost;
                from[j] = i;
            }
        };
        if (copy > 0) relax(a);
        const uint32_t limit = std::min(a + ic::kMaxRun, w);
        for (auto k = std::upper_bound(runStarts.begin(), runStarts.end(), a);
             k != runStarts.end() && *k <= limit; ++k)
            relax(*k);
        if (limit > a) relax(limit);
    }

    // A raw row costs its control byte plus the row.
    if (best[w] >= 1 + w) {
        out.push_back(ic::kLastChunk);
        out.insert(out.end(), row, row + w);
        return;
    }
    std::vector<uint32_t> bounds;
    for (uint32_t j = w; j > 0; j = from[j]) bounds.push_back(j);
    uint32_t start = 0;
    for (size_t b = bounds.size(); b-- > 0;) {
        const uint32_t end = bounds[b];
        const uint32_t copy = std::min({match[start], ic::kMaxRun, end - start});
        const uint32_t literal = end - start - copy;
        uint8_t header[3];
        const size_t n = ic::WriteChunkHeader(header, copy, literal, b == 0);
        out.insert(out.end(), header, header + n);
        out.insert(out.end(), row + start + copy, row + end);
        start = end;
    }
}

void Append16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> EncodeSpriteSheet(const std::vector<SheetImage>& sprites,
                                       const std::string& text) {
    if (sprites.size() > 0xFFFF) return {};
    for (const SheetImage& s : sprites) {
        if (s.width > ic::kMaxSheetWidth ||
            s.pixels.size() != static_cast<size_t>(s.width) * s.height)
            return {};
    }
    std::vector<uint8_t> out;
    AppendHeaderText(out, text);
    Append16(out, static_cast<uint32_t>(sprites.size()));
    // Tracks the decoder's previous row exactly: zeros at the start of the file, never cleared
    // between sprites, and only the row's own width replaced after each row.
    uint8_t previous[ic::kMaxSheetWidth] = {};
    for (const SheetImage& s : sprites) {
        Append16(out, s.width);
        Append16(out, s.height);
        for (uint32_t r = 0; r < s.height; ++r) {
            const uint8_t* row = s.pixels.data() + static_cast<size_t>(r) * s.width;
            EncodeRow(row, s.width, previous, out);
            std::copy(row, row + s.width, previous);
        }
    }
    return out;
}

bool DecodeSpriteSheet(const uint8_t* data, size_t size, std::vector<SheetImage>& out,
                       std::string* error) {
    out.clear();
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (!ic::HeaderTextOfItsKind(data, size)) return fail("is not a sprite sheet (no header text)");
    const size_t dataStart = ic::DataOffset(data, size);
    size_t pos = dataStart;
    auto read = [&](uint8_t* dst, size_t n) {
        if (pos > size || n > size - pos) return false;
        std::copy(data + pos, data + pos + n, dst);
        pos += n;
        return true;
    };
    uint8_t b[4];
    if (!read(b, 2)) return fail("file ends before its sprite count");
    const uint32_t count = ic::Get16(b);
    if (static_cast<size_t>(count) * 4 > size - pos)
        return fail("claims more sprites than its bytes hold");
    uint8_t previous[ic::kMaxSheetWidth] = {};
    out.reserve(count);
    for (uint32_t n = 0; n < count; ++n) {
        if (!read(b, 4)) return fail("file ends before sprite " + std::to_string(n));
        SheetImage img;
        img.width = ic::Get16(b);
        img.height = ic::Get16(b + 2);
        if (img.width > ic::kMaxSheetWidth)
            return fail("sprite " + std::to_string(n) + " is wider than 1024");
        if (img.height > size - pos)
            return fail("sprite " + std::to_string(n) + " claims more rows than the file holds");
        img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
        for (uint32_t r = 0; r < img.height; ++r) {
            const ic::RowResult result = ic::DecodeRow(
                read, img.pixels.data() + static_cast<size_t>(r) * img.width, img.width, previous);
            if (result == ic::RowResult::kShort)
                return fail("file ends inside row " + std::to_string(r) + " of sprite " +
                            std::to_string(n));
            if (result == ic::RowResult::kOverrun)
                return fail("row " + std::to_string(r) + " of sprite " + std::to_string(n) +
                            " has chunks running past its end");
        }
        out.push_back(std::move(img));
    }
    // Bytes after the last sprite mean a damaged count: sprites went missing.
    if (pos < size) return fail("has " + std::to_string(size - pos) + " bytes after its sprites");
    return true;
}

std::vector<uint8_t> EncodePaletteFile(const PaletteRgb& rgb, const std::string& text) {
    std::vector<uint8_t> out;
    AppendHeaderText(out, text);
    for (int i = 0; i < 256; ++i) {
        out.push_back(rgb[3 * i + 2]);  // stored blue, green, red
        out.push_back(rgb[3 * i + 1]);
        out.push_back(rgb[3 * i]);
    }
    return out;
}

bool DecodePaletteFile(const uint8_t* data, size_t size, PaletteRgb& rgb, std::string* error) {
    if (!ic::HeaderTextOfItsKind(data, size)) {
        if (error != nullptr) *error = "is not a palette file (no header text)";
        return false;
    }
    const size_t start = ic::DataOffset(data, size);
    if (start > size || size - start < ic::kPaletteBytes) {
        if (error != nullptr) *error = "file ends before its 256 colours";
        return false;
    }
    if (size - start > ic::kPaletteBytes) {
        if (error != nullptr) *error = "has bytes after its 256 colours";
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        const uint8_t* bgr = data + start + 3 * i;
        rgb[3 * i] = bgr[2];
        rgb[3 * i + 1] = bgr[1];
        rgb[3 * i + 2] = bgr[0];
    }
    return true;
}

std::vector<uint8_t> EncodeBmp8(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                                const PaletteRgb& rgb) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
        return {};
    const uint32_t stride = ic::BmpStride(static_cast<uint32_t>(width));
    const uint32_t offBits = static_cast<uint32_t>(ic::kBmpHeaders + 256 * 4);
    const uint32_t imageBytes = stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> out(offBits + imageBytes, 0);
    uint8_t* h = out.data();
    h[0] = 'B';
    h[1] = 'M';
    ic::Put32(h + 2, static_cast<uint32_t>(out.size()));
    ic::Put32(h + 10, offBits);
    ic::Put32(h + 14, ic::kBmpInfoHeader);
    ic::Put32(h + 18, static_cast<uint32_t>(width));
    ic::Put32(h + 22, static_cast<uint32_t>(height));  // positive: bottom-up
    ic::Put16(h + 26, 1);                              // planes
    ic::Put16(h + 28, 8);                              // bits per pixel
    ic::Put32(h + 30, 0);                              // uncompressed
    ic::Put32(h + 34, imageBytes);
    ic::Put32(h + 38, 2835);  // 72 dots per inch
    ic::Put32(h + 42, 2835);
    ic::Put32(h + 46, 256);  // colours used
    // The colour table lets ordinary viewers show the picture; the game ignores it.
    for (int i = 0; i < 256; ++i) {
        uint8_t* entry = h + ic::kBmpHeaders + 4 * i;
        entry[0] = rgb[3 * i + 2];
        entry[1] = rgb[3 * i + 1];
        entry[2] = rgb[3 * i];
    }
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* src = pixels.data() + static_cast<size_t>(height - 1 - r) * width;
        std::copy(src, src + width, h + offBits + static_cast<size_t>(r) * stride);
    }
    return out;
}

bool DecodeBmp8(const uint8_t* data, size_t size, int32_t* width, int32_t* height,
                std::vector<uint8_t>& pixels, PaletteRgb& rgb, std::string* error) {
    if (size < ic::kBmpHeaders) {
        if (error != nullptr) *error = "not a BMP image (too short)";
        return false;
    }
    const ic::BmpInfo info = ic::ParseBmpHeaders(data);
    if (const char* problem = ic::CheckBmp8(data, info, static_cast<long>(size))) {
        if (error != nullptr) *error = problem;
        return false;
    }
    rgb.fill(0);
    const size_t table = ic::kBmpFileHeader + ic::Get32(data + ic::kBmpFileHeader);
    for (size_t i = 0; i < 256 && table + 4 * i + 4 <= info.offBits; ++i) {
        const uint8_t* entry = data + table + 4 * i;
        rgb[3 * i] = entry[2];
        rgb[3 * i + 1] = entry[1];
        rgb[3 * i + 2] = entry[0];
    }
    const uint32_t stride = ic::BmpStride(static_cast<uint32_t>(info.width));
    pixels.resize(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
    for (int32_t r = 0; r < info.height; ++r) {
        const uint8_t* src = data + info.offBits + static_cast<size_t>(r) * stride;
        std::copy(src, src + info.width,
                  pixels.begin() + static_cast<ptrdiff_t>(info.height - 1 - r) * info.width);
    }
    *width = info.width;
    *height = info.height;
    return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}
