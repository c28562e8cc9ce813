// Palette application, fades and nearest-colour search.
#include "video_fixture.h"

namespace {

using PaletteTest = VideoTest;

// The headless hardware palette keeps four bytes per entry: red, green, blue, then the flag byte.
const uint8_t* Shown(int i) { return plat::headless::HardwarePalette() + i * 4; }

struct ApplyCase {
    float brightness, level;
    uint8_t in[3];
    uint8_t out[3];
};

// Each channel is scaled by brightness times fade level, then clamped and truncated. For example,
// 200 × 2 = 400 becomes 255, and 3 × 0.5 = 1.5 becomes 1. The flag byte shown is PC_NOCOLLAPSE
// even though the working entry holds 4.
TEST_F(PaletteTest, ApplyScalesByBrightnessAndFadeAndClamps) {
    const ApplyCase cases[] = {
        {2.0f, 1.0f, {200, 100, 0}, {255, 200, 0}},
        {1.0f, 0.5f, {252, 100, 3}, {126, 50, 1}},
        {0.0f, 1.0f, {255, 255, 255}, {0, 0, 0}},
    };
    for (const ApplyCase& c : cases) {
        WorkingPalette[17] = PaletteEntry{c.in[0], c.in[1], c.in[2], 4};
        for (int k = 0; k < 3; ++k) {
            Brightness[k] = c.brightness;
            PaletteFader.FadeLevel[k] = c.level;
        }
        ApplyPalette();
        EXPECT_EQ(Shown(17)[0], c.out[0]);
        EXPECT_EQ(Shown(17)[1], c.out[1]);
        EXPECT_EQ(Shown(17)[2], c.out[2]);
        EXPECT_EQ(Shown(17)[3], PC_NOCOLLAPSE);
    }
}

// StepFades reports movement on 101 calls, and the level lands exactly on 1.0 so the full target
// colour shows.
TEST_F(PaletteTest, FadeInMovesOn101FramesAndEndsExactlyAtTarget) {
    WorkingPalette[1] = PaletteEntry{200, 200, 200, 4};
    StartFadeIn();
    int moving = 0;
    while (StepFades()) ++moving;
    EXPECT_EQ(moving, 101);
    EXPECT_EQ(PaletteFader.FadeLevel[0], 1.0f);
    EXPECT_FALSE(PaletteFader.FadeRunning);
    EXPECT_EQ(Shown(1)[0], 200);
}

TEST_F(PaletteTest, FadeOutReachesBlack) {
    WorkingPalette[1] = PaletteEntry{255, 255, 255, 4};
    StartFadeOut();
    int moving = 0;
    while (StepFades()) ++moving;
    EXPECT_EQ(moving, 101);
    EXPECT_EQ(Shown(1)[0], 0);
}

// With fades disabled, StepFades reports no movement and leaves FadeRunning set as it found it.
TEST_F(PaletteTest, DisabledFaderLeavesRunningFlag) {
    PaletteFader.FadesEnabled = false;
    PaletteFader.FadeRunning = true;
    PaletteFader.FadeStep[0] = 0.01f;
    EXPECT_FALSE(StepFades());
    EXPECT_TRUE(PaletteFader.FadeRunning);
}

// -0.0 compares equal to 0, so every step counts as still and the running flag is cleared.
TEST_F(PaletteTest, NegativeZeroStepCountsAsStill) {
    for (float& s : PaletteFader.FadeStep) s = -0.0f;
    EXPECT_FALSE(StepFades());
    EXPECT_FALSE(PaletteFader.FadeRunning);
}

// Entries 10 and 20 tie at distance 5 and the lower index wins; entry 30 at distance 1 beats both.
TEST_F(PaletteTest, NearestColourTakesLowestIndexOfTies) {
    for (auto& e : WorkingPalette) e = PaletteEntry{0, 0, 0, 4};
    WorkingPalette[10] = PaletteEntry{250, 255, 255, 4};
    WorkingPalette[20] = PaletteEntry{250, 255, 255, 4};
    EXPECT_EQ(FindNearestColour(255, 255, 255), 10);
    WorkingPalette[30] = PaletteEntry{255, 255, 254, 4};
    EXPECT_EQ(FindNearestColour(255, 255, 255), 30);
}

// SetWorkingPalette only changes the working copy until ApplyPalette runs. The flag byte reads
// back as 4 though 0 was passed in.
TEST_F(PaletteTest, WorkingPaletteChangesShowOnlyAfterApply) {
    uint8_t entries[256 * 4] = {};
    entries[5 * 4] = 99;
    const uint8_t before = Shown(5)[0];
    SetWorkingPalette(entries);
    EXPECT_EQ(Shown(5)[0], before);
    ApplyPalette();
    EXPECT_EQ(Shown(5)[0], 99);
    uint8_t back[256 * 4];
    GetWorkingPalette(back);
    EXPECT_EQ(back[5 * 4], 99);
    EXPECT_EQ(back[5 * 4 + 3], 4);
}

}  // namespace
