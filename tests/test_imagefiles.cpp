// Data source, sheet/palette/bitmap readers and writers, and the strip slicer.
#include <cstring>
#include <random>

#include "image_fixture.h"
#include "platform/dataerror.h"
#include "platform/datasource.h"
#include "video/imagecodec.h"
#include "video/imagefiles.h"

namespace {

using Bytes = std::vector<uint8_t>;
using ImageFilesTest = ImageTest;

// ---------------------------------------------------------------------------------------------
// DataSource

TEST(DataSourceTest, MemoryBlockReadsOnlyWhatIsThere) {
    // A five-byte block read with counts in the fread manner: Read(dst, size, count) returns how
    // many whole items of `size` bytes it copied, and each call starts writing at dst.
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    DataReader src(DataSource(data, sizeof data));
    ASSERT_TRUE(src.IsOpen());
    EXPECT_STREQ(src.Name(), "(memory)");
    EXPECT_EQ(src.Length(), 5);
    uint8_t buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    // First read: one item of two bytes, so buf[0] and buf[1] get 1 and 2 and the position becomes
    // 2.
    EXPECT_EQ(src.Read(buf, 2, 1), 1u);
    EXPECT_EQ(buf[1], 2);
    // Two items of 2 wanted, 3 bytes left: one whole item, and the partial one is still copied.
    EXPECT_EQ(src.Read(buf, 2, 2), 1u);
    // The second read wrote the remaining bytes 3, 4 and 5 into buf[0..2], so buf[2] is 5 although
    // only one whole item was counted.
    EXPECT_EQ(buf[2], 5);
    EXPECT_EQ(buf[3], 0xEE);  // nothing beyond the block's end
    // The block is spent, so even a single byte gives 0.
    EXPECT_EQ(src.Read(buf, 1, 4), 0u);
}

// Each step seeks and then reads one byte, so after a step the position is one past the byte read
// unless the read found nothing.
TEST(DataSourceTest, MemorySeeks) {
    const uint8_t data[4] = {10, 11, 12, 13};
    DataReader src(DataSource(data, sizeof data));
    uint8_t b = 0;
    // One seek with its expected return, 0 or -1, and the byte the following read should give.
    struct Step {
        long offset;
        int whence;
        int result;
        int expected;  // byte read afterwards, -1 for none
    };
    const Step steps[] = {
        {2, SEEK_SET, 0, 12},    {-2, SEEK_CUR, 0, 11},  // position after the read is 3, then 1
        {0, SEEK_END, 0, 12},                            // the end does nothing for a block
        {-10, SEEK_CUR, -1, 13},                         // before the start: refused, stays
        {100, SEEK_SET, 0, -1},                          // past the end: reads find nothing
    };
    // Traced: seek to 2 reads 12 (position 3); -2 from 3 gives 1 and reads 11 (position 2);
    // SEEK_END leaves 2 and reads 12 (position 3); -10 is refused and 13 is read from 3; the seek
    // to 100 succeeds but nothing is there.
    for (const Step& s : steps) {
        EXPECT_EQ(src.Seek(s.offset, s.whence), s.result) << s.offset;
        const size_t got = src.Read(&b, 1, 1);
        if (s.expected < 0) {
            EXPECT_EQ(got, 0u);
        } else {
            EXPECT_EQ(got, 1u);
            EXPECT_EQ(b, s.expected) << s.offset << " " << s.whence;
        }
    }
    // A read past the end does not move the position, so it stays at the 100 the last seek set.
    EXPECT_EQ(src.Position(), 100);
}

TEST_F(ImageFilesTest, FileSourceReadsAndAMissingFileDoesNotOpen) {
    // Write, from the fixture, stores the bytes under the test's directory and returns the full
    // path.
    const std::string path = Write("f.bin", {7, 8, 9});
    {
        // The braces end this reader's lifetime before the reader on the missing file is made.
        DataReader src(path.c_str());
        ASSERT_TRUE(src.IsOpen());
        EXPECT_EQ(src.Name(), path);
        EXPECT_EQ(src.Length(), 3);
        uint8_t buf[4] = {};
        // Four items of one byte asked for and three there: the count is the three copied, and the
        // position follows them.
        EXPECT_EQ(src.Read(buf, 1, 4), 3u);
        EXPECT_EQ(buf[2], 9);
        EXPECT_EQ(src.Position(), 3);
    }
    const std::string missing = (Dir() / "missing.bin").string();
    // A reader on a path that does not exist still keeps its name, reads nothing and reports a
    // length of -1.
    DataReader gone(missing.c_str());
    EXPECT_FALSE(gone.IsOpen());
    EXPECT_EQ(gone.Name(), missing);
    uint8_t b = 0;
    EXPECT_EQ(gone.Read(&b, 1, 1), 0u);
    EXPECT_EQ(gone.Length(), -1);
}

// ---------------------------------------------------------------------------------------------
// Header text and chunks

// A palette file with `text` before 0x1A (or none when closed is false), then the reserved field.
Bytes PaletteWithText(const std::string& text, bool closed) {
    // Layout: the text, the 0x1A end mark when closed, two reserved bytes, then 768 colour bytes
    // as blue, green, red triples, so with `closed` set colour 0 starts at the text length plus 3.
    Bytes b(text.begin(), text.end());
    if (closed) b.push_back(0x1A);
    b.push_back(0xAA);
    b.push_back(0xBB);
    // Each channel follows its own pattern of the index, so a swapped channel or a shifted offset
    // shows up as a wrong value.
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<uint8_t>(i));         // blue
        b.push_back(static_cast<uint8_t>(i ^ 0x55));  // green
        b.push_back(static_cast<uint8_t>(255 - i));   // red
    }
    return b;
}

TEST_F(ImageFilesTest, PaletteColoursFollowTheHeaderText) {
    // Three bytes of text: 0x1A at 3, colour 0 at offsets 6 to 8.
    const Bytes file = PaletteWithText("MPL", true);
    // Colour 0 is stored as blue 0 at offset 6 and red 255 at offset 8, and the loader must put
    // them into the blue and red fields.
    EXPECT_EQ(file[6], 0);
    EXPECT_EQ(file[8], 255);
    LoadPaletteFile(DataSource(file.data(), file.size()));
    EXPECT_TRUE(Errors().empty()) << LastProblem();
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(WorkingPalette[i].red, 255 - i);
        EXPECT_EQ(WorkingPalette[i].green, i ^ 0x55);
        EXPECT_EQ(WorkingPalette[i].blue, i);
        // The loader sets flags to 4 on each sampled entry.
        EXPECT_EQ(WorkingPalette[i].flags, 4);
    }
}

TEST_F(ImageFilesTest, AFileOfAnotherKindIsNoPaletteOrSheet) {
    // Text closed by 0x1A within the first 64 bytes is what makes a file one of ours; a WAV's
    // header is not text, and a file that says nothing more is not either.
    Bytes wave = {'R', 'I', 'F', 'F', 0x24, 0x08, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                  0x1A, 0, 0, 0};
    // The padding makes the file long enough to hold a full set of colours, so the header is what
    // it gets rejected for.
    wave.resize(wave.size() + 768, 7);
    const Bytes cases[] = {
        PaletteWithText(std::string(64, 'x'), false),  // no 0x1A in the first 64 bytes
        wave,
        PaletteWithText("Zem\x01", true),               // a control byte in the text
    };
    for (const Bytes& file : cases) {
        // The same block goes to both loaders, so each judges the header on its own.
        const DataSource block(file.data(), file.size());
        // A marker in entry 1 shows whether a rejected file touched the palette.
        WorkingPalette[1] = {1, 2, 3, 4};
        Errors().clear();
        LoadPaletteFile(block);
        EXPECT_EQ(LastProblem(), "is not a palette file (no header text)");
        EXPECT_EQ(WorkingPalette[1].red, 1);  // left as it was
        Errors().clear();
        // LoadSpriteSheet returns the table index its first sprite takes, which is the count
        // before the call, also when it loads nothing.
        EXPECT_EQ(LoadSpriteSheet(block, 7), SheetSpriteCount);
        EXPECT_EQ(LastProblem(), "is not a sprite sheet (no header text)");
    }
}

TEST_F(ImageFilesTest, BytesPastThePaletteOrTheLastSpriteAreDamage) {
    Bytes palette = PaletteWithText("MPL", true);
    palette.push_back(0);
    LoadPaletteFile(DataSource(palette.data(), palette.size()));
    EXPECT_EQ(LastProblem(), "has 1 bytes after its 256 colours");

    // A sheet whose count lost a sprite: the sprite's bytes are left over.
    SheetImage a{2, 1, {1, 2}};
    Bytes sheet = EncodeSpriteSheet({a, a}, "s");
    // DataOffset gives where the data after the header text begins, which is the low byte of the
    // sprite count, stored low byte first.
    const size_t countAt = imagecodec::DataOffset(sheet.data(), sheet.size());
    sheet[countAt] = 1;
    Errors().clear();
    const uint16_t before = SheetSpriteCount;
    LoadSpriteSheet(DataSource(sheet.data(), sheet.size()), 7);
    // The one counted sprite stays loaded even though the leftover bytes are reported.
    EXPECT_EQ(SheetSpriteCount, before + 1);
    // The message must begin with "has "; the number of leftover bytes is not pinned.
    EXPECT_EQ(LastProblem().rfind("has ", 0), 0u) << LastProblem();
    EXPECT_NE(LastProblem().find("bytes after its 1 sprites"), std::string::npos) << LastProblem();
}

// Decodes one row with the shared decoder, with guard bytes after the row.
struct RowRun {
    // The decoder's verdict, the row trimmed back to its width, and how many input bytes the
    // decoder took.
    imagecodec::RowResult result;
    Bytes row;
    size_t consumed;
};
// `previous` is the row above, which the decoder both copies from and updates; `fill` is the
// starting value of every row byte and of eight guard bytes past the width.
RowRun DecodeOne(const Bytes& data, uint32_t width, uint8_t* previous, uint8_t fill = 0) {
    Bytes row(width + 8, fill);
    size_t pos = 0;
    auto read = [&](uint8_t* dst, size_t n) {
        // A request larger than what is left fails without consuming anything; pos never exceeds
        // the size, so the subtraction cannot wrap.
        if (n > data.size() - pos) return false;
        std::memcpy(dst, data.data() + pos, n);
        pos += n;
        return true;
    };
    const auto result = imagecodec::DecodeRow(read, row.data(), width, previous);
    // Any changed guard byte means the decoder wrote past the row's width.
    for (uint32_t i = width; i < row.size(); ++i) EXPECT_EQ(row[i], fill) << "guard byte " << i;
    row.resize(width);
    return {result, row, pos};
}

// With the row above 5 5 9 9, the one header byte 0xA9 copies two pixels from it and takes two
// literal bytes, 0 and 7, giving 5 5 0 7.
TEST(SheetChunkTest, ExampleChunkCopiesTwoAndTakesTwo) {
    uint8_t previous[1024] = {5, 5, 9, 9};
    const RowRun run = DecodeOne({0xA9, 0x00, 0x07}, 4, previous);
    EXPECT_EQ(run.result, imagecodec::RowResult::kOk);
    EXPECT_EQ(run.row, (Bytes{5, 5, 0, 7}));
    // The decoded row is written back into `previous`, while previous[4], past the width, keeps
    // its 0.
    EXPECT_EQ(Bytes(previous, previous + 5), (Bytes{5, 5, 0, 7, 0}));
    uint8_t header[3];
    // WriteChunkHeader builds that same one-byte header from the counts 2 and 2 with its flag set,
    // and returns the header's length.
    ASSERT_EQ(imagecodec::WriteChunkHeader(header, 2, 2, true), 1u);
    EXPECT_EQ(header[0], 0xA9);
}

// Both chunks use the three-byte header form, whose counts reach 1023, so the whole row fits in
// one chunk.
TEST(SheetChunkTest, KindThreeCoversA1023WideRow) {
    uint8_t previous[1024];
    // The i * 7 pattern wraps at 256, so each column of the copy can be checked.
    for (int i = 0; i < 1024; ++i) previous[i] = static_cast<uint8_t>(i * 7);
    const Bytes expectCopy(previous, previous + 1023);
    RowRun copy = DecodeOne({0xFB, 0x3F, 0x00}, 1023, previous);
    EXPECT_EQ(copy.result, imagecodec::RowResult::kOk);
    EXPECT_EQ(copy.row, expectCopy);
    EXPECT_EQ(copy.consumed, 3u);

    // A literal of 1023 bytes after its three header bytes, with values of its own so it cannot
    // pass for a copy.
    Bytes literal = {0x0B, 0xC0, 0xFF};
    for (int i = 0; i < 1023; ++i) literal.push_back(static_cast<uint8_t>(i * 3 + 1));
    RowRun lit = DecodeOne(literal, 1023, previous);
    EXPECT_EQ(lit.result, imagecodec::RowResult::kOk);
    EXPECT_EQ(lit.consumed, literal.size());
    EXPECT_EQ(lit.row, Bytes(literal.begin() + 3, literal.end()));
    // The literal row replaces previous[0..1022].
    EXPECT_EQ(previous[1022], static_cast<uint8_t>(1022 * 3 + 1));
    EXPECT_EQ(previous[1023], static_cast<uint8_t>(1023 * 7));  // past the row: kept
}

TEST(SheetChunkTest, RawRowsNoOpEndsAndOverruns) {
    using R = imagecodec::RowResult;
    struct Case {
        const char* name;
        Bytes data;
        uint32_t width;
        R result;
        Bytes row;
    };
    // The expected rows show what a failure leaves: an overrunning chunk writes nothing while
    // earlier chunks keep their pixels, and a literal cut short by the end of the data writes none
    // of its bytes.
    const Case cases[] = {
        {"raw row", {0x08, 1, 2, 3}, 3, R::kOk, {1, 2, 3}},
        {"no-op kind ends a complete row", {0x01 | 0xC0, 4, 5, 6, 0x0C}, 3, R::kOk, {4, 5, 6}},
        {"kind 7 end", {0x81 /*copy 0, lit 2*/, 4, 5, 0x0F}, 3, R::kOk, {4, 5, 0}},
        {"unwritten columns keep the row", {0x49, 9}, 3, R::kOk, {9, 0, 0}},
        {"literal past the row", {0xC9, 1, 2, 3}, 2, R::kOverrun, {0, 0}},
        {"copy past the row", {0x3B, 0x3F, 0x00}, 1000, R::kOverrun, Bytes(1000, 0)},
        {"second chunk past the row", {0xC1, 1, 2, 3, 0x49, 4}, 3, R::kOverrun, {1, 2, 3}},
        {"data ends in the literal", {0xC9, 1}, 3, R::kShort, {0, 0, 0}},
        {"no end chunk", {0x41, 1}, 3, R::kShort, {1, 0, 0}},
        {"kind 3 without its counts", {0x0B, 0xC0}, 3, R::kShort, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // An all-zero row above makes any copy write zeros.
        uint8_t previous[1024] = {};
        const RowRun run = DecodeOne(c.data, c.width, previous);
        EXPECT_EQ(run.result, c.result) << c.name;
        EXPECT_EQ(run.row, c.row) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Sheets: round trips through the writer, its decoder and the game's reader

// Random sprites: noise, short runs and rows that repeat the row above or, for a sprite's first
// row, the last row of the sprite before it.
std::vector<SheetImage> RandomSheet(std::mt19937& rng, int count, int maxWidth) {
    // Widths run from 0 to maxWidth, one sprite in five exactly maxWidth, and heights from 0 to
    // 11, so empty sprites are included.
    std::vector<SheetImage> sheet;
    for (int s = 0; s < count; ++s) {
        SheetImage img;
        img.width = static_cast<uint16_t>(rng() % (maxWidth + 1));
        if (rng() % 5 == 0) img.width = static_cast<uint16_t>(maxWidth);
        img.height = static_cast<uint16_t>(rng() % 12);
        img.pixels.resize(static_cast<size_t>(img.width) * img.height);
        // The previous sprite's last row serves as the row above this sprite's first row, when
        // that sprite has rows.
        const SheetImage* before = sheet.empty() ? nullptr : &sheet.back();
        for (int r = 0; r < img.height; ++r) {
            uint8_t* row = img.pixels.data() + static_cast<size_t>(r) * img.width;
            const uint8_t* above =
                r > 0 ? row - img.width
                : (before && before->height > 0)
                    ? before->pixels.data() + (before->height - 1) * before->width
                    : nullptr;
            // Width of the row above, or 0 when there is none; copies only take columns below it,
            // and past it copy mode falls back to random bytes.
            const int aboveWidth = r > 0 ? img.width : (above ? before->width : 0);
            int c = 0;
            while (c < img.width) {
                // Runs are 1 to 8 pixels long, or 1 to 200 one time in four; mode 0 copies, mode 1
                // writes transparent zeros, modes 2 and 3 write noise.
                const int len = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 200 : 8));
                const int mode = static_cast<int>(rng() % 4);
                for (int k = 0; k < len && c < img.width; ++k, ++c) {
                    if (mode == 0 && c < aboveWidth)
                        row[c] = above[c];
                    else if (mode == 1)
                        row[c] = 0;
                    else
                        row[c] = static_cast<uint8_t>(rng());
                }
            }
            // A whole-row repeat needs the row above to be at least as wide as this one.
            if (rng() % 4 == 0 && aboveWidth >= img.width && img.width > 0)
                std::memcpy(row, above, img.width);  // a whole row repeated
        }
        sheet.push_back(std::move(img));
    }
    return sheet;
}

// Pixels are compared with EXPECT_TRUE, so a failure names the sprite without printing buffers
// that can reach 1024 x 11 bytes.
void ExpectSameSheet(const std::vector<SheetImage>& a, const std::vector<SheetImage>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].width, b[i].width) << "sprite " << i;
        EXPECT_EQ(a[i].height, b[i].height) << "sprite " << i;
        EXPECT_TRUE(a[i].pixels == b[i].pixels) << "sprite " << i;
    }
}

// A fixed seed makes the 40 rounds repeatable; rounds alternate between widths up to 40 and up to
// 1024, with 1 to 6 sprites each.
TEST(SheetRoundTripTest, RandomSpritesUpTo1024Wide) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        const auto sheet = RandomSheet(rng, 1 + round % 6, round % 2 ? 1024 : 40);
        const Bytes file = EncodeSpriteSheet(sheet, "round " + std::to_string(round));
        std::vector<SheetImage> back;
        std::string error;
        ASSERT_TRUE(DecodeSpriteSheet(file.data(), file.size(), back, &error)) << error;
        ExpectSameSheet(sheet, back);
    }
}

TEST_F(ImageFilesTest, GameReaderLoadsWhatTheWriterWrote) {
    std::mt19937 rng(99);
    auto sheet = RandomSheet(rng, 12, 1024);
    const std::string path = Write("gfx/a.mss", EncodeSpriteSheet(sheet, "first"));
    auto second = RandomSheet(rng, 5, 64);
    const std::string path2 = Write("gfx/b.mss", EncodeSpriteSheet(second, "second"));

    // Each call returns where its sprites start in the shared table: 0 for the first sheet, then
    // 12, after the first sheet's 12 sprites.
    EXPECT_EQ(LoadSpriteSheet(path.c_str(), 7), 0);
    EXPECT_EQ(LoadSpriteSheet(path2.c_str(), 7), 12);
    EXPECT_TRUE(Errors().empty()) << LastProblem();
    ASSERT_EQ(SheetSpriteCount, 17);
    sheet.insert(sheet.end(), second.begin(), second.end());
    for (size_t i = 0; i < sheet.size(); ++i) {
        Sprite* s = &SheetSprites[i];
        if (sheet[i].width == 0 || sheet[i].height == 0) continue;  // no surface for no pixels
        EXPECT_EQ(s->width, sheet[i].width);
        EXPECT_EQ(s->height, sheet[i].height);
        // Every loaded sprite carries the flags passed as LoadSpriteSheet's second argument.
        EXPECT_EQ(s->flags, 7u);
        EXPECT_TRUE(SpritePixels(s) == sheet[i].pixels) << "sprite " << i;
    }
}

TEST(SheetWriterTest, RepeatedLastRowBecomesOneCopyChunk) {
    // b's only row equals the first five pixels of a's last row, which is the row above b's first
    // row.
    SheetImage a{8, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2}};
    SheetImage b{5, 1, {9, 8, 7, 6, 5}};
    const Bytes file = EncodeSpriteSheet({a, b}, "");
    // The last 6 bytes: b's size, then one chunk copying all 5 columns (kind 2, end of row).
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(Bytes(file.end() - 6, file.end()), (Bytes{5, 0, 1, 0, 0x5A, 0x00}));
}

TEST(SheetWriterTest, ChoosesTheSmallerOfChunksAndRawRows) {
    // Noise cannot be copied: a raw row (1 + width bytes) beats any chunk list.
    SheetImage noise{16, 1, {}};
    for (int i = 0; i < 16; ++i) noise.pixels.push_back(static_cast<uint8_t>(i * 37 + 1));
    Bytes file = EncodeSpriteSheet({noise}, "");
    // With empty text the header is 3 bytes, then come the 2-byte count, the 4-byte sprite size
    // and the 17-byte raw row, so the row starts at offset 9.
    EXPECT_EQ(file.size(), 3u + 2 + 4 + 17);
    EXPECT_EQ(file[9], 0x08);
    // A row equal to the one above except in one pixel: copy, literal, copy.
    SheetImage twoRows{100, 2, {}};
    // Every pixel is 3 except index 150, which is column 50 of the second row.
    twoRows.pixels.assign(200, 3);
    twoRows.pixels[150] = 4;
    file = EncodeSpriteSheet({twoRows}, "");
    // Row 0: 0x08 + 100 bytes could not be beaten by chunks? It can: literal runs need all
    // 100 bytes anyway, so raw is best (101). Row 1: copy 50 + literal 1 (2 bytes + 1), then
    // copy 49 (2 bytes) = 5 bytes.
    EXPECT_EQ(file.size(), 3u + 2 + 4 + 101 + 5);
}

TEST(SheetWriterTest, HeaderTextIsKeptReadable) {
    // 0x1A and other control bytes inside the text are dropped and the text is cut to 63
    // bytes, so readers find its end within the 64 bytes they search, and the data after it.
    std::string text = "a\x1A\x01" + std::string(80, 'b');
    SheetImage one{1, 1, {42}};
    const Bytes file = EncodeSpriteSheet({one}, text);
    // TextEndOffset finds the end mark right after the 63 kept bytes.
    EXPECT_EQ(imagecodec::TextEndOffset(file.data(), file.size()), 63u);
    std::vector<SheetImage> back;
    ASSERT_TRUE(DecodeSpriteSheet(file.data(), file.size(), back, nullptr));
    EXPECT_EQ(back[0].pixels[0], 42);
}

// ---------------------------------------------------------------------------------------------
// Palettes and bitmaps

TEST_F(ImageFilesTest, PaletteRoundTrip) {
    // PaletteRgb holds red, green, blue per entry while the file stores blue, green, red, so this
    // also checks the writer's channel order.
    const PaletteRgb rgb = TestPalette();
    const std::string path = Write("gfx/p.mpl", EncodePaletteFile(rgb, "palette"));
    LoadPaletteFile(path.c_str());
    EXPECT_TRUE(Errors().empty());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(WorkingPalette[i].red, rgb[3 * i]);
        EXPECT_EQ(WorkingPalette[i].green, rgb[3 * i + 1]);
        EXPECT_EQ(WorkingPalette[i].blue, rgb[3 * i + 2]);
    }
    // DecodePaletteFile reads the same file back into an RGB array equal to the one written.
    PaletteRgb back{};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    ASSERT_TRUE(DecodePaletteFile(bytes.data(), bytes.size(), back, nullptr));
    EXPECT_EQ(back, rgb);
}

TEST_F(ImageFilesTest, ThreeByTwoBitmapPadsRowsAndStoresBottomUp) {
    const Bytes pixels = {1, 2, 3, 4, 5, 6};  // top row 1 2 3
    const Bytes bmp = EncodeBmp8(3, 2, pixels, TestPalette());
    // 54 header bytes, 1024 colour-table bytes, then two rows of 3 pixels, each padded to 4 bytes.
    ASSERT_EQ(bmp.size(), 54u + 1024 + 8);
    EXPECT_EQ(imagecodec::Get32(bmp.data() + 10), 54u + 1024);
    // Rows are stored bottom first: 4 5 6 with its pad byte, then 1 2 3 with its pad.
    EXPECT_EQ(Bytes(bmp.end() - 8, bmp.end()), (Bytes{4, 5, 6, 0, 1, 2, 3, 0}));
    const std::string path = Write("gfx/b.bmp", bmp);
    Bytes dest(5 * 3, 0xEE);  // pitch 5, room for 3 rows
    // Destination 5 wide with pitch 5 and 3 rows: the image lands top row first at the top left,
    // and every other byte keeps 0xEE.
    EXPECT_TRUE(LoadBitmap(dest.data(), 5, path.c_str(), 5, 3));
    EXPECT_EQ(dest,
              (Bytes{1, 2, 3, 0xEE, 0xEE, 4, 5, 6, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    // Pitch 0 packs the rows at the image's width.
    Bytes packed(6, 0xEE);
    EXPECT_TRUE(LoadBitmap(packed.data(), 0, path.c_str(), 3, 2));
    EXPECT_EQ(packed, pixels);
    EXPECT_TRUE(Errors().empty()) << LastProblem();
}

TEST_F(ImageFilesTest, BitmapRoundTripAtManyWidths) {
    std::mt19937 rng(7);
    // Widths 1 to 9 give every row padding from 0 to 3 bytes; heights run from 1 to 4.
    for (int w = 1; w <= 9; ++w) {
        const int h = 1 + w % 4;
        Bytes pixels(static_cast<size_t>(w) * h);
        for (auto& p : pixels) p = static_cast<uint8_t>(rng());
        const std::string path = Write("gfx/r.bmp", EncodeBmp8(w, h, pixels, TestPalette()));
        Bytes dest(pixels.size(), 0);
        EXPECT_TRUE(LoadBitmap(dest.data(), 0, path.c_str(), w, h));
        EXPECT_EQ(dest, pixels) << "width " << w;
        // The tools' reader gives back the rows and the colour table too.
        Bytes bytes, decoded;
        PaletteRgb rgb{};
        int32_t dw = 0, dh = 0;
        ASSERT_TRUE(ReadFileBytes(path, bytes));
        ASSERT_TRUE(DecodeBmp8(bytes.data(), bytes.size(), &dw, &dh, decoded, rgb, nullptr));
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        EXPECT_EQ(decoded, pixels) << "width " << w;
        EXPECT_EQ(rgb, TestPalette());
        std::string error;
        // One byte short of the last padded row is already a failure.
        EXPECT_FALSE(DecodeBmp8(bytes.data(), bytes.size() - 1, &dw, &dh, decoded, rgb, &error));
        EXPECT_EQ(error, "BMP file ends before its pixel rows");
    }
}

// ---------------------------------------------------------------------------------------------
// Bad and missing files

Bytes SheetHeader(uint16_t count) {
    // Header text 's', its end mark, the two reserved bytes, then the sprite count, low byte
    // first.
    Bytes b = {'s', 0x1A, 0, 0};
    b.push_back(static_cast<uint8_t>(count));
    b.push_back(static_cast<uint8_t>(count >> 8));
    return b;
}
// Concatenation, so each broken file below reads as header plus parts.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ImageFilesTest, DamagedSheetsAreReportedAndLoadNothingBad) {
    SheetImage good{4, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    const Bytes goodFile = EncodeSpriteSheet({good}, "");
    // With empty text the end mark, the reserved bytes and the count take 5 bytes, so what is left
    // is the one sprite's size and rows.
    const Bytes goodSprite(goodFile.begin() + 5, goodFile.end());  // after text end and count
    struct Case {
        const char* name;
        Bytes file;
        const char* problem;
        int loaded;  // sprites that stay loaded
    };
    // In "too wide" the width bytes 1, 4 give 1025; "taller than the file" promises 200 rows with
    // two row bytes after it; the cases that start with a good sprite keep that sprite loaded.
    const Case cases[] = {
        {"empty", {}, "is not a sprite sheet (no header text)", 0},
        {"more sprites than the table", SheetHeader(1025) + Bytes(5000, 0x08), "room for", 0},
        {"more sprites than bytes", SheetHeader(40) + goodSprite, "more than its bytes", 0},
        {"too wide", SheetHeader(1) + Bytes{1, 4, 1, 0, 0x09}, "more than 1024", 0},
        {"taller than the file", SheetHeader(1) + Bytes{1, 0, 200, 0, 0x09, 0x09}, "rows", 0},
        {"ends inside a row", SheetHeader(2) + goodSprite + Bytes{4, 0, 1, 0, 0xC9, 1},
         "ends inside row 0 of sprite 1", 1},
        {"chunk past the row", SheetHeader(2) + goodSprite + Bytes{2, 0, 1, 0, 0xC9, 1, 2, 3},
         "past its end", 1},
        {"second size cut short", SheetHeader(2) + goodSprite + Bytes{4, 0}, "before sprite 1", 1},
    };
    for (const Case& c : cases) {
        Errors().clear();
        const std::string path = Write("gfx/bad.mss", c.file);
        // Whether or not a sprite stays loaded, the return is the starting index 0.
        EXPECT_EQ(LoadSpriteSheet(path.c_str(), 7), 0) << c.name;
        // Each broken file gives exactly one problem, filed under its path.
        ASSERT_EQ(Errors().size(), 1u) << c.name;
        EXPECT_EQ(Errors()[0].first, path);
        EXPECT_NE(LastProblem().find(c.problem), std::string::npos)
            << c.name << ": " << LastProblem();
        EXPECT_EQ(SheetSpriteCount, c.loaded) << c.name;
        while (SheetSpriteCount > 0) DestroySprite(&SheetSprites[--SheetSpriteCount]);
    }
}

TEST_F(ImageFilesTest, SheetPastTheTableCapacityLoadsNothing) {
    // With 1020 entries taken the table has room for 4, one short of the five sprites, so none of
    // them are loaded.
    SheetSpriteCount = 1020;  // as if other sheets were loaded (the records stay empty)
    SheetImage one{2, 1, {1, 2}};
    const std::string path =
        Write("gfx/five.mss", EncodeSpriteSheet({one, one, one, one, one}, ""));
    EXPECT_EQ(LoadSpriteSheet(path.c_str(), 7), 1020);
    EXPECT_EQ(SheetSpriteCount, 1020);
    EXPECT_NE(LastProblem().find("room for 4"), std::string::npos) << LastProblem();
    // Restores the empty table.
    SheetSpriteCount = 0;
}

// A well-formed BMP header for a w x h image; fields can be broken afterwards.
Bytes BmpFile(int32_t w, int32_t h) {
    // A valid image with every pixel 1, which the cases break by patching header fields or cutting
    // bytes.
    Bytes pixels(static_cast<size_t>(std::abs(w)) * std::abs(h), 1);
    return EncodeBmp8(std::abs(w), std::abs(h), pixels, TestPalette());
}

TEST_F(ImageFilesTest, UnusableBitmapsAreReportedAndLeaveTheDestination) {
    struct Case {
        const char* name;
        Bytes file;
        const char* problem;
    };
    auto patch32 = [](Bytes b, size_t at, uint32_t v) {
        imagecodec::Put32(b.data() + at, v);
        return b;
    };
    auto patch16 = [](Bytes b, size_t at, uint16_t v) {
        imagecodec::Put16(b.data() + at, v);
        return b;
    };
    // The patched offsets are the standard BMP fields: 0 the signature, 10 the pixel data offset,
    // 22 the height, 28 the bits per pixel, 30 the compression; a negative height marks a top-down
    // image.
    const Bytes ok = BmpFile(4, 3);
    const Case cases[] = {
        {"too short", Bytes(ok.begin(), ok.begin() + 20), "too short"},
        {"not BM", patch16(ok, 0, 0x4141), "not a BMP"},
        {"4 bits", patch16(ok, 28, 4), "not 8 bits"},
        {"RLE", patch32(ok, 30, 1), "compressed"},
        {"top-down", patch32(ok, 22, static_cast<uint32_t>(-3)), "top-down"},
        {"pixels cut off", Bytes(ok.begin(), ok.end() - 1), "ends before"},
        {"offset past the end", patch32(ok, 10, 0x7FFFFFF0), "ends before"},
        {"wider than the destination", BmpFile(9, 3), "larger than"},
        {"taller than the destination", BmpFile(4, 5), "larger than"},
    };
    for (const Case& c : cases) {
        Errors().clear();
        const std::string path = Write("gfx/bad.bmp", c.file);
        // An 8 x 4 destination filled with 0xEE, so an image 9 wide or 5 tall does not fit, and
        // any write would show.
        Bytes dest(8 * 4, 0xEE);
        EXPECT_FALSE(LoadBitmap(dest.data(), 8, path.c_str(), 8, 4)) << c.name;
        ASSERT_EQ(Errors().size(), 1u) << c.name;
        EXPECT_NE(LastProblem().find(c.problem), std::string::npos)
            << c.name << ": " << LastProblem();
        // A rejected file leaves every destination byte as it was.
        EXPECT_EQ(dest, Bytes(8 * 4, 0xEE)) << c.name;
    }
}

TEST_F(ImageFilesTest, MissingAndShortFilesAreReported) {
    const std::string missing = (Dir() / "gfx/none").string();
    // The palette, sheet and bitmap loaders each report the missing file once.
    LoadPaletteFile(missing.c_str());
    EXPECT_EQ(LoadSpriteSheet(missing.c_str(), 7), 0);
    uint8_t dest[4];
    EXPECT_FALSE(LoadBitmap(dest, 2, missing.c_str(), 2, 2));
    ASSERT_EQ(Errors().size(), 3u);
    for (const auto& e : Errors()) {
        EXPECT_EQ(e.first, missing);
        EXPECT_EQ(e.second, "cannot be opened");
    }
    // A palette cut short changes no colour.
    Errors().clear();
    // A marker in the last entry, the one the cut file leaves incomplete.
    WorkingPalette[255] = {1, 2, 3, 4};
    // Dropping the last byte leaves the final colour incomplete.
    Bytes cut = EncodePaletteFile(TestPalette(), "x");
    cut.pop_back();
    LoadPaletteFile(Write("gfx/cut.mpl", cut).c_str());
    EXPECT_NE(LastProblem().find("256 colours"), std::string::npos);
    EXPECT_EQ(WorkingPalette[0].green, 0);  // InitPalette's ramp, untouched
    EXPECT_EQ(WorkingPalette[255].red, 1);
}

// Without the ImageTest fixture, a file that cannot be opened ends the process with exit code 1
// and a message naming the path; EXPECT_EXIT runs it in a child process and matches the text as a
// regular expression against its error output.
TEST(DataFileErrorTest, PlayerSeesTheFileAndTheFaultThenTheGameEnds) {
    EXPECT_EXIT(LoadPaletteFile("no-such-folder/gfx/game.mpl"), ::testing::ExitedWithCode(1),
                "Zem's Loot cannot start: no-such-folder/gfx/game.mpl: cannot be opened");
}

// ---------------------------------------------------------------------------------------------
// SliceStrip

class SliceTest : public ImageTest {
public:
    // A 64 x 16 sprite becomes the drawing target and is locked, so Ink writes straight into its
    // pixels through TargetPixels and TargetPitch.
    void SetUp() override {
        ImageTest::SetUp();
        CreateSprite(&strip_, 64, 16, 0);
        PushTarget();
        SetTarget(strip_.surface);
        LockTarget();
    }
    // Frees the glyphs the last Slice made, then undoes SetUp in reverse order.
    void TearDown() override {
        UnlockTarget();
        PopTarget();
        for (int i = 0; i < sliced_; ++i) DestroySprite(&glyphs_[i]);
        DestroySprite(&strip_);
        ImageTest::TearDown();
    }
    // Fills the inclusive rectangle x0..x1, y0..y1.
    void Ink(int x0, int y0, int x1, int y1, uint8_t colour = 5) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) TargetPixels[y * TargetPitch + x] = colour;
    }
    // Keeps the returned count so TearDown frees exactly those glyphs.
    int Slice(int x, int y, int w, int h, int capacity = 8) {
        sliced_ = SliceStrip(glyphs_, x, y, w, h, SLICE_CREATE | SPRITE_COLOURKEY, capacity);
        return sliced_;
    }

    Sprite strip_{};
    Sprite glyphs_[8]{};
    int sliced_ = 0;
};

TEST_F(SliceTest, GlyphBoxTakesInTheEmptyColumnAndRow) {
    // A 6 x 15 mark, and a 2 x 5 mark three empty columns to its right, both in the same band of
    // rows.
    Ink(0, 0, 5, 14);
    Ink(9, 2, 10, 6, 7);
    ASSERT_EQ(Slice(0, 0, 64, 15), 2);
    // Glyph 0 is 6 + 1 wide and 15 + 1 tall: the box takes in one empty column on the right and
    // one empty row below.
    EXPECT_EQ(glyphs_[0].width, 7);
    EXPECT_EQ(glyphs_[0].height, 16);
    EXPECT_EQ(glyphs_[0].flags, SLICE_CREATE | SPRITE_COLOURKEY);  // the whole low byte
    const Bytes first = SpritePixels(&glyphs_[0]);
    EXPECT_EQ(first[0], 5);
    EXPECT_EQ(first[6], 0);          // the empty column
    EXPECT_EQ(first[15 * 7], 0);     // the empty row
    EXPECT_EQ(glyphs_[1].width, 3);  // same band, so the same rows
    EXPECT_EQ(glyphs_[1].height, 16);
    EXPECT_EQ(SpritePixels(&glyphs_[1])[2 * 3], 7);
}

TEST_F(SliceTest, BandsAreNumberedTopDownThenLeftToRight) {
    Ink(20, 0, 21, 2, 1);
    Ink(2, 0, 3, 2, 2);
    // Rows 0 to 2 hold two marks and rows 6 to 8 one, with empty rows 3 to 5 between the bands.
    Ink(10, 6, 10, 8, 3);
    ASSERT_EQ(Slice(0, 0, 64, 15), 3);
    // A glyph starts at its ink's left column, so the first pixel of glyph 0 is the mark at column
    // 2.
    EXPECT_EQ(SpritePixels(&glyphs_[0])[0], 2);
    EXPECT_EQ(SpritePixels(&glyphs_[1])[0], 1);
    EXPECT_EQ(SpritePixels(&glyphs_[2])[0], 3);
    // Three inked rows plus the empty row below them.
    EXPECT_EQ(glyphs_[2].height, 4);
}

TEST_F(SliceTest, EmptyRegionEdgesAndCapacity) {
    EXPECT_EQ(Slice(0, 0, 64, 15), 0);
    // Ink reaching the target's right edge and bottom row: the box stops at the edge.
    Ink(60, 10, 63, 15);
    // The mark touches column 63 and row 15, so no empty column or row is added: 4 x 6.
    ASSERT_EQ(Slice(0, 0, 64, 16), 1);
    EXPECT_EQ(glyphs_[0].width, 4);
    EXPECT_EQ(glyphs_[0].height, 6);
    // Freed before slicing again, because sliced_ only remembers the last Slice's count.
    DestroySprite(&glyphs_[0]);
    // A region reaching past the target is clipped to it.
    ASSERT_EQ(Slice(-10, -10, 500, 500), 1);
    DestroySprite(&glyphs_[0]);
    // Never more glyphs than the table holds.
    for (int i = 0; i < 10; ++i) Ink(2 * i, 0, 2 * i, 0);
    // Ten one-pixel marks at even columns 0 to 18 would each be a glyph, but with capacity 3 only
    // 3 come back.
    EXPECT_EQ(Slice(0, 0, 40, 15, 3), 3);
}

// ---------------------------------------------------------------------------------------------
// Compression on a sheet of realistic tiles

// 16 x 16 map tiles drawn the way pixel art is: colour ramps, shading, outlines, mortar lines,
// grass tufts and some speckle, plus outlined 16 x 24 figures on a transparent ground.
std::vector<SheetImage> TileSheet() {
    // A fixed seed, so the sheet and its encoded size are the same on every run.
    std::mt19937 rng(2026);
    std::vector<SheetImage> tiles;
    auto tile = [&](int w, int h) {
        SheetImage t;
        t.width = static_cast<uint16_t>(w);
        t.height = static_cast<uint16_t>(h);
        t.pixels.assign(static_cast<size_t>(w) * h, 0);
        return t;
    };
    for (int variant = 0; variant < 24; ++variant) {  // bricks: ramp 32..39
        SheetImage t = tile(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Bricks are 4 rows tall and 8 wide; odd brick rows shift by 4 and each variant by
                // 0 to 2 more, so the mortar joints are staggered.
                const int row = y / 4, offset = (row % 2) * 4 + variant % 3;
                const bool mortar = y % 4 == 3 || (x + offset) % 8 == 7;
                // Base 35, lighter by 2 on a brick's top row and darker by 1 beside the vertical
                // joint, with one pixel in nine nudged by -1, 0 or +1.
                int shade = 35 + (y % 4 == 0 ? 2 : 0) - ((x + offset) % 8 == 6 ? 1 : 0);
                if (rng() % 9 == 0) shade += static_cast<int>(rng() % 3) - 1;
                t.pixels[y * 16 + x] = static_cast<uint8_t>(mortar ? 33 : shade);
            }
        tiles.push_back(t);
    }
    for (int variant = 0; variant < 24; ++variant) {  // grass over dirt: ramps 48.., 64..
        SheetImage t = tile(16, 16);
        int blade[16];
        // Each column gets a blade height of 2 to 5 rows.
        for (int& b : blade) b = 2 + static_cast<int>(rng() % 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t v;
                // Above the blade's end: its tip row, transparent rows 0 and 1, else blade colour;
                // then one edge row, then dirt with a rare lighter speck and a darker part below
                // row 11.
                if (y < blade[x])
                    v = y == blade[x] - 1 ? 50 : (y < 2 ? 0 : 52);
                else if (y < blade[x] + 1)
                    v = 49;
                else
                    v = static_cast<uint8_t>(66 + (rng() % 11 == 0 ? 2 : 0) + (y > 11 ? -1 : 0));
                t.pixels[y * 16 + x] = v;
            }
        (void)variant;
        tiles.push_back(t);
    }
    for (int variant = 0; variant < 16; ++variant) {  // stone blocks with a bevel: ramp 80..87
        SheetImage t = tile(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t v = 83;
                // Top and left edges light, bottom and right edges dark, the dark ones winning at
                // the corners they share, plus a diagonal speckle.
                if (x == 0 || y == 0) v = 86;
                if (x == 15 || y == 15) v = 80;
                if ((x * 7 + y * 3 + variant) % 13 == 0) v = 82;
                t.pixels[y * 16 + x] = v;
            }
        tiles.push_back(t);
    }
    for (int variant = 0; variant < 8; ++variant) {  // ladders on transparent ground
        SheetImage t = tile(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Rails at columns 2-3 and 12-13 alternate two colours by column; rungs between
                // them every fifth row, shifted per variant.
                const bool rail = x == 2 || x == 3 || x == 12 || x == 13;
                const bool rung = (y + variant) % 5 == 0 && x > 3 && x < 12;
                t.pixels[y * 16 + x] = rail ? (x % 2 ? 97 : 98) : rung ? 99 : 0;
            }
        tiles.push_back(t);
    }
    for (int figure = 0; figure < 24; ++figure) {  // outlined figures: body ellipse, shading
        SheetImage t = tile(16, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 16; ++x) {
                // An ellipse centred at (7.5, 12) with a half-width of 6 or 7 and a half-height of
                // 11; points with d above 0.72 form the outline.
                const double dx = (x - 7.5) / (6.0 + figure % 2), dy = (y - 12.0) / 11.0;
                const double d = dx * dx + dy * dy;
                if (d <= 1.0) {
                    const bool edge = d > 0.72;
                    // Shading by column, 2 on the left down to 0 on the right, plus 3 below row
                    // 16, on one of four colour ramps.
                    const int light = x < 7 ? 2 : x < 10 ? 1 : 0;
                    t.pixels[y * 16 + x] = static_cast<uint8_t>(
                        edge ? 16 : 112 + 8 * (figure % 4) + light + (y > 16 ? 3 : 0));
                }
            }
        tiles.push_back(t);
    }
    return tiles;
}

TEST(SheetWriterTest, CompressesRealisticTiles) {
    const auto tiles = TileSheet();
    const Bytes file = EncodeSpriteSheet(tiles, "tiles");
    // raw counts pixel bytes; rawRows is the size with every row raw: 4 size bytes per sprite plus
    // 1 + width per row.
    size_t raw = 0, rawRows = 0;
    for (const auto& t : tiles) {
        raw += t.pixels.size();
        rawRows += 4 + t.height * (1 + t.width);
    }
    const double ratio = static_cast<double>(file.size()) / static_cast<double>(raw);
    std::printf("tiles: %zu sprites, %zu pixel bytes, %zu encoded (%.3f), raw rows %zu\n",
                tiles.size(), raw, file.size(), ratio, rawRows);
    // RecordProperty stores the ratio in the test report as a whole number per thousand.
    RecordProperty("compression_permille", static_cast<int>(ratio * 1000));
    EXPECT_LT(ratio, 0.7);  // about 0.61 with the optimal chunk choice; raw rows give 1.08
    std::vector<SheetImage> back;
    ASSERT_TRUE(DecodeSpriteSheet(file.data(), file.size(), back, nullptr));
    ExpectSameSheet(tiles, back);
    // Setting this variable writes the sheet and a matching palette to the given prefix plus .mss
    // and .mpl.
    if (const char* out = std::getenv("ZEM_TILE_SHEET_OUT")) {  // for a look with sheetview
        WriteFileBytes(std::string(out) + ".mss", file);
        PaletteRgb rgb{};
        // Entry i belongs to ramp i / 8 and brightens by 7 per step; the largest value, 199 + 49,
        // fits in a byte.
        for (int i = 0; i < 256; ++i) {  // ramps of eight
            const int base = i / 8, step = i % 8;
            rgb[3 * i] = static_cast<uint8_t>((base * 53 % 200) + step * 7);
            rgb[3 * i + 1] = static_cast<uint8_t>((base * 97 % 200) + step * 7);
            rgb[3 * i + 2] = static_cast<uint8_t>((base * 31 % 200) + step * 7);
        }
        WriteFileBytes(std::string(out) + ".mpl", EncodePaletteFile(rgb, "tiles"));
    }
}

}  // namespace
