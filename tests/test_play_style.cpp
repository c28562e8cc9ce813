// The first start's choice of how to play: asked once after the intro, each answer kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "game/modern.h"
#include "input/keyboard.h"
#include "keep_fixture.h"
#include "scene_driver.h"
#include "screens/screens.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    // A missing file leaves the stream failed, and the result is an empty string.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayStyle : public keeptest::KeepFixture {
protected:
    void SetUp() override {
        // The data folder becomes the working directory before the fixture's own setup runs.
        ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
        KeepFixture::SetUp();
        AskPlayStyle = true;  // as zemsloot and the page do
    }
    void TearDown() override {
        // Stops the program only if the test left it running.
        if (ShellStarted) scenes::StopProgram();
        // Cleared so that a question left pending cannot carry over into the next test.
        PlayStyleToAsk = false;
        KeepFixture::TearDown();
    }
    // The program from its first pass through the intro; the scene that follows it.
    int32_t SceneAfterTheIntro() {
        scenes::StartProgram();
        scenes::EnterScene(SCENE_INTRO);
        // Escape skips the intro; the loop runs while the intro is still current or the next scene
        // has not started, for up to 400 ticks.
        scenes::Tap(DIK_ESCAPE);
        for (int i = 0; i < 400 && (CurrentScene == SCENE_INTRO || !SceneRunning); ++i) scenes::Pass();
        return CurrentScene;
    }
};

struct Answer {
    const char* name;
    std::vector<uint8_t> keys;
    bool modern;
};

class PlayStyleAnswers : public PlayStyle, public ::testing::WithParamInterface<Answer> {};

TEST_P(PlayStyleAnswers, AFirstStartAsksAndKeepsTheAnswer) {
    // A first start: no settings file exists yet.
    ASSERT_FALSE(std::filesystem::exists(SettingsPath()));
    ASSERT_EQ(SceneAfterTheIntro(), SCENE_PLAY_STYLE);
    // The cursor begins on classic.
    EXPECT_EQ(PlayStyleRow, PLAY_STYLE_CLASSIC);
    scenes::Pass(110);  // the fade in
    // Each key of the answer is tapped in turn.
    for (uint8_t key : GetParam().keys) scenes::Tap(key);
    scenes::EnterScene(SCENE_TITLE);

    EXPECT_EQ(Choices.modernPlay, GetParam().modern);
    if (GetParam().modern) {
        EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_ALL_PARTS});
    }
    const std::string kept = ReadAll(SettingsPath());
    // The answer is written to the settings file as a modern_play line.
    EXPECT_NE(kept.find(GetParam().modern ? "modern_play = 1\n" : "modern_play = 0\n"), std::string::npos) << kept;

    // The next start has settings: the intro leads to the title as it always did.
    scenes::StopProgram();
    // Clears the kept state and reads the settings back, as a fresh start would.
    keeptest::ResetKeep();
    KeepingOn = true;
    AskPlayStyle = true;
    LoadKept();
    EXPECT_EQ(Choices.modernPlay, GetParam().modern);
    EXPECT_EQ(SceneAfterTheIntro(), SCENE_TITLE);
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, PlayStyleAnswers,
                         ::testing::Values(Answer{"ClassicBySelect", {DIK_RETURN}, false},
                                           Answer{"ModernByDownAndJump", {DIK_DOWN, DIK_LCONTROL}, true},
                                           Answer{"ModernByRightAndSpace", {DIK_RIGHT, DIK_SPACE}, true},
                                           Answer{"BackUpToClassic", {DIK_DOWN, DIK_UP, DIK_SPACE}, false},
                                           Answer{"EscapeTakesClassic", {DIK_DOWN, DIK_ESCAPE}, false}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST_F(PlayStyle, SettingsAlreadyKeptGoStraightToTheTitle) {
    std::filesystem::create_directories(SettingsPath().parent_path());
    // A settings file with no modern_play line: it loads as classic play and no question is asked.
    std::ofstream(SettingsPath()) << "version = 1\nsfx_volume = 50\n";
    PlayStyleToAsk = false;
    LoadKept();
    EXPECT_EQ(SceneAfterTheIntro(), SCENE_TITLE);
    EXPECT_FALSE(Choices.modernPlay);
}

TEST_F(PlayStyle, WithoutKeepingOrAskingTheGameStartsAsAlways) {
    KeepingOn = false;  // --no-save
    EXPECT_EQ(SceneAfterTheIntro(), SCENE_TITLE);
    scenes::StopProgram();
    KeepingOn = true;
    AskPlayStyle = false;  // zemrun and the tests' own runs
    EXPECT_EQ(SceneAfterTheIntro(), SCENE_TITLE);
    // Neither run writes a settings file.
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

}  // namespace
