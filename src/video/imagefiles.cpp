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

// Reads palette files, sprite sheets and 8-bit BMP images from a data source, and cuts inked
// regions of the current target into sprites. Each public loader passes a reader lambda to Load,
// which opens the source, lets the reader record the first fault in a Problem and then reports it
// through DataFileError with the file's name. Sprite sheets append to the shared SheetSprites
// table and advance SheetSpriteCount one finished sprite at a time, so a fault partway through
// keeps the sprites already read. AdFirstSprite keeps the index of the intro sheet's first sprite,
// set by LoadGameImages after the game sheet is loaded.
uint16_t AdFirstSprite = 0;

namespace {

// Items are one byte wide, so Read's return counts bytes. A request for zero bytes succeeds
// without calling Read.
bool ReadExact(DataReader& source, void* buffer, size_t bytes) {
    return bytes == 0 || source.Read(buffer, 1, bytes) == bytes;
}

// Skips the header text and the reserved field. A file of the kind opens with text (printable
// characters, tabs and line ends) closed by 0x1A within its first 64 bytes: anything else is
// another kind of file. Returns the problem, or null.
const char* SkipHeaderText(DataReader& source, const char* notOfItsKind) {
    uint8_t head[imagecodec::kTextScan];
    const size_t got = source.Read(head, 1, sizeof head);
    if (!imagecodec::HeaderTextOfItsKind(head, got)) return notOfItsKind;
    // The seek is absolute, so the header text is taken to start at offset 0, where the scan
    // began. Reading resumes just past the 0x1A terminator.
    const size_t end = imagecodec::TextEndOffset(head, got);
    if (source.Seek(static_cast<long>(end + 1), SEEK_SET) != 0) return notOfItsKind;
    uint8_t reserved[imagecodec::kReservedBytes];
    return ReadExact(source, reserved, sizeof reserved) ? nullptr : notOfItsKind;
}

// Bytes after the read position: a whole file is read to its end.
long BytesLeft(DataReader& source) {
    const long length = source.Length();
    const long here = source.Position();
    // A negative length or position, or a position at or past the end, gives 0. The size checks
    // then treat the source as having nothing left.
    return length >= 0 && here >= 0 && length > here ? length - here : 0;
}

// What is wrong with a file, worded to follow its name; empty while nothing is.
class Problem {
public:
    // vsnprintf truncates to 159 characters and terminates the text. A later call replaces the
    // earlier text, though the readers stop at their first problem.
    __attribute__((format(printf, 2, 3))) void Format(const char* format, ...) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text_, sizeof text_, format, args);
        va_end(args);
    }
    // Passing the text through "%s" prints any percent signs in it instead of reading them as
    // conversions.
    void Say(const char* text) { Format("%s", text); }
    // Only the first character is tested, so a problem that formats to an empty string counts as
    // none.
    explicit operator bool() const { return text_[0] != 0; }
    // Reports the problem, if any, naming the file; returns whether there was none.
    bool ReportFor(const DataReader& source) const {
        if (text_[0] != 0) DataFileError(source.Name(), text_);
        return text_[0] == 0;
    }

private:
    // Zero-initialised, so a new Problem reports nothing.
    char text_[160] = {};
};

// The readers of an open file: each says the first problem it meets and stops there.
void ReadPalette(DataReader& source, uint8_t (&colours)[imagecodec::kPaletteBytes],
                 Problem& problem) {
    // The palette must be exactly kPaletteBytes after the header. Trailing bytes are reported even
    // though colours was filled, and the caller then copies nothing.
    if (const char* p = SkipHeaderText(source, "is not a palette file (no header text)")) {
        problem.Say(p);
    } else if (!ReadExact(source, colours, sizeof colours)) {
        problem.Say("file ends before its 256 colours");
    } else if (const long extra = BytesLeft(source); extra > 0) {
        problem.Format("has %ld bytes after its 256 colours", extra);
    }
}

void ReadSheet(DataReader& source, uint32_t flags, Problem& problem) {
    uint8_t countBytes[2];
    if (const char* p = SkipHeaderText(source, "is not a sprite sheet (no header text)")) {
        problem.Say(p);
        return;
    }
    if (!ReadExact(source, countBytes, 2)) {
        problem.Say("file ends before its sprite count");
        return;
    }
    const uint32_t count = imagecodec::Get16(countBytes);
    // A table that was never allocated has no room, so any non-zero count is refused before any
    // sprite is made.
    const uint32_t capacity = SheetSprites != nullptr ? SheetSpriteCapacity : 0;
    // Room is the number of free slots after the sprites already loaded. For example, capacity 300
    // with 120 loaded leaves 180, and a sheet of 181 loads nothing.
    const uint32_t room = capacity > SheetSpriteCount ? capacity - SheetSpriteCount : 0;
    if (count > room) {
        problem.Format("holds %u sprites but the sprite table has room for %u more", count, room);
        return;
    }
    // Every sprite needs at least its 4 size bytes.
    if (static_cast<long>(count) * 4 > BytesLeft(source)) {
        problem.Format("claims %u sprites, more than its bytes hold", count);
        return;
    }

    // One zeroed previous-row buffer is passed to DecodeRow for every row of every sprite in this
    // sheet.
    uint8_t previousRow[imagecodec::kMaxSheetWidth] = {};
    // Rows go into scratch when the surface cannot take them directly, so the row's bytes are
    // still consumed and the stream stays in step.
    std::vector<uint8_t> scratch(imagecodec::kMaxSheetWidth);
    // Byte source handed to DecodeRow; it reports false on a short read.
    auto read = [&source](uint8_t* dst, size_t n) { return ReadExact(source, dst, n); };

    for (uint32_t n = 0; n < count; ++n) {
        uint8_t size[4];
        if (!ReadExact(source, size, 4)) {
            problem.Format("file ends before sprite %u", n);
            return;
        }
        const uint32_t width = imagecodec::Get16(size);
        const uint32_t height = imagecodec::Get16(size + 2);
        // The width limit keeps every decoded row within previousRow and scratch, both
        // kMaxSheetWidth bytes long.
        if (width > imagecodec::kMaxSheetWidth) {
            problem.Format("sprite %u is %u pixels wide, more than 1024", n, width);
            return;
        }
        // Each row takes at least one byte: a height beyond the bytes left is a damaged file.
        if (static_cast<long>(height) > BytesLeft(source)) {
            problem.Format("sprite %u claims %u rows, more than the file holds", n, height);
            return;
        }
        // The next free slot. The room check above keeps it below SheetSpriteCapacity for every
        // sprite of the sheet.
        Sprite* sprite = &SheetSprites[SheetSpriteCount];
        CreateSprite(sprite, static_cast<int32_t>(width), static_cast<int32_t>(height), flags);
        LockSprite(sprite);
        // Decoding straight into the surface needs locked pixels, a pitch that holds a whole row,
        // and the size that was asked for. CreateSprite zeroes the size when it makes no surface,
        // so a failed create of a non-empty sprite falls back to scratch.
        const bool direct = sprite->pixels != nullptr && sprite->pitch >= width &&
                            sprite->width == width && sprite->height == height;
        for (uint32_t r = 0; r < height; ++r) {
            uint8_t* row =
                direct ? sprite->pixels + static_cast<size_t>(r) * sprite->pitch : scratch.data();
            const imagecodec::RowResult result =
                imagecodec::DecodeRow(read, row, width, previousRow);
            // The half-decoded sprite is destroyed and its slot zeroed. SheetSpriteCount does not
            // move, so that slot stays free and earlier sprites stay loaded.
            if (result != imagecodec::RowResult::kOk) {
                UnlockSprite(sprite);
                DestroySprite(sprite);
                *sprite = Sprite{};
                problem.Format(result == imagecodec::RowResult::kShort
                                ? "file ends inside row %u of sprite %u"
                                : "row %u of sprite %u has chunks running past its end",
                            r, n);
                return;
            }
        }
        UnlockSprite(sprite);
        // The count advances only after every row decoded, so the table never counts a partial
        // sprite.
        ++SheetSpriteCount;
    }
    // Bytes after the last sprite: the count was damaged and sprites go missing.
    if (const long extra = BytesLeft(source); extra > 0)
        problem.Format("has %ld bytes after its %u sprites", extra, count);
}

void ReadBitmap(DataReader& source, uint8_t* destination, int32_t pitch, int32_t capacityWidth,
                int32_t capacityHeight, Problem& problem) {
    // The length is taken before any read and passed to CheckBmp8 with the parsed headers.
    const long length = source.Length();
    uint8_t headers[imagecodec::kBmpHeaders];
    if (!ReadExact(source, headers, sizeof headers)) {
        problem.Say("not a BMP image (too short)");
        return;
    }
    const imagecodec::BmpInfo info = imagecodec::ParseBmpHeaders(headers);
    if (const char* p = imagecodec::CheckBmp8(headers, info, length)) {
        problem.Say(p);
        return;
    }
    // Pitch 0 packs rows at the image's width. For example, a 320-wide image read with pitch 0
    // uses pitch 320 and must still fit capacityWidth.
    if (pitch == 0) pitch = info.width;
    // A null destination is refused with the same message as an oversize image.
    if (destination == nullptr || info.width > capacityWidth || info.height > capacityHeight ||
        info.width > pitch) {
        problem.Format("image is %d x %d, larger than the %d x %d it is read into", info.width,
                    info.height, capacityWidth, capacityHeight);
        return;
    }
    source.Seek(static_cast<long>(info.offBits), SEEK_SET);
    // Each file row is padded to BmpStride bytes; only the first width bytes of it are copied.
    std::vector<uint8_t> row(imagecodec::BmpStride(static_cast<uint32_t>(info.width)));
    for (int32_t r = 0; r < info.height; ++r) {
        if (!ReadExact(source, row.data(), row.size())) {
            problem.Say("BMP file ends before its pixel rows");
            return;
        }
        uint8_t* line = destination + static_cast<ptrdiff_t>(info.height - 1 - r) * pitch;
        std::copy(row.begin(), row.begin() + info.width, line);
    }
}

// Opens the source, runs a reader over it and reports its problem naming the file: the one exit
// of every loader. Returns whether there was none.
template <typename Reader>
bool Load(const DataSource& from, Reader read) {
    // The reader opens the source when constructed. An open failure is reported through the same
    // Problem, so every loader has one error path.
    DataReader source(from);
    Problem problem;
    if (!source.IsOpen()) {
        problem.Say("cannot be opened");
    } else {
        read(source, problem);
    }
    return problem.ReportFor(source);
}

}  // namespace

// Colours reach WorkingPalette only when the whole file read without fault, so a bad file leaves
// the palette as it was. The display changes only at a later ApplyPalette.
void LoadPaletteFile(const DataSource& from) {
    uint8_t colours[imagecodec::kPaletteBytes];
    const bool read = Load(from, [&](DataReader& source, Problem& problem) {
        ReadPalette(source, colours, problem);
    });
    if (!read) return;
    for (int i = 0; i < 256; ++i) {
        // The file stores each colour as blue, green, red. Entry 1, for example, takes blue from
        // byte 3, green from byte 4 and red from byte 5.
        WorkingPalette[i].red = colours[3 * i + 2];
        WorkingPalette[i].green = colours[3 * i + 1];
        WorkingPalette[i].blue = colours[3 * i];
        WorkingPalette[i].flags = PC_NOCOLLAPSE;
    }
}

uint16_t LoadSpriteSheet(const DataSource& from, uint32_t flags) {
    // Taken before loading, so it names this sheet's first sprite even when the sheet loads only
    // partly. If nothing loads, it equals the unchanged count.
    const uint16_t first = SheetSpriteCount;
    Load(from, [&](DataReader& source, Problem& problem) { ReadSheet(source, flags, problem); });
    return first;
}

bool LoadBitmap(uint8_t* destination, int32_t pitch, const DataSource& from, int32_t capacityWidth,
                int32_t capacityHeight) {
    return Load(from, [&](DataReader& source, Problem& problem) {
        ReadBitmap(source, destination, pitch, capacityWidth, capacityHeight, problem);
    });
}

// Splits the clipped region into bands of consecutive inked rows from the top. Within each band it
// finds runs of inked columns and fills one sprite per run, left to right. It needs TargetPixels,
// so the target must be locked.
int32_t SliceStrip(Sprite* sprites, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t flags, int32_t capacity) {
    if (TargetPixels == nullptr || sprites == nullptr || width <= 0 || height <= 0) return 0;
    const int32_t targetWidth = TargetWidth();
    const int32_t targetHeight = TargetHeight();
    // The region, clipped to the target.
    const int32_t x0 = x < 0 ? 0 : x;
    const int32_t y0 = y < 0 ? 0 : y;
    // Clipping example: x 300 with width 40 on a 320-wide target gives x1 = 320.
    const int32_t x1 = x + width < targetWidth ? x + width : targetWidth;
    const int32_t y1 = y + height < targetHeight ? y + height : targetHeight;
    if (x0 >= x1 || y0 >= y1) return 0;

    auto ink = [](int32_t px, int32_t py) {
        // Any non-zero pixel counts as ink.
        return TargetPixels[static_cast<ptrdiff_t>(py) * TargetPitch + px] != 0;
    };
    auto rowHasInk = [&](int32_t r) {
        for (int32_t c = x0; c < x1; ++c)
            if (ink(c, r)) return true;
        return false;
    };
    // Columns are tested only over the current band's rows, so glyphs in different bands never
    // merge.
    auto columnHasInk = [&](int32_t c, int32_t top, int32_t bottom) {
        for (int32_t r = top; r < bottom; ++r)
            if (ink(c, r)) return true;
        return false;
    };

    int32_t count = 0;
    int32_t r = y0;
    // Slicing stops once capacity sprites are filled, even with ink left.
    while (r < y1 && count < capacity) {
        int32_t top = r;
        while (top < y1 && !rowHasInk(top)) ++top;
        // No inked row remains, so the count so far is final.
        if (top >= y1) return count;
        // bottom ends up one past the band's last inked row.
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
            // Same rule as the height. For example, ink in columns 4 to 7 gives right 8 and a box
            // 5 wide that takes in the empty column 8.
            const int32_t boxWidth = right < targetWidth ? right - left + 1 : right - left;
            Sprite* glyph = &sprites[count];
            // With SLICE_CREATE, each glyph gets a new sprite whose flags are the low 8 bits of
            // flags. Without it, the caller's sprites are reused.
            if (flags & SLICE_CREATE) CreateSprite(glyph, boxWidth, boxHeight, flags & 0xFF);
            // An existing sprite takes only what fits in it.
            const int32_t grabWidth = boxWidth < glyph->width ? boxWidth : glyph->width;
            const int32_t grabHeight = boxHeight < glyph->height ? boxHeight : glyph->height;
            // A sprite without a surface is still counted, so each index matches its ink run's
            // position.
            if (glyph->surface != nullptr) GrabSprite(glyph, left, top, grabWidth, grabHeight);
            ++count;
            // Skips column right, already known to hold no ink in this band.
            c = right + 1;
        }
        // Skips row bottom, which ended the band without ink.
        r = bottom + 1;
    }
    return count;
}

// Each palette file is loaded into WorkingPalette and copied out. The game palette is loaded last,
// so it is the one applied. If a palette file fails, the copy gets whatever WorkingPalette held
// before.
void LoadGameImages() {
    LoadPaletteFile("gfx/ad.mpl");
    GetWorkingPalette(AdPalette);
    LoadPaletteFile("gfx/game.mpl");
    GetWorkingPalette(GamePalette);
    ApplyPalette();
    LoadSpriteSheet("gfx/game.mss", SHEET_FLAGS);
    AdFirstSprite = LoadSpriteSheet("gfx/ad.mss", SHEET_FLAGS);
}
