// Module files: reading them whole, the header, where patterns and samples begin, and what a
// missing, short or damaged file leaves playing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mod_builder.h"
#include "param_names.h"
#include "platform/dataerror.h"

namespace {

// Builds a file path inside the gtest temporary directory; each test passes its own name, so tests
// writing files do not overwrite each other's files.
std::string TempPath(const char* name) {
    return ::testing::TempDir() + "zem_mod_" + name;
}

// Writes the bytes as a binary file. ASSERT_NE returns only from this helper when the open fails,
// and the gtest failure is still recorded against the calling test.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

using ModLoaderTest = ModPlayerTest;

// Worked layout for a signed 31-sample module: the header ends at 1084, and six 1024-byte patterns
// bring it to 7228. Four more bytes give 7232 for sample 1. Each sample then begins after the
// previous one's length in bytes (twice its words): 7232 + 20 = 7252, then +6 = 7258. The
// zero-length sample 3 leaves sample 4 at 7258 too, and sample 4's one word puts sample 5 at 7260.
TEST_F(ModLoaderTest, SixPatternModuleHasItsFirstSampleAt7232) {
    ModBuilder b;
    b.orders = {0, 1, 0, 5};
    b.songLength = 4;
    b.patterns = 6;
    b.samples[1].lengthWords = 10;
    b.samples[2].lengthWords = 3;
    b.samples[3].lengthWords = 0;
    b.samples[4].lengthWords = 1;
    const std::string path = TempPath("six.mod");
    WriteFile(path, b.Build());
    LoadModule(path.c_str());
    // Loading alone leaves the player stopped; only StartModule switches PlayMode to 2.
    EXPECT_EQ(PlayMode, 0);
    StartModule();
    EXPECT_EQ(PlayMode, 2);
    EXPECT_EQ(SampleCount, 31u);
    EXPECT_EQ(PatternCount, 6u);
    EXPECT_EQ(PatternData, 1084u);
    EXPECT_EQ(SongLength, 4);
    EXPECT_EQ(SampleInfo[1].start, 7232u);
    EXPECT_EQ(SampleInfo[2].start, 7252u);
    EXPECT_EQ(SampleInfo[3].start, 7258u);
    EXPECT_EQ(SampleInfo[4].start, 7258u);
    EXPECT_EQ(SampleInfo[5].start, 7260u);
    std::remove(path.c_str());
}

// All 128 order slots are filled with zero except slot 100, which holds 2. The expected count of 3
// is that highest entry plus one, so slots beyond the played ones count as well.
TEST_F(ModLoaderTest, PatternCountCountsEveryOrderEntryNotOnlyThePlayedOnes) {
    ModBuilder b;
    b.orders.assign(128, 0);
    b.orders[100] = 2;
    b.patterns = 3;
    Start(b);
    EXPECT_EQ(PatternCount, 3u);
    // Three patterns after the 1084-byte header, plus the same 4-byte gap as in the six-pattern
    // case.
    EXPECT_EQ(SampleInfo[1].start, 1084u + 3 * 1024 + 4);
}

// Every field holds distinct high and low bytes, so reading any field in the wrong byte order
// would give a different value.
TEST_F(ModLoaderTest, SampleRecordFieldsAreReadBigEndian) {
    ModBuilder b;
    b.samples[7] = ModSample{0x1234, 0xF3, 40, 0x0102, 0x0304, {}};
    Start(b);
    EXPECT_EQ(SampleInfo[7].length, 0x1234u);
    EXPECT_EQ(SampleInfo[7].finetune, 0xF3);
    EXPECT_EQ(SampleInfo[7].volume, 40);
    EXPECT_EQ(SampleInfo[7].loopStart, 0x0102u);
    EXPECT_EQ(SampleInfo[7].loopLength, 0x0304u);
}

// Without the signature, the header is 20 + 15 * 30 + 130 = 600 bytes. CurrentPattern takes the
// first order entry, 1, and samples begin after the two patterns and the 4-byte gap.
TEST_F(ModLoaderTest, WithoutTheSignatureItIsAFifteenSampleModule) {
    ModBuilder b;
    b.marked = false;
    b.songLength = 3;
    b.orders = {1, 0, 1};
    b.patterns = 2;
    b.samples[15].lengthWords = 8;
    Start(b);
    EXPECT_EQ(SampleCount, 15u);
    EXPECT_EQ(SongLength, 3);
    EXPECT_EQ(PatternData, 600u);
    EXPECT_EQ(CurrentPattern, 1u);
    EXPECT_EQ(SampleInfo[1].start, 600u + 2 * 1024 + 4);
    EXPECT_EQ(SampleInfo[15].length, 8u);
}

// The earlier, larger load fills the buffer with 0xEE. Reloading the smaller file must shrink the
// buffer to the file size plus 1024 and zero that whole margin, not leave old bytes in it.
TEST_F(ModLoaderTest, FileIsFollowedByAZeroMargin) {
    ModBuilder b;
    const std::vector<uint8_t> bytes = b.Build();
    const std::string path = TempPath("margin.mod");
    WriteFile(path, bytes);
    std::vector<uint8_t> dirty(bytes.size() + 4096, 0xEE);
    LoadModuleBytes(dirty.data(), dirty.size());  // leaves a larger, dirty buffer behind
    LoadModule(path.c_str());
    ASSERT_EQ(ModuleBufferSize, bytes.size() + 1024);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(ModuleBuffer[i], bytes[i]);
    for (size_t i = bytes.size(); i < ModuleBufferSize; ++i) ASSERT_EQ(ModuleBuffer[i], 0);
    std::remove(path.c_str());
}

// One failing load: the temp file name, how many 0x41 bytes to write, and the problem text
// LoadModule is expected to report.
struct BadFileCase {
    const char* name;
    int bytes;  // -1: no file at all
    const char* problem;
};

// The data-file errors reported while it lives, instead of the program's end.
struct ReportedErrors {
    // The lambda captures nothing and reaches the list through the static Reports. The list is
    // cleared first so reports from an earlier instance do not count.
    ReportedErrors() {
        Reports().clear();
        DataErrorHandler = [](const char* path, const char* problem) {
            Reports().push_back(std::string(path) + ": " + problem);
        };
    }
    ~ReportedErrors() { DataErrorHandler = saved; }
    static std::vector<std::string>& Reports() {
        static std::vector<std::string> reports;
        return reports;
    }
    // This default member initializer runs before the constructor body, so it keeps the handler
    // that was in place before the body replaces it.
    DataErrorHandlerFn saved = DataErrorHandler;
};

class ModBadFileTest : public ModPlayerTest, public ::testing::WithParamInterface<BadFileCase> {};

// The old tune starts a 40000-byte sample on row 0 and has effect 0xD on row 1. After 30 steps it
// must have moved to order 1, and its buffer is copied for the comparison after the failed load.
TEST_P(ModBadFileTest, KeepsThePreviousTuneWhichStartsAgain) {
    ModBuilder b;
    b.orders = {0, 1};
    b.songLength = 2;
    b.patterns = 2;
    b.samples[1].lengthWords = 20000;
    b.samples[1].data.assign(40000, 9);
    b.Cell(0, 0, 0, 428, 1, 0, 0);
    b.Cell(0, 1, 0, 0, 0, 0xD, 0x05);
    Start(b);
    for (int i = 0; i < 30; ++i) Step();
    ASSERT_EQ(OrderPosition, 1);
    const std::vector<uint8_t> before(ModuleBuffer, ModuleBuffer + ModuleBufferSize);

    const std::string path = TempPath(GetParam().name);
    // Removing the file first means the missing case really has no file, even if an earlier run
    // left one behind.
    std::remove(path.c_str());
    if (GetParam().bytes >= 0) WriteFile(path, std::vector<uint8_t>(GetParam().bytes, 0x41));
    {
        // The inner scope restores the previous handler before the playback checks below.
        ReportedErrors errors;
        LoadModule(path.c_str());
        EXPECT_EQ(ReportedErrors::Reports(),
                  std::vector<std::string>{path + ": " + GetParam().problem});
    }
    EXPECT_EQ(PlayMode, 0);
    EXPECT_EQ(BlockDone, 0);
    // Stopped: the channel sounds on, but no row is played.
    const int32_t row = Row;
    const uint32_t clock = RowClock;
    Step();
    EXPECT_EQ(Row, row);
    EXPECT_EQ(uint32_t(RowClock), clock);
    EXPECT_GT(ChannelState[0].remaining, 0);

    // Restarting replays the untouched old buffer from order 0 and row 0. Channels are emptied
    // until the first Step plays row 0 again.
    StartModule();
    EXPECT_EQ(std::vector<uint8_t>(ModuleBuffer, ModuleBuffer + ModuleBufferSize), before);
    EXPECT_EQ(OrderPosition, 0);
    EXPECT_EQ(Row, 0);
    EXPECT_EQ(PlayMode, 2);
    EXPECT_EQ(ChannelState[0].remaining, 0);
    Step();
    EXPECT_EQ(ChannelState[0].remaining, 40000 - 119);  // row 0 of the old tune again
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, ModBadFileTest,
                         ::testing::Values(BadFileCase{"fifteen.mod", 15, "is not a module (too short)"},
                                           BadFileCase{"empty.mod", 0, "is not a module (too short)"},
                                           BadFileCase{"missing.mod", -1, "cannot be opened"}),
                         [](const ::testing::TestParamInfo<BadFileCase>& p) {
                             return paramnames::FromText(p.param.name);
                         });

// Sixteen bytes is far below the 600-byte header, yet it is loaded with the 1024-byte margin and
// plays for 2000 steps without sound.
TEST_F(ModLoaderTest, SixteenBytesIsLoadedAndPlaysSilently) {
    const std::vector<uint8_t> tiny(16, 0);
    LoadModuleBytes(tiny.data(), tiny.size());
    EXPECT_EQ(ModuleBufferSize, 16u + 1024);
    StartModule();
    for (int i = 0; i < 2000; ++i) Step();
    for (int k = 0; k < 158; ++k) ASSERT_EQ(MixLeft[k], 0);
}

// The old tune sets all four channels sounding with effect 0xA. The new tune has only an effect on
// row 1 of channel 2 and no note. Starting it must stop every channel and clear its slide, so no
// sound comes out for 20 steps even though the old period stays.
TEST_F(ModLoaderTest, NewModuleSilencesEveryChannelUntilItsFirstNotes) {
    ModBuilder a;
    a.samples[1].lengthWords = 20000;
    a.samples[1].data.assign(40000, 50);
    for (int c = 0; c < 4; ++c) a.Cell(0, 0, c, 428, 1, 0xA, 0x10);
    Start(a);
    Step();
    ModBuilder b;
    b.Cell(0, 1, 2, 0, 0, 0xC, 10);
    Start(b);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(ChannelState[c].remaining, 0);
        EXPECT_EQ(ChannelState[c].volumeSlide, 0);
        EXPECT_EQ(ChannelState[c].period, 428u);  // left from the old tune
    }
    for (int i = 0; i < 20; ++i) {
        Step();
        for (int k = 0; k < 158; ++k) ASSERT_EQ(MixLeft[k] | MixRight[k], 0);
    }
}

// The start-up buffer has no signature, so it is read as a 15-sample module.
TEST_F(ModLoaderTest, StartWithNothingLoadedPlaysSilence) {
    StartModule();  // the start-up buffer of 1024 zero bytes
    EXPECT_EQ(SampleCount, 15u);
    for (int i = 0; i < 3000; ++i) Step();
    for (int k = 0; k < 158; ++k) ASSERT_EQ(MixLeft[k] | MixRight[k], 0);
}

// The note still takes the sample's volume of 64, but with nothing left to play, the right mix
// stays zero.
TEST_F(ModLoaderTest, ZeroLengthSampleStartsSilent) {
    ModBuilder b;
    b.samples[1].lengthWords = 0;
    b.samples[1].volume = 64;
    b.Cell(0, 0, 1, 428, 1, 0, 0);
    Start(b);
    Step();
    EXPECT_EQ(ChannelState[1].remaining, 0);
    EXPECT_EQ(ChannelState[1].volume, 64);
    for (int k = 0; k < 158; ++k) ASSERT_EQ(MixRight[k], 0);
}

TEST_F(ModLoaderTest, FileShorterThanItsHeaderPlaysWithoutReadingPastTheBuffer) {
    ModBuilder b;
    b.orders = {0, 1, 2, 3};
    b.songLength = 4;
    b.patterns = 4;
    b.samples[1].lengthWords = 5000;
    for (int r = 0; r < 64; ++r) b.Cell(0, r, r % 4, 428, 1, 0, 0);
    const std::vector<uint8_t> whole = b.Build();
    // The cuts fall inside the header (17, 500), one byte short of the full header (1083), inside
    // the first pattern (1384), and further into the pattern data (3000).
    for (size_t cut : {size_t{17}, size_t{500}, size_t{1083}, size_t{1084 + 300}, size_t{3000}}) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        LoadModuleBytes(part.data(), part.size());
        StartModule();
        for (int i = 0; i < 3000; ++i) Step();  // about 43 s; the sanitizers watch the reads
        for (const ChannelRecord& ch : ChannelState) {
            if (ch.remaining > 0) {
                // The sum is widened to 64 bits so that a large position plus remaining cannot
                // wrap around and pass the check.
                ASSERT_LE(uint64_t(ch.position) + ch.remaining, ModuleBufferSize) << cut;
            }
        }
    }
}

}  // namespace
