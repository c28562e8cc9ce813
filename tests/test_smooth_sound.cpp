// SMOOTH SOUND: chosen on the Extras screen, kept with the settings, off unless chosen.
#include <gtest/gtest.h>

#include <fstream>

#include "audio/modplayer.h"
#include "input/keyboard.h"
#include "keep_fixture.h"
#include "scene_driver.h"

namespace {

class SmoothSoundSetting : public keeptest::KeepFixture {};

// The flag is set, kept, and the keep reset so that it reads false; only LoadKept can then bring
// it back to true.
TEST_F(SmoothSoundSetting, IsKeptAndReadBackAndAnEarlierFileMeansOff) {
    SmoothSound = true;
    KeepSettings();
    keeptest::ResetKeep();
    KeepingOn = true;
    EXPECT_FALSE(SmoothSound);
    LoadKept();
    EXPECT_TRUE(SmoothSound);

    // A settings file without a smooth sound entry must leave the flag off even when the keep has
    // just been read, so it is cleared first and must stay false.
    std::ofstream(SettingsPath()) << "version = 1\nsfx_volume = 50\nstart_island = 1\n";
    SmoothSound = false;
    LoadKept();
    EXPECT_FALSE(SmoothSound);
}

TEST(SmoothSoundChoice, TheExtrasScreensRowBelowModernPlayTurnsItOver) {
    keeptest::OpenExtrasScreen();
    EXPECT_FALSE(SmoothSound);
    // Six downs from the top row reach this choice, and the ASSERT stops the test if rows are
    // reordered.
    for (int i = 0; i < 6; ++i) scenes::Tap(DIK_DOWN);
    ASSERT_EQ(ExtrasRow, EXTRAS_SMOOTH_SOUND_ROW);
    scenes::Tap(DIK_RIGHT);
    EXPECT_TRUE(SmoothSound);
    scenes::Tap(DIK_LEFT);
    EXPECT_FALSE(SmoothSound);
    scenes::Tap(DIK_RETURN);
    EXPECT_TRUE(SmoothSound);
    EXPECT_EQ(NextScene, SCENE_EXTRAS) << "select on the choice turns it over and stays";
    // Stopping and resetting the keep leaves the flag false for later tests.
    scenes::StopProgram();
    keeptest::ResetKeep();
}

}  // namespace
