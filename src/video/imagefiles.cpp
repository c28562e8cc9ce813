// Sprite-sheet, palette and bitmap readers, and the strip slicer.
#include "video/imagefiles.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/dataerror.h"
#include "platform/datasource.h"
#include "video/display.h"
#include "video/imagecodec.h"
#include "video/palette.h"

uint16_t AdFirstSprite = 0;

namespace {

// Opens a source and reports a file that cannot be opened.
DataSource* OpenData(const char* path) {
    DataSource* source = OpenSource(path, "rb");
    if (source == nullptr) DataFileError(SourceName(path), "cannot be opened");
    return source;
}

bool ReadExact(DataSource* source, void* buffer, size_t bytes) {
    return bytes == 0 || ReadSource(buffer, 1, bytes, source) == bytes;
}

// Skips the header text and the reserved field. A file of the kind opens with text (printable
// characters, tabs and line ends) closed by 0x1A within its first 64 bytes: anything else is
// another kind of file. Returns the problem, or null.
const char* SkipHeaderText(DataSource* source, const char* notOfItsKind) {
    uint8_t head[imagecodec::kTextScan];
    const size_t got = ReadSource(head, 1, sizeof head, source);
    if (!imagecodec::HeaderTextOfItsKind(head, got)) return notOfItsKind;
    const size_t end = imagecodec::TextEndOffset(head, got);
    if (SeekSource(source, static_cast<long>(end + 1), SEEK_SET) != 0) return notOfItsKind;
    uint8_t reserved[imagecodec::kReservedBytes];
    return ReadExact(source, reserved, sizeof reserved) ? nullptr : notOfItsKind;
}

// Bytes after the read position: a whole file is read to its end.
long BytesLeft(DataSource* source) {
    const long length = SourceLength(source);
    const long here = SourcePosition(source);
    return length >= 0 && here >= 0 && length > here ? length - here : 0;
}

__attribute__((format(printf, 2, 3))) void Report(const char* path, const char* format, ...) {
    char problem[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(problem, sizeof problem, format, args);
    va_end(args);
    DataFileError(SourceName(path), problem);
}

}  // namespace

void LoadPaletteFile(const char* path) {
    DataSource* source = OpenData(path);
    if (source == nullptr) return;
    uint8_t colours[imagecodec::kPaletteBytes];
    const char* problem = SkipHeaderText(source, "is not a palette file (no header text)");
    if (problem == nullptr && !ReadExact(source, colours, sizeof colours))
        problem = "file ends before its 256 colours";
    const long extra = problem == nullptr ? BytesLeft(source) : 0;
    CloseSource(source);
    if (problem == nullptr && extra > 0) {
        Report(path, "has %ld bytes after its 256 colours", extra);
        return;
    }
    if (problem != nullptr) {
        DataFileError(SourceName(path), problem);
        return;
    }
    for (int i = 0; i < 256; ++i) {
        WorkingPalette[i].red = colours[3 * i + 2];
        WorkingPalette[i].green = colours[3 * i + 1];
        WorkingPalette[i].blue = colours[3 * i];
        WorkingPalette[i].flags = PC_NOCOLLAPSE;
    }
}

uint16_t LoadSpriteSheet(const char* path, uint32_t flags) {
    const uint16_t first = SheetSpriteCount;
    DataSource* source = OpenData(path);
    if (source == nullptr) return first;

    uint8_t countBytes[2];
    const char* problem = SkipHeaderText(source, "is not a sprite sheet (no header text)");
    if (problem == nullptr && !ReadExact(source, countBytes, 2))
        problem = "file ends before its sprite count";
    if (problem != nullptr) {
        CloseSource(source);
        DataFileError(SourceName(path), problem);
        return first;
    }
    const uint32_t count = imagecodec::Get16(countBytes);
    const uint32_t capacity = SheetSprites != nullptr ? SheetSpriteCapacity : 0;
    const uint32_t room = capacity > SheetSpriteCount ? capacity - SheetSpriteCount : 0;
    auto remaining = [source]() { return BytesLeft(source); };
    if (count > room) {
        CloseSource(source);
        Report(path, "holds %u sprites but the sprite table has room for %u more", count, room);
        return first;
    }
    // Every sprite needs at least its 4 size bytes.
    if (static_cast<long>(count) * 4 > remaining()) {
        CloseSource(source);
        Report(path, "claims %u sprites, more than its bytes hold", count);
        return first;
    }

    uint8_t previousRow[imagecodec::kMaxSheetWidth] = {};
    std::vector<uint8_t> scratch(imagecodec::kMaxSheetWidth);
    auto read = [source](uint8_t* dst, size_t n) { return ReadExact(source, dst, n); };

    for (uint32_t n = 0; n < count; ++n) {
        uint8_t size[4];
        if (!ReadExact(source, size, 4)) {
            CloseSource(source);
            Report(path, "file ends before sprite %u", n);
            return first;
        }
        const uint32_t width = imagecodec::Get16(size);
        const uint32_t height = imagecodec::Get16(size + 2);
        if (width > imagecodec::kMaxSheetWidth) {
            CloseSource(source);
            Report(path, "sprite %u is %u pixels wide, more than 1024", n, width);
            return first;
        }
        // Each row takes at least one byte: a height beyond the bytes left is a damaged file.
        if (static_cast<long>(height) > remaining()) {
            CloseSource(source);
            Report(path, "sprite %u claims %u rows, more than the file holds", n, height);
            return first;
        }
        Sprite* sprite = &SheetSprites[SheetSpriteCount];
        CreateSprite(sprite, static_cast<int32_t>(width), static_cast<int32_t>(height), flags);
        LockSprite(sprite);
        const bool direct = sprite->pixels != nullptr && sprite->pitch >= width &&
                            sprite->width == width && sprite->height == height;
        for (uint32_t r = 0; r < height; ++r) {
            uint8_t* row =
                direct ? sprite->pixels + static_cast<size_t>(r) * sprite->pitch : scratch.data();
            const imagecodec::RowResult result =
                imagecodec::DecodeRow(read, row, width, previousRow);
            if (result != imagecodec::RowResult::kOk) {
                UnlockSprite(sprite);
                DestroySprite(sprite);
                *sprite = Sprite{};
                CloseSource(source);
                Report(path,
                       result == imagecodec::RowResult::kShort
                           ? "file ends inside row %u of sprite %u"
                           : "row %u of sprite %u has chunks running past its end",
                       r, n);
                return first;
            }
        }
        UnlockSprite(sprite);
        ++SheetSpriteCount;
    }
    // Bytes after the last sprite: the count was damaged and sprites go missing.
    const long extra = BytesLeft(source);
    CloseSource(source);
    if (extra > 0) Report(path, "has %ld bytes after its %u sprites", extra, count);
    return first;
}

bool LoadBitmap(uint8_t* destination, int32_t pitch, const char* path, int32_t capacityWidth,
                int32_t capacityHeight) {
    DataSource* source = OpenData(path);
    if (source == nullptr) return false;
    const long length = SourceLength(source);
    uint8_t headers[imagecodec::kBmpHeaders];
    if (!ReadExact(source, headers, sizeof headers)) {
        CloseSource(source);
        DataFileError(SourceName(path), "not a BMP image (too short)");
        return false;
    }
    const imagecodec::BmpInfo info = imagecodec::ParseBmpHeaders(headers);
    const char* problem = imagecodec::CheckBmp8(headers, info, length);
    if (problem != nullptr) {
        CloseSource(source);
        DataFileError(SourceName(path), problem);
        return false;
    }
    if (pitch == 0) pitch = info.width;
    if (destination == nullptr || info.width > capacityWidth || info.height > capacityHeight ||
        info.width > pitch) {
        CloseSource(source);
        Report(path, "image is %d x %d, larger than the %d x %d it is read into", info.width,
               info.height, capacityWidth, capacityHeight);
        return false;
    }
    SeekSource(source, static_cast<long>(info.offBits), SEEK_SET);
    std::vector<uint8_t> row(imagecodec::BmpStride(static_cast<uint32_t>(info.width)));
    bool ok = true;
    for (int32_t r = 0; r < info.height && ok; ++r) {
        ok = ReadExact(source, row.data(), row.size());
        if (!ok) break;
        uint8_t* line = destination + static_cast<ptrdiff_t>(info.height - 1 - r) * pitch;
        std::copy(row.begin(), row.begin() + info.width, line);
    }
    CloseSource(source);
    if (!ok) DataFileError(SourceName(path), "BMP file ends before its pixel rows");
    return ok;
}

int32_t SliceStrip(Sprite* sprites, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t flags, int32_t capacity) {
    if (TargetPixels == nullptr || sprites == nullptr || width <= 0 || height <= 0) return 0;
    const int32_t targetWidth = TargetWidth();
    const int32_t targetHeight = TargetHeight();
    // The region, clipped to the target.
    const int32_t x0 = x < 0 ? 0 : x;
    const int32_t y0 = y < 0 ? 0 : y;
    const int32_t x1 = x + width < targetWidth ? x + width : targetWidth;
    const int32_t y1 = y + height < targetHeight ? y + height : targetHeight;
    if (x0 >= x1 || y0 >= y1) return 0;

    auto ink = [](int32_t px, int32_t py) {
        return TargetPixels[static_cast<ptrdiff_t>(py) * TargetPitch + px] != 0;
    };
    auto rowHasInk = [&](int32_t r) {
        for (int32_t c = x0; c < x1; ++c)
            if (ink(c, r)) return true;
        return false;
    };
    auto columnHasInk = [&](int32_t c, int32_t top, int32_t bottom) {
        for (int32_t r = top; r < bottom; ++r)
            if (ink(c, r)) return true;
        return false;
    };

    int32_t count = 0;
    int32_t r = y0;
    while (r < y1 && count < capacity) {
        int32_t top = r;
        while (top < y1 && !rowHasInk(top)) ++top;
        if (top >= y1) return count;
        int32_t bottom = top + 1;
        while (bottom < y1 && rowHasInk(bottom)) ++bottom;
        // The box takes in the empty row below the band, unless that row is outside the target.
        const int32_t boxHeight = bottom < targetHeight ? bottom - top + 1 : bottom - top;

        int32_t c = x0;
        while (c < x1 && count < capacity) {
            int32_t left = c;
            while (left < x1 && !columnHasInk(left, top, bottom)) ++left;
            if (left >= x1) break;
            int32_t right = left + 1;
            while (right < x1 && columnHasInk(right, top, bottom)) ++right;
            const int32_t boxWidth = right < targetWidth ? right - left + 1 : right - left;
            Sprite* glyph = &sprites[count];
            if (flags & SLICE_CREATE) CreateSprite(glyph, boxWidth, boxHeight, flags & 0xFF);
            // An existing sprite takes only what fits in it.
            const int32_t grabWidth = boxWidth < glyph->width ? boxWidth : glyph->width;
            const int32_t grabHeight = boxHeight < glyph->height ? boxHeight : glyph->height;
            if (glyph->surface != nullptr) GrabSprite(glyph, left, top, grabWidth, grabHeight);
            ++count;
            c = right + 1;
        }
        r = bottom + 1;
    }
    return count;
}

void LoadGameImages() {
    LoadPaletteFile("gfx/ad.mpl");
    GetWorkingPalette(AdPalette);
    LoadPaletteFile("gfx/game.mpl");
    GetWorkingPalette(GamePalette);
    ApplyPalette();
    LoadSpriteSheet("gfx/game.mss", SHEET_FLAGS);
    AdFirstSprite = LoadSpriteSheet("gfx/ad.mss", SHEET_FLAGS);
}
