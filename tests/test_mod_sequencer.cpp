// The module sequencer: row timing, cells, effects, jumps and breaks, the song's loop, the
// period table and finetune, and the bounds that damaged modules must not cross.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mod_builder.h"
#include "param_names.h"

namespace {

// Fixture for sequencer tests; its only addition is a helper that builds samples.
class ModSequencerTest : public ModPlayerTest {
protected:
    // Every byte is 20, so a channel playing this sample mixes a steady nonzero value. Length is
    // given in words, so the data is 2 × words bytes.
    static ModSample Sample(uint16_t words, uint8_t volume, uint8_t finetune = 0) {
        ModSample s;
        s.lengthWords = words;
        s.volume = volume;
        s.finetune = finetune;
        s.data.assign(2u * words, 20);
        return s;
    }
};

// Row is read before and after each slice, so each recorded number is the slice on which a row was
// played. Row 0 is played on the very first slice.
TEST_F(ModSequencerTest, RowZeroOnTheFirstSliceThenEveryRowLengthOver1024PlusOne) {
    ModBuilder b;
    Start(b);
    std::vector<int> rowSlices;
    for (int slice = 1; slice <= 40; ++slice) {
        const int32_t before = Row;
        Step();
        if (Row != before) rowSlices.push_back(slice);
    }
    // RowLength 7372: the clock passes it after 8 more slices (8192, leaving 820), then after
    // 7 (7988, leaving 616), 7 (7784, leaving 412) and 7 again.
    EXPECT_EQ(rowSlices, (std::vector<int>{1, 10, 18, 26, 34}));
}

TEST_F(ModSequencerTest, StoppedPlayerDoesNotMoveTheClock) {
    ModBuilder b;
    Start(b);
    // With PlayMode 0, slices still run but the sequencer does nothing. Even row 0, which would
    // otherwise play on the first slice, is never reached.
    PlayMode = 0;
    const int32_t clock = RowClock;
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(RowClock, clock);
    EXPECT_EQ(Row, 0);
}

TEST_F(ModSequencerTest, EmptyCellChangesNothingIncludingTheSlide) {
    ModBuilder b;
    b.samples[1] = Sample(1000, 10);
    b.Cell(0, 0, 0, 428, 1, 0xA, 0x20);
    b.Cell(0, 2, 0, 0, 0, 0xA, 0x00);  // A00 keeps the slide as well
    Start(b);
    PlayNextRow();
    EXPECT_EQ(ChannelState[0].volumeSlide, 2);
    // A copy is taken before the two rows, so the period can be compared after them.
    const ChannelRecord before = ChannelState[0];
    PlayNextRow();  // row 1: four zero bytes
    PlayNextRow();  // row 2: A00
    EXPECT_EQ(ChannelState[0].volumeSlide, 2);
    EXPECT_EQ(ChannelState[0].period, before.period);
}

TEST_F(ModSequencerTest, SampleNumberRestartsWithTheSampleVolumeWhateverCSays) {
    ModBuilder b;
    b.samples[1] = Sample(1000, 50);
    b.samples[3] = Sample(1000, 40);
    b.Cell(0, 0, 2, 300, 1, 0, 0);
    // C20 on the same cell as sample 3 is overridden: the new sample brings its own volume of 40.
    b.Cell(0, 1, 2, 428, 3, 0xC, 0x20);
    Start(b);
    PlayNextRow();
    PlayNextRow();
    const ChannelRecord& ch = ChannelState[2];
    EXPECT_EQ(ch.period, 428u);
    EXPECT_EQ(ch.volume, 40);
    // One slice has been mixed since the start: position moved on by one step.
    EXPECT_EQ(ch.position, SampleInfo[3].start + 119);
    // 119 is the per-slice step at period 428, and 2000 is the sample's 1000 words in bytes.
    EXPECT_EQ(ch.remaining, 2000 - 119);
}

TEST_F(ModSequencerTest, CWithoutSampleSetsTheVolumeUnlimited) {
    ModBuilder b;
    b.samples[1] = Sample(1000, 50);
    b.Cell(0, 0, 1, 428, 1, 0, 0);
    b.Cell(0, 1, 1, 0, 0, 0xC, 0x50);
    Start(b);
    PlayNextRow();
    while (Row != 2) SequencerSlice();  // row 1 played, nothing mixed since
    // 0x50 is 80, above 64. C without a sample stores it as given.
    EXPECT_EQ(ChannelState[1].volume, 0x50);
    MixSlice();  // used once, then limited by the slide step of the slice
    EXPECT_EQ(ChannelState[1].volume, 64);
}

TEST_F(ModSequencerTest, PeriodWithoutSampleChangesOnlyThePitch) {
    ModBuilder b;
    b.samples[1] = Sample(5000, 50);
    b.Cell(0, 0, 0, 428, 1, 0, 0);
    b.Cell(0, 1, 0, 214, 0, 0, 0);
    Start(b);
    PlayNextRow();
    // The position is read after row 0's mixed slice. Rows after it are sequenced without mixing,
    // so any change would come from the cell itself.
    const uint32_t position = ChannelState[0].position;
    const int32_t remaining = ChannelState[0].remaining;
    while (Row != 2) SequencerSlice();  // row 1 played, nothing mixed since
    EXPECT_EQ(ChannelState[0].period, 214u);
    EXPECT_EQ(ChannelState[0].position, position);
    EXPECT_EQ(ChannelState[0].remaining, remaining);
}

TEST_F(ModSequencerTest, FinetuneMovesTheCurrentPeriodBeforeTheCellPeriodIsTaken) {
    ModBuilder b;
    b.samples[1] = Sample(1000, 50);
    b.samples[2] = Sample(1000, 50, 3);
    b.Cell(0, 0, 0, 428, 1, 0, 0);
    b.Cell(0, 1, 0, 0, 2, 0, 0);    // sample 2, no period: entry 104 (428) + 3
    b.Cell(0, 2, 0, 500, 2, 0, 0);  // with a period: the cell's period wins
    Start(b);
    PlayNextRow();
    PlayNextRow();
    // 419 is entry 107 of the table: 428 is entry 104, plus finetune 3.
    EXPECT_EQ(ChannelState[0].period, 419u);
    EXPECT_EQ(ChannelState[0].finetune, 3);
    PlayNextRow();
    EXPECT_EQ(ChannelState[0].period, 500u);
}

// Every 8 entries is a semitone and every 96 an octave, with entry 8 at 856. Listed entries
// override the formula: entry 24 would be round(763.0…) = 763, but the table holds 762.
TEST_F(ModSequencerTest, PeriodTableFollowsEighthSemitonesWithTheClassicNotes) {
    const std::vector<std::pair<int, int>> notes = {
        {24, 762},  {40, 678},  {48, 640},  {49, 636},  {56, 604},  {64, 570},
        {72, 538},  {80, 508},  {136, 339}, {144, 320}, {152, 302}, {160, 285},
        {168, 269}, {192, 226}, {209, 200}, {216, 190}, {276, 123}};
    for (int i = 0; i < kPeriodCount; ++i) {
        int expected = static_cast<int>(std::lround(856.0 * std::pow(2.0, (8 - i) / 96.0)));
        for (const auto& n : notes)
            if (n.first == i) expected = n.second;
        ASSERT_EQ(PeriodTable[i], expected) << "entry " << i;
    }
    EXPECT_EQ(PeriodTable[0], 907);
    EXPECT_EQ(PeriodTable[8], 856);
    EXPECT_EQ(PeriodTable[104], 428);
    EXPECT_EQ(PeriodTable[295], 108);
}

struct FinetuneCase {
    uint32_t period;
    uint8_t finetune;
    uint32_t expected;
};

class ModFinetuneTest : public ModPlayerTest, public ::testing::WithParamInterface<FinetuneCase> {};

// FinetunePeriod finds the first table entry not above the channel's period, moves that many
// entries on, and stops at the last one. For example, 427 finds 425 at entry 105; adding 1 gives
// entry 106, which is 422.
TEST_P(ModFinetuneTest, StaysInsideTheTable) {
    ChannelState[1].period = GetParam().period;
    FinetunePeriod(1, GetParam().finetune);
    EXPECT_EQ(ChannelState[1].period, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, ModFinetuneTest,
    ::testing::Values(FinetuneCase{428, 3, 419},    // entry 104 + 3
                      FinetuneCase{427, 1, 422},    // first entry not above 427 is 425 (105)
                      FinetuneCase{1000, 2, 894},   // above the table: from entry 0
                      FinetuneCase{110, 15, 108},   // tuned past the end: the last entry
                      FinetuneCase{50, 1, 108},     // below every entry: the last entry
                      FinetuneCase{108, 255, 108},
                      FinetuneCase{0, 5, 0}),       // no note yet: stays silent
    [](const ::testing::TestParamInfo<FinetuneCase>& p) {
        return "Period" + std::to_string(p.param.period) + "Finetune" + std::to_string(p.param.finetune);
    });

// Slide A10 raises the volume by 1 and A03 lowers it by 3, once per mixed slice, within 0 to 64.
TEST_F(ModSequencerTest, VolumeSlideA10RisesOnePerSliceUpTo64UntilReplaced) {
    ModBuilder b;
    b.samples[1] = Sample(30000, 50);
    b.Cell(0, 0, 0, 428, 1, 0xA, 0x10);
    b.Cell(0, 3, 0, 0, 0, 0xA, 0x03);  // slides down by 3 from row 3 on
    Start(b);
    Step();  // row 0: the volume is used, then raised
    EXPECT_EQ(ChannelState[0].volume, 51);
    // 51 plus 13 more slices reaches 64, the ceiling.
    for (int i = 0; i < 13; ++i) Step();
    EXPECT_EQ(ChannelState[0].volume, 64);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(ChannelState[0].volume, 64);
    EXPECT_EQ(ChannelState[0].volumeSlide, 1);
    PlayNextRow();  // row 3, on slice 26
    EXPECT_EQ(ChannelState[0].volumeSlide, -3);
    // One mixed slice after row 3: 64 − 3 = 61.
    EXPECT_EQ(ChannelState[0].volume, 61);
}

TEST_F(ModSequencerTest, SlideOnlyActsWhileTheChannelSounds) {
    ModBuilder b;
    b.samples[1] = Sample(30000, 50);
    // The cell has no period and no sample, so channel 0 never sounds.
    b.Cell(0, 0, 0, 0, 0, 0x5, 0x40);  // effect 5 sets a slide as A does
    Start(b);
    Step();
    EXPECT_EQ(ChannelState[0].volumeSlide, 4);
    ChannelState[0].volume = 10;
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(ChannelState[0].volume, 10);  // silent channel: no slide
}

struct SpeedCase {
    int param;
    int32_t speed;
    int32_t tempo;
    int32_t rowLength;
};

class ModSpeedTest : public ModPlayerTest, public ::testing::WithParamInterface<SpeedCase> {};

// The row length grows with speed and shrinks with tempo. Speed 3 gives 3317 and speed 6 gives
// 6635 at tempo 125, while tempo 32 gives 25920. F00 changes nothing, so the starting 7372 stays,
// even though F7D gives 6635 at the same speed and tempo.
TEST_P(ModSpeedTest, FSetsSpeedOrTempoAndTheRowLength) {
    ModBuilder b;
    // The effect is on channel 3 of row 0, which the first Step plays.
    b.Cell(0, 0, 3, 0, 0, 0xF, GetParam().param);
    Start(b);
    Step();
    EXPECT_EQ(Speed, GetParam().speed);
    EXPECT_EQ(Tempo, GetParam().tempo);
    EXPECT_EQ(RowLength, GetParam().rowLength);
}

INSTANTIATE_TEST_SUITE_P(Effects, ModSpeedTest,
                         ::testing::Values(SpeedCase{0x03, 3, 125, 3317},
                                           SpeedCase{0x7D, 6, 125, 6635},
                                           SpeedCase{0x00, 6, 125, 7372},
                                           SpeedCase{0x1F, 31, 125, 34283},
                                           SpeedCase{0x20, 6, 32, 25920},
                                           SpeedCase{0xFF, 6, 255, 3252}),
                         [](const ::testing::TestParamInfo<SpeedCase>& p) {
                             return "F" + paramnames::Hex(static_cast<unsigned>(p.param.param));
                         });

TEST_F(ModSequencerTest, D12OnChannelOneAbandonsTheRowAndGoesToRow12OfTheNextPosition) {
    ModBuilder b;
    b.orders = {0, 1};
    b.songLength = 2;
    b.patterns = 2;
    b.samples[1] = Sample(1000, 50);
    b.Cell(0, 0, 0, 428, 1, 0, 0);
    b.Cell(0, 0, 1, 300, 1, 0xD, 0x12);
    b.Cell(0, 0, 2, 300, 1, 0, 0);
    b.Cell(0, 0, 3, 300, 1, 0, 0);
    b.Cell(1, 12, 3, 200, 1, 0, 0);
    Start(b);
    // One sequencer slice plays row 0. Channel 0 takes its note before the break on channel 1, and
    // channels 1 to 3 are never read.
    SequencerSlice();
    EXPECT_EQ(ChannelState[0].period, 428u);
    EXPECT_GT(ChannelState[0].remaining, 0);
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(ChannelState[c].period, 0u) << c;
        EXPECT_EQ(ChannelState[c].remaining, 0) << c;
    }
    EXPECT_EQ(OrderPosition, 1);
    EXPECT_EQ(CurrentPattern, 1u);
    // D's parameter is read as two decimal digits, so 0x12 is row 12.
    EXPECT_EQ(Row, 12);
    MixSlice();
    // Row 12 of pattern 1 is played, and Row then points at 13.
    PlayNextRow();
    EXPECT_EQ(ChannelState[3].period, 200u);
    EXPECT_EQ(Row, 13);
}

struct JumpCase {
    int effect;
    int param;
    uint8_t order;  // where the next row is played
    int32_t row;
};

class ModJumpTest : public ModPlayerTest, public ::testing::WithParamInterface<JumpCase> {};

// The jump or break sits on channel 2, row 5 of pattern 0, the pattern at order position 0.
TEST_P(ModJumpTest, NextRowAfterJumpOrBreak) {
    ModBuilder b;
    b.orders = {0, 1, 0};
    b.songLength = 3;
    b.patterns = 2;
    b.Cell(0, 5, 2, 0, 0, GetParam().effect, GetParam().param);
    Start(b);
    // Each pass plays one row, then runs slices until the clock has reached the row length, so the
    // next slice plays the following row. After five passes, rows 0 to 4 have been played.
    for (int i = 0; i < 5; ++i) {
        SequencerSlice();
        while (RowClock < RowLength) SequencerSlice();
    }
    ASSERT_EQ(Row, 5);
    SequencerSlice();  // plays row 5
    EXPECT_EQ(OrderPosition, GetParam().order);
    EXPECT_EQ(Row, GetParam().row);
    // After a move, the current pattern is always the one the order table names at the new
    // position.
    EXPECT_EQ(CurrentPattern, OrderTable[OrderPosition]);
}

// B reads its parameter as plain hex within the same pattern (B10 is row 16), while D reads two
// decimal digits (D12 is row 12). 64 or more means the end of the pattern.
INSTANTIATE_TEST_SUITE_P(
    Effects, ModJumpTest,
    ::testing::Values(JumpCase{0xB, 0x40, 1, 0},    // B40: the end of the pattern
                      JumpCase{0xB, 0x10, 0, 16},   // B10: row 16 of the same pattern
                      JumpCase{0xB, 0x00, 0, 0},    // back to the top of the same pattern
                      JumpCase{0xB, 0x41, 1, 0},    // past the pattern: as its end
                      JumpCase{0xB, 0xFE, 1, 0},
                      JumpCase{0xD, 0x12, 1, 12},
                      JumpCase{0xD, 0x63, 1, 63},
                      JumpCase{0xD, 0x64, 1, 0},    // row 64: the top of the next pattern
                      JumpCase{0xD, 0xFF, 1, 0},    // row 165
                      JumpCase{0x0, 0x00, 0, 6}),   // an ordinary row
    [](const ::testing::TestParamInfo<JumpCase>& p) {
        if (p.param.effect == 0) return std::string("NoJump");
        return paramnames::Hex(static_cast<unsigned>(p.param.effect), 1) +
               paramnames::Hex(static_cast<unsigned>(p.param.param));
    });

TEST_F(ModSequencerTest, EndOfTheLastPositionRestartsTheSongKeepingTheSpeed) {
    ModBuilder b;
    b.orders = {1, 0};
    b.songLength = 2;
    b.patterns = 2;
    // F03 on pattern 1, row 0 sets speed 3, which must survive the restart.
    b.Cell(1, 0, 0, 0, 0, 0xF, 0x03);
    b.Cell(0, 10, 0, 0, 0, 0xD, 0x20);  // a break at the last position also restarts
    Start(b);
    PlayNextRow();
    // The remaining 63 rows finish pattern 1 and move to position 1, which holds pattern 0.
    for (int i = 1; i < 64; ++i) PlayNextRow();
    EXPECT_EQ(OrderPosition, 1);
    EXPECT_EQ(Row, 0);
    // Rows 0 to 10 of pattern 0 are played. The D20 on row 10 at the last position goes back to
    // position 0, which holds pattern 1.
    for (int i = 0; i < 11; ++i) PlayNextRow();
    EXPECT_EQ(OrderPosition, 0);
    EXPECT_EQ(Row, 0);
    EXPECT_EQ(CurrentPattern, 1u);
    EXPECT_EQ(SongRestarts, 1u);
    EXPECT_EQ(Speed, 3);
    EXPECT_EQ(RowLength, 3317);
}

struct SongLengthCase {
    uint8_t songLength;
    int positions;  // played before the song restarts
};

class ModSongLengthTest : public ModPlayerTest, public ::testing::WithParamInterface<SongLengthCase> {};

TEST_P(ModSongLengthTest, PlaysThatManyPositionsThenRestarts) {
    ModBuilder b;
    b.songLength = GetParam().songLength;
    b.orders.assign(128, 0);
    for (int i = 0; i < 128; ++i) b.orders[i] = static_cast<uint8_t>(i % 3);
    b.patterns = 3;
    // D00 on row 0 of each pattern ends it after one row, so each PlayNextRow is one position.
    for (int p = 0; p < 3; ++p) b.Cell(p, 0, 0, 0, 0, 0xD, 0);  // one row per position
    Start(b);
    int played = 0;
    // The 300 cap stops the loop if the song never restarts.
    while (SongRestarts == 0 && played < 300) {
        ASSERT_LT(OrderPosition, 128);
        PlayNextRow();
        ++played;
    }
    EXPECT_EQ(played, GetParam().positions);
}

// A song length of 0 or above 128 plays all 128 positions.
INSTANTIATE_TEST_SUITE_P(Bounds, ModSongLengthTest,
                         ::testing::Values(SongLengthCase{1, 1}, SongLengthCase{5, 5},
                                           SongLengthCase{128, 128}, SongLengthCase{0, 128},
                                           SongLengthCase{129, 128}, SongLengthCase{255, 128}),
                         [](const ::testing::TestParamInfo<SongLengthCase>& p) {
                             return "SongLength" + std::to_string(p.param.songLength);
                         });

TEST_F(ModSequencerTest, SampleNumbersAboveTheModulesRecordsAreIgnored) {
    ModBuilder b;
    // Without the marker the module has 15 sample records, so sample 16 and 0xFF are out of range.
    b.marked = false;  // 15 records
    b.samples[1] = Sample(100, 30);
    b.Cell(0, 0, 0, 428, 1, 0, 0);
    b.Cell(0, 1, 0, 300, 16, 0, 0);
    b.Cell(0, 2, 0, 0, 0xFF, 0xC, 12);
    Start(b);
    SampleInfo[16] = SampleRecord{0, 100, 0, 33, 0, 0};  // a record left by an earlier module
    PlayNextRow();
    const uint32_t position = ChannelState[0].position;
    while (Row != 2) SequencerSlice();
    EXPECT_EQ(ChannelState[0].period, 300u);
    EXPECT_EQ(ChannelState[0].position, position);
    EXPECT_EQ(ChannelState[0].volume, 30);
    while (Row != 3) SequencerSlice();
    // C still sets the volume when the cell's sample number is ignored. The parameter here is 12
    // in decimal.
    EXPECT_EQ(ChannelState[0].volume, 12);
    EXPECT_EQ(ChannelState[0].position, position);
}

}  // namespace
