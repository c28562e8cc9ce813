// Modern play's choices kept with the settings: written, read back, absent meaning off.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/modern.h"
#include "input/keyboard.h"
#include "keep/run_record.h"
#include "keep_fixture.h"
#include "scene_driver.h"

namespace {

class ModernSettings : public keeptest::KeepFixture {};

// The master is saved on with three parts, the keep state is reset (the check below shows it
// clears modernPlay), and keeping is turned on again before LoadKept reads the file back.
TEST_F(ModernSettings, ChoicesAreKeptAndReadBack) {
    Choices.modernPlay = true;
    Choices.modernParts = MODERN_FEEL | MODERN_MESSAGES | MODERN_WALLS;
    KeepSettings();
    keeptest::ResetKeep();
    KeepingOn = true;
    EXPECT_FALSE(Choices.modernPlay);
    LoadKept();
    EXPECT_TRUE(Choices.modernPlay);
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_FEEL | MODERN_MESSAGES | MODERN_WALLS});

    // The master off keeps the parts chosen, for the next time it is turned on.
    Choices.modernPlay = false;
    // The second round saves the master off with the parts still set, and reading back returns
    // both as saved: the parts are stored on their own, not only while the master is on.
    KeepSettings();
    keeptest::ResetKeep();
    KeepingOn = true;
    LoadKept();
    EXPECT_FALSE(Choices.modernPlay);
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_FEEL | MODERN_MESSAGES | MODERN_WALLS});
}

TEST_F(ModernSettings, AnEarlierSettingsFileMeansEverythingOff) {
    // std::ofstream does not make folders, so the settings folder is made first; the file names
    // version 1 and no modern keys, and both choices read back off and zero.
    std::filesystem::create_directories(SettingsPath().parent_path());
    std::ofstream(SettingsPath()) << "version = 1\nsfx_volume = 50\nstart_island = 1\n";
    LoadKept();
    EXPECT_FALSE(Choices.modernPlay);
    EXPECT_EQ(Choices.modernParts, 0u);

    // Opening the ofstream again truncates the file; a version 1 file that names modern_play gets
    // a complaint on stderr naming the key, and the master stays off.
    std::ofstream(SettingsPath()) << "version = 1\nmodern_play = yes\n";
    ::testing::internal::CaptureStderr();
    LoadKept();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("modern_play"), std::string::npos) << said;
    EXPECT_FALSE(Choices.modernPlay);
}

// Rows run master, KEYS (+1), CAMERA (+3), WALLS (+5). On part rows, Left, Return and Right each
// turned a part that was on to off, and Right on the master row with no parts chosen filled in
// every part.
TEST(ModernChoices, TheExtrasScreenTurnsTheMasterAndEachPartOver) {
    keeptest::OpenExtrasScreen();
    ASSERT_EQ(ExtrasRow, EXTRAS_MODERN_ROW);  // the first row
    scenes::Tap(DIK_RIGHT);  // MODERN PLAY on: every part with it
    EXPECT_TRUE(Choices.modernPlay);
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_ALL_PARTS});
    scenes::Tap(DIK_DOWN);
    scenes::Tap(DIK_LEFT);  // KEYS off
    scenes::Tap(DIK_DOWN);
    scenes::Tap(DIK_DOWN);
    scenes::Tap(DIK_RETURN);  // CAMERA off
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_FEEL | MODERN_MESSAGES | MODERN_WALLS});
    for (int i = 0; i < 3; ++i) scenes::Tap(DIK_UP);
    scenes::Tap(DIK_LEFT);  // MODERN PLAY off: the parts stay chosen, none in effect
    EXPECT_FALSE(Choices.modernPlay);
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_FEEL | MODERN_MESSAGES | MODERN_WALLS});
    EXPECT_FALSE(ModernOn(MODERN_FEEL));
    EXPECT_EQ(ExtrasRow, EXTRAS_MODERN_ROW);
    for (int i = 0; i < 5; ++i) scenes::Tap(DIK_DOWN);  // the last part: WALLS
    ASSERT_EQ(ExtrasRow, EXTRAS_MODERN_ROW + 5);
    scenes::Tap(DIK_RIGHT);
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_FEEL | MODERN_MESSAGES});
    // A plain TEST has no fixture teardown, so the scene is stopped and the keep state reset here.
    scenes::StopProgram();
    keeptest::ResetKeep();
}

// A run with feel 0 writes no feel line, and feel 1 writes one right after the swap line. Parsing
// the classic text into the same record sets feel back to 0, so an absent line reads as 0 rather
// than leaving the earlier 1.
TEST(ModernChoices, ARunPlayedWithTheFeelSaysSoAndAClassicOneIsUnchanged) {
    IslandRun run;
    run.island = 2;
    run.level = "0123456789abcdef";
    run.lives = 3;
    run.ticks = 40;
    run.keys = {RUNKEY_RIGHT, RUNKEY_RIGHT | RUNKEY_JUMP};
    const std::string classic = FormatIslandRun(run);
    EXPECT_EQ(classic.find("feel"), std::string::npos);
    run.feel = 1;
    const std::string modern = FormatIslandRun(run);
    EXPECT_NE(modern.find("\nswap 0\nfeel 1\n"), std::string::npos);

    IslandRun back;
    std::string problem;
    ASSERT_TRUE(ParseIslandRun(modern, back, problem)) << problem;
    EXPECT_EQ(back.feel, 1);
    ASSERT_TRUE(ParseIslandRun(classic, back, problem)) << problem;
    EXPECT_EQ(back.feel, 0);
}

}  // namespace
