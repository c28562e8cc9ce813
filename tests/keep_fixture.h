// Scratch XDG folders for tests that keep settings, progress or runs, and the keep state reset.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "audio/modplayer.h"
#include "game/options.h"
#include "game/modern.h"
#include "keep/keep.h"
#include "keep/kept_texts.h"
#include "input/keyboard.h"
#include "reference_shots.h"
#include "scene_driver.h"
#include "screens/screens.h"

namespace keeptest {

inline void ResetKeep() {
    refshots::ResetOptions();
    KeepingOn = false;
    IslandsReached = 1;
    StartIslandChoice = 1;
    for (int32_t& b : BestTicks) b = 0;
    CancelReplay();
    EndReplay();
    ExtrasRow = 0;
    Choices.modernPlay = false;
    Choices.modernParts = 0;
    SmoothSound = false;
    PlayStyleToAsk = false;
    AskPlayStyle = false;
}

// XDG_CONFIG_HOME and XDG_DATA_HOME point into a fresh folder of the build for the test's time.
class KeepFixture : public ::testing::Test {
protected:
    std::filesystem::path root, config, data;

    void SetUp() override {
        root = std::filesystem::path(ZEM_DATA_DIR) / ".." /
               ("keep-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        config = root / "config";
        data = root / "data";
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(data);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ResetKeep();
        KeepingOn = true;
        // The texts last written are the module's own: start from what a fresh program would see.
        LoadKept();
    }
    void TearDown() override {
        ResetKeep();
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::path SettingsPath() const { return config / "zemsloot" / "settings"; }
    std::filesystem::path ProgressPath() const { return data / "zemsloot" / "progress"; }
};

// The program started afresh from the built data, past the intro and the title, with the Extras
// screen faded in on its first row.
inline void OpenExtrasScreen() {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    ResetKeep();
    scenes::StartProgram();
    scenes::EnterScene(SCENE_INTRO);
    scenes::Tap(DIK_ESCAPE);
    scenes::EnterScene(SCENE_TITLE);
    NextScene = SCENE_EXTRAS;
    scenes::EnterScene(SCENE_EXTRAS);
    scenes::Pass(110);
}

}  // namespace keeptest
