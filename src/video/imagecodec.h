// Byte layout of the image files, shared by the game's readers and the tools that write the files:
// the header text, the sheet's row chunks and the 8-bit BMP headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace imagecodec {

// Both of our own formats open with text closed by 0x1A; only the first 64 bytes are searched.
constexpr uint8_t kTextEnd = 0x1A;
constexpr size_t kTextScan = 64;
constexpr size_t kReservedBytes = 2;
constexpr size_t kPaletteBytes = 768;  // 256 x (blue, green, red)

// Sheets: rows are at most this wide (the decoder's previous-row buffer).
constexpr uint32_t kMaxSheetWidth = 1024;
constexpr uint8_t kLastChunk = 0x08;
constexpr uint32_t kMaxRun = 1023;  // the longest copy or literal count of one chunk

inline uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// Offset of the text's closing byte among the first `n` bytes of a file, or 64 without one:
// the 2 reserved bytes follow it, then the data.
inline size_t TextEndOffset(const uint8_t* head, size_t n) {
    const size_t limit = n < kTextScan ? n : kTextScan;
    for (size_t i = 0; i < limit; ++i) {
        if (head[i] == kTextEnd) return i;
    }
    return kTextScan;
}
inline size_t DataOffset(const uint8_t* head, size_t n) {
    return TextEndOffset(head, n) + 1 + kReservedBytes;
}
// The header text is printable characters, tabs and line ends.
inline bool IsHeaderTextChar(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n';
}
// A file of our own formats opens with header text closed by 0x1A within its first 64 bytes
// (`n` bytes of `head` at hand); anything else is another kind of file.
inline bool HeaderTextOfItsKind(const uint8_t* head, size_t n) {
    const size_t end = TextEndOffset(head, n);
    if (end >= (n < kTextScan ? n : kTextScan)) return false;
    for (size_t i = 0; i < end; ++i) {
        if (!IsHeaderTextChar(head[i])) return false;
    }
    return true;
}

// One chunk of a sheet row: control byte C, then 0, 1 or 2 count bytes, then literal bytes.
struct Chunk {
    uint8_t kind;      // C & 7; 0 = raw row, 1..3 = copy + literal, 4..7 = no-op
    bool last;         // ends the row
    uint32_t copy;     // bytes taken from the previous row
    uint32_t literal;  // bytes taken from the file
};

inline size_t ChunkExtraBytes(uint8_t control) {
    const uint8_t kind = control & 7;
    return kind == 2 ? 1 : kind == 3 ? 2 : 0;
}

inline Chunk ParseChunk(uint8_t c, uint8_t b1, uint8_t b2) {
    Chunk k{static_cast<uint8_t>(c & 7), (c & kLastChunk) != 0, 0, 0};
    switch (k.kind) {
        case 1:
            k.copy = (c >> 4) & 3u;
            k.literal = c >> 6;
            break;
        case 2:
            k.copy = (c >> 4) + 16u * (b1 & 3u);
            k.literal = b1 >> 2;
            break;
        case 3:
            k.copy = (c >> 4) + 16u * (b1 & 63u);
            k.literal = (b1 >> 6) + 4u * b2;
            break;
        default:
            break;
    }
    return k;
}

// Bytes of control and count for a copy + literal chunk (the smallest kind that holds them).
inline size_t ChunkHeaderSize(uint32_t copy, uint32_t literal) {
    if (copy <= 3 && literal <= 3) return 1;
    if (copy <= 63 && literal <= 63) return 2;
    return 3;
}

// Writes the control and count bytes of a copy + literal chunk (copy, literal <= 1023) to out
// and returns how many.
inline size_t WriteChunkHeader(uint8_t* out, uint32_t copy, uint32_t literal, bool last) {
    const uint8_t end = last ? kLastChunk : 0;
    switch (ChunkHeaderSize(copy, literal)) {
        case 1:
            out[0] = static_cast<uint8_t>(1 | end | (copy << 4) | (literal << 6));
            return 1;
        case 2:
            out[0] = static_cast<uint8_t>(2 | end | ((copy & 15) << 4));
            out[1] = static_cast<uint8_t>((copy >> 4) | (literal << 2));
            return 2;
        default:
            out[0] = static_cast<uint8_t>(3 | end | ((copy & 15) << 4));
            out[1] = static_cast<uint8_t>(((copy >> 4) & 63) | ((literal & 3) << 6));
            out[2] = static_cast<uint8_t>(literal >> 2);
            return 3;
    }
}

enum class RowResult {
    kOk,
    kShort,    // the data ended inside the row
    kOverrun,  // a chunk's counts run past the end of the row
};

// Decodes one row of `width` (<= 1024) pixels into `row` and then copies it into the 1024-byte
// `previousRow`. `read(dst, n)` must deliver exactly n bytes or return false. Columns that no
// chunk writes keep what `row` held. Nothing is written outside row[0, width) and previousRow.
template <class ReadBytes>
RowResult DecodeRow(ReadBytes&& read, uint8_t* row, uint32_t width, uint8_t* previousRow) {
    uint32_t position = 0;
    for (;;) {
        uint8_t bytes[3] = {0, 0, 0};
        if (!read(bytes, 1)) return RowResult::kShort;
        const size_t extra = ChunkExtraBytes(bytes[0]);
        if (extra > 0 && !read(bytes + 1, extra)) return RowResult::kShort;
        const Chunk k = ParseChunk(bytes[0], bytes[1], bytes[2]);
        if (k.kind == 0) {
            if (width > 0 && !read(row, width)) return RowResult::kShort;
        } else if (k.kind <= 3) {
            if (k.copy + k.literal > width - position) return RowResult::kOverrun;
            if (k.copy > 0) std::memcpy(row + position, previousRow + position, k.copy);
            position += k.copy;
            if (k.literal > 0 && !read(row + position, k.literal)) return RowResult::kShort;
            position += k.literal;
        }
        if (k.last) break;
    }
    if (width > 0) std::memcpy(previousRow, row, width);
    return RowResult::kOk;
}

// The parts of an 8-bit BMP the game relies on.
constexpr size_t kBmpFileHeader = 14;
constexpr size_t kBmpInfoHeader = 40;
constexpr size_t kBmpHeaders = kBmpFileHeader + kBmpInfoHeader;

struct BmpInfo {
    uint32_t offBits;
    int32_t width;
    int32_t height;
    uint16_t bitCount;
    uint32_t compression;
};

inline BmpInfo ParseBmpHeaders(const uint8_t* h /* 54 bytes */) {
    BmpInfo b;
    b.offBits = Get32(h + 10);
    b.width = static_cast<int32_t>(Get32(h + 18));
    b.height = static_cast<int32_t>(Get32(h + 22));
    b.bitCount = Get16(h + 28);
    b.compression = Get32(h + 30);
    return b;
}

// Bytes one stored row takes: the width rounded up to a multiple of 4.
inline uint32_t BmpStride(uint32_t width) {
    return (width + 3u) & ~3u;
}

// Why the game cannot read a bitmap with these headers, or null when it can.
inline const char* CheckBmp8(const uint8_t* h, const BmpInfo& b, long fileLength) {
    if (h[0] != 'B' || h[1] != 'M') return "not a BMP image";
    if (Get32(h + 14) < kBmpInfoHeader) return "BMP header too old or damaged";
    if (b.bitCount != 8) return "BMP is not 8 bits per pixel";
    if (b.compression != 0) return "BMP is compressed";
    if (b.height < 0) return "BMP is stored top-down";
    if (b.width <= 0 || b.height == 0) return "BMP has no pixels";
    if (b.width > 65536 || b.height > 65536) return "BMP is too large";
    const uint64_t end = static_cast<uint64_t>(b.offBits) +
                         static_cast<uint64_t>(BmpStride(static_cast<uint32_t>(b.width))) *
                             static_cast<uint64_t>(b.height);
    if (b.offBits < kBmpHeaders || end > static_cast<uint64_t>(fileLength))
        return "BMP file ends before its pixel rows";
    return nullptr;
}

}  // namespace imagecodec
