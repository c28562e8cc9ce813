// The settings and progress files: round trips, damaged and foreign files, and safe writing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/island.h"
#include "keep/run_record.h"
#include "keep_fixture.h"
#include "key_script.h"
#include "platform/headless/headless.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace {

using keeptest::KeepFixture;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Start-up's reading of the kept files from a clean slate, and what it said on standard error.
std::string LoadKeptSaying() {
    keeptest::ResetKeep();
    KeepingOn = true;
    ::testing::internal::CaptureStderr();
    LoadKept();
    return ::testing::internal::GetCapturedStderr();
}

using KeptFiles = KeepFixture;

TEST_F(KeptFiles, SettingsAndProgressSurviveARestart) {
    OptionTable[OPTION_SFX_VOLUME].value = 35;
    OptionTable[OPTION_BRIGHTNESS].value = 150;
    OptionTable[OPTION_INVERT_CTRL_ALT].value = 1;
    OptionTable[OPTION_FRAME_RATE].value = 120;
    IslandsReached = 3;
    StartIslandChoice = 3;
    BestTicks[0] = 3175;
    BestTicks[2] = 9000;
    KeepSettings();
    KeepProgress();
    EXPECT_NE(ReadAll(SettingsPath()).find("\nversion = 1\n"), std::string::npos);
    EXPECT_NE(ReadAll(SettingsPath()).find("\nbrightness = 150\n"), std::string::npos);

    keeptest::ResetKeep();  // a new start of the program
    KeepingOn = true;
    LoadKept();
    EXPECT_EQ(OptionTable[OPTION_SFX_VOLUME].value, 35);
    EXPECT_EQ(OptionTable[OPTION_MUSIC_VOLUME].value, 100);
    EXPECT_EQ(OptionTable[OPTION_BRIGHTNESS].value, 150);
    EXPECT_EQ(OptionTable[OPTION_INVERT_CTRL_ALT].value, 1);
    EXPECT_EQ(OptionTable[OPTION_FRAME_RATE].value, 120);
    EXPECT_EQ(FrameRateSetting, 120);  // in effect at once, not only after the options screen
    EXPECT_EQ(IslandsReached, 3);
    EXPECT_EQ(StartIslandChoice, 3);
    EXPECT_EQ(StartIslandIndex(), 2);
    EXPECT_EQ(BestTicks[0], 3175);
    EXPECT_EQ(BestTicks[1], 0);
    EXPECT_EQ(BestTicks[2], 9000);
    FrameRateSetting = FRAME_RATE_NATURAL;
}

TEST_F(KeptFiles, BadFilesGiveTheDefaultsAndOneLineNamingThem) {
    struct Case {
        const char* what;
        std::string settings;
        bool folder;  // a folder in the file's place
    };
    const std::string huge = "version = 1\n# " + std::string(plat::kKeptFileLargest, 'x') + "\n";
    const Case cases[] = {
        {"empty", "", false},
        {"truncated", "# Zem's Loot settings\nversion = 1\nsfx_volume = 35\nbright", false},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"foreign", "[General]\nvolume=3\n", false},
        {"other version", "version = 2\nsfx_volume = 35\n", false},
        {"not a number", "version = 1\nsfx_volume = loud\n", false},
        {"huge", huge, false},
        {"a folder", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(SettingsPath());
        if (c.folder) {
            std::filesystem::create_directories(SettingsPath());
        } else {
            WriteAll(SettingsPath(), c.settings);
        }
        const std::string said = LoadKeptSaying();
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find(SettingsPath().string()), std::string::npos) << said;
        EXPECT_NE(said.find("the defaults are used"), std::string::npos) << said;
        const int32_t defaults[5] = {100, 100, 100, 0, 0};
        for (int row = 0; row < 5; ++row) EXPECT_EQ(OptionTable[row].value, defaults[row]);
    }
}

TEST_F(KeptFiles, AFirstStartIsQuietAndADamagedProgressIsNamed) {
    ::testing::internal::CaptureStderr();
    LoadKept();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    WriteAll(ProgressPath(), "version = 1\nreached = three\n");
    const std::string said = LoadKeptSaying();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(ProgressPath().string()), std::string::npos) << said;
    EXPECT_EQ(IslandsReached, 1);
}

TEST_F(KeptFiles, ValuesOutOfRangeAreClampedAndUnknownNamesIgnored) {
    WriteAll(SettingsPath(),
             "version = 1\nsfx_volume = 33\nmusic_volume = -40\nbrightness = 999\nswap_jump_fire = 7\n"
             "frame_rate = 55\nstart_island = 9\nwindow_size = 2\n");
    WriteAll(ProgressPath(), "version = 1\nreached = 2\nbest_1 = -5\nbest_2 = 99999999\nbest_6 = 10\n");
    keeptest::ResetKeep();
    KeepingOn = true;
    ::testing::internal::CaptureStderr();
    LoadKept();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(OptionTable[OPTION_SFX_VOLUME].value, 30);  // on the 5 % steps the options screen moves by
    EXPECT_EQ(OptionTable[OPTION_MUSIC_VOLUME].value, 0);
    EXPECT_EQ(OptionTable[OPTION_BRIGHTNESS].value, 200);
    EXPECT_EQ(OptionTable[OPTION_INVERT_CTRL_ALT].value, 1);
    EXPECT_EQ(OptionTable[OPTION_FRAME_RATE].value, 50);
    EXPECT_EQ(IslandsReached, 2);
    EXPECT_EQ(StartIslandChoice, 2);  // never beyond the island reached
    EXPECT_EQ(BestTicks[0], 0);
    EXPECT_EQ(BestTicks[1], 99 * 180);
    FrameRateSetting = FRAME_RATE_NATURAL;
}

TEST_F(KeptFiles, AFailedWriteIsReportedAndLeavesTheOldFileWhole) {
    OptionTable[OPTION_SFX_VOLUME].value = 50;
    KeepSettings();
    const std::string before = ReadAll(SettingsPath());
    ASSERT_NE(before.find("sfx_volume = 50"), std::string::npos);

    // The new file cannot be made (a folder in its place): the old one stays as it was.
    std::filesystem::create_directories(SettingsPath().string() + ".new");
    OptionTable[OPTION_SFX_VOLUME].value = 60;
    ::testing::internal::CaptureStderr();
    KeepSettings();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(SettingsPath().string()), std::string::npos) << said;
    EXPECT_EQ(ReadAll(SettingsPath()), before);
    std::filesystem::remove_all(SettingsPath().string() + ".new");

    // A folder where the file goes: the rename fails, nothing half-written is left behind.
    std::filesystem::remove(SettingsPath());
    std::filesystem::create_directories(SettingsPath());
    ::testing::internal::CaptureStderr();
    KeepSettings();
    said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
    EXPECT_FALSE(std::filesystem::exists(SettingsPath().string() + ".new"));
    std::filesystem::remove_all(SettingsPath());

    // A folder that may not be written to (file permissions do not hold for root).
    if (geteuid() != 0) {
        KeepSettings();
        const std::string kept = ReadAll(SettingsPath());
        chmod(SettingsPath().parent_path().c_str(), 0500);
        OptionTable[OPTION_SFX_VOLUME].value = 70;
        ::testing::internal::CaptureStderr();
        KeepSettings();
        said = ::testing::internal::GetCapturedStderr();
        chmod(SettingsPath().parent_path().c_str(), 0700);
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_EQ(ReadAll(SettingsPath()), kept);
    }
}

TEST_F(KeptFiles, OnlyAChangeIsWrittenAndNoSaveTouchesNothing) {
    KeepSettings();  // nothing changed since start-up
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    OptionTable[OPTION_MUSIC_VOLUME].value = 45;
    KeepSettings();
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));

    WriteAll(SettingsPath(), "version = 1\nmusic_volume = 5\n");
    keeptest::ResetKeep();  // KeepingOn is off, as with --no-save
    LoadKept();
    EXPECT_EQ(OptionTable[OPTION_MUSIC_VOLUME].value, 100);
    OptionTable[OPTION_MUSIC_VOLUME].value = 80;
    KeepSettings();
    IslandsReached = 4;
    KeepProgress();
    EXPECT_EQ(ReadAll(SettingsPath()), "version = 1\nmusic_volume = 5\n");
    EXPECT_FALSE(std::filesystem::exists(ProgressPath()));
}

TEST_F(KeptFiles, WithoutXdgFoldersTheHomeFolderIsUsed) {
    const char* home = std::getenv("HOME");
    const std::string oldHome = home != nullptr ? home : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", root.c_str(), 1);
    EXPECT_EQ(plat::KeptFileWhere(plat::KEPT_CONFIG, "settings"), root.string() + "/.config/zemsloot/settings");
    EXPECT_EQ(plat::KeptFileWhere(plat::KEPT_DATA, "progress"), root.string() + "/.local/share/zemsloot/progress");
    std::string problem;
    EXPECT_TRUE(plat::WriteKeptFile(plat::KEPT_DATA, "progress", "version = 1\n", &problem)) << problem;
    EXPECT_EQ(ReadAll(root / ".local/share/zemsloot/progress"), "version = 1\n");
    EXPECT_FALSE(plat::WriteKeptFile(plat::KEPT_DATA, "../escape", "x", &problem));
    setenv("HOME", oldHome.c_str(), 1);
}

// The whole program: SFX VOL turned down on the options screen, and the window closed there.
TEST_F(KeptFiles, AWindowClosedOnTheOptionsScreenKeepsItsChange) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    plat::headless::Reset();
    KeyScript()
        .Tap(80, DIK_SPACE)  // intro
        .Tap(330, DIK_DOWN)  // title: Down, Down, Return: OPTIONS
        .Tap(334, DIK_DOWN)
        .Tap(340, DIK_RETURN)
        .Tap(560, DIK_LEFT)  // SFX VOL 100 -> 95
        .Play();
    plat::headless::SetFrameLimit(600);  // closes the window on the options screen
    EXPECT_EQ(ZemMain(), 0);
    EXPECT_EQ(CurrentScene, SCENE_OPTIONS);
    EXPECT_NE(ReadAll(SettingsPath()).find("\nsfx_volume = 95\n"), std::string::npos);
}

// A run played with modern play's feel stands in for the player's choices only while it plays:
// closed during the replay, the program keeps the player's own.
TEST_F(KeptFiles, AWindowClosedDuringAReplayKeepsThePlayersOwnChoices) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    IslandRun run;
    run.island = 1;
    run.level = LevelDigest(LevelFileName(0));
    ASSERT_FALSE(run.level.empty());
    run.lives = 3;
    run.random = 1;
    run.feel = 1;
    run.ticks = 1;
    run.keys.assign(500, RUNKEY_RIGHT);
    ASSERT_EQ(ArmReplay(FormatIslandRun(run), SCENE_QUIT), "");
    ModernParts = MODERN_CAMERA;  // the player's: chosen, with MODERN PLAY off
    WriteAll(SettingsPath(), SettingsText());
    plat::headless::Reset();
    plat::headless::SetFrameLimit(200);
    EXPECT_EQ(ZemMain(), 0);
    ASSERT_TRUE(Replaying());
    EXPECT_TRUE(ModernOn(MODERN_FEEL));
    const std::string kept = ReadAll(SettingsPath());
    EXPECT_NE(kept.find("\nmodern_play = 0\nmodern_keys = 0\nmodern_feel = 0\nmodern_camera = 1\n"), std::string::npos)
        << kept;
    EndReplay();
    EXPECT_FALSE(Replaying());
    EXPECT_FALSE(ModernPlay);
    EXPECT_EQ(ModernParts, uint32_t{MODERN_CAMERA});
}

}  // namespace
