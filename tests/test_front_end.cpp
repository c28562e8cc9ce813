// Front-end scenes driven by scripted keys on the headless backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "game/modern.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "game/options.h"
#include "reference_shots.h"
#include "scene_driver.h"
#include "screens/scene_table.h"
#include "screens/screens.h"
#include "shell/app.h"
#include "shell/scenes.h"
#include "video/display.h"
#include "video/palette.h"

namespace {

using namespace scenes;

std::vector<std::string> TitleRoles;  // the title's calls, by the role the machine gives each
void RecordTitleRole() { TitleRoles.push_back(SceneFirstFrame ? "setup" : SceneRunning ? "frame" : "leave"); }

// The game started as the entry function starts it, run one pass at a time.
class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
        refshots::ResetOptions();
        StartProgram();
    }
    void TearDown() override { StopProgram(); }

    // From the intro to the title menu with its fade-in done.
    static void ToTitle() {
        EnterScene(SCENE_INTRO);
        Tap(DIK_SPACE);
        EnterScene(SCENE_TITLE);
        Pass(110);
    }
    // Selects a menu entry from the title and waits for its scene's first frame.
    static void Choose(int entry, int32_t scene) {
        while (TitleSelection < entry) Tap(DIK_DOWN);
        while (TitleSelection > entry) Tap(DIK_UP);
        Tap(DIK_RETURN);
        EnterScene(scene);
    }
    static int ClimbVoice() { return SfxClimb.nextVoice; }
};

TEST_F(FrontEndTest, IntroHandsOverToTitleInGamePalette) {
    EnterScene(SCENE_INTRO);
    Pass(50);
    uint8_t shown[256 * 4];
    GetWorkingPalette(shown);
    EXPECT_EQ(std::memcmp(shown, AdPalette, 3), 0);
    Tap(DIK_ESCAPE);
    EnterScene(SCENE_TITLE);
    GetWorkingPalette(shown);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(std::memcmp(shown + i * 4, GamePalette + i * 4, 3), 0) << "entry " << i;
    }
}

// The intro's bottom banner calls for Space, or for the on-screen JUMP control while the touch
// controls are up. At the top of its swing (its frames 202 to 212) the banner stands still, so
// only the words can change it there.
TEST_F(FrontEndTest, IntroBannerNamesTheJumpControlOnlyWhileTouchControlsAreUp) {
    EXPECT_FALSE(plat::TouchControlsShown());
    const auto banner = [] {
        const uint8_t* page = plat::headless::FrontPixels();
        return std::vector<uint8_t>(page + 150 * SCREEN_WIDTH, page + 190 * SCREEN_WIDTH);
    };
    EnterScene(SCENE_INTRO);
    Pass(204);
    const std::vector<uint8_t> keys = banner();
    Pass();
    ASSERT_EQ(banner(), keys) << "the banner moved: pick frames nearer the top of its swing";
    plat::headless::SetTouchControlsShown(true);
    Pass();
    EXPECT_TRUE(plat::TouchControlsShown());
    EXPECT_NE(banner(), keys);
    plat::headless::SetTouchControlsShown(false);
    Pass();
    EXPECT_EQ(banner(), keys);
    plat::headless::SetTouchControlsShown(true);
    plat::headless::Reset();
    EXPECT_FALSE(plat::TouchControlsShown());
}

TEST_F(FrontEndTest, MenuMovesWithSoundButNotPastItsEnds) {
    ToTitle();
    struct Step {
        uint8_t key;
        int selection;
        bool sound;
    } steps[] = {{DIK_UP, 0, false}, {DIK_DOWN, 1, true}, {DIK_DOWN, 2, true}, {DIK_DOWN, 3, true},
                 {DIK_DOWN, 4, true}, {DIK_DOWN, 4, false}, {DIK_UP, 3, true}};
    for (const Step& s : steps) {
        const int voice = ClimbVoice();
        Tap(s.key);
        EXPECT_EQ(TitleSelection, s.selection);
        EXPECT_EQ(ClimbVoice() != voice, s.sound);
    }
    plat::headless::SetKey(DIK_UP, true);  // held: one move only
    Pass(20);
    plat::headless::SetKey(DIK_UP, false);
    Pass();
    EXPECT_EQ(TitleSelection, 2);
}

TEST_F(FrontEndTest, KeyTappedBetweenTwoFramesMovesTheMenu) {
    ToTitle();
    plat::headless::SetKey(DIK_DOWN, true);
    plat::headless::SetKey(DIK_DOWN, false);
    Pass();
    EXPECT_EQ(TitleSelection, 1);
    Pass();
    plat::headless::SetKey(DIK_DOWN, true);
    plat::headless::SetKey(DIK_DOWN, false);
    Pass();
    EXPECT_EQ(TitleSelection, 2);
}

TEST_F(FrontEndTest, EscapeGoesToExitThenEndsTheProgramAfterTheLeaveCall) {
    ToTitle();
    const Scene saved = SceneTable[SCENE_TITLE];
    SceneTable[SCENE_TITLE] = {[] { RecordTitleRole(), TitleEnter(); }, [] { RecordTitleRole(), TitleFrame(); },
                               RecordTitleRole};
    TitleRoles.clear();
    const int voice = ClimbVoice();
    Tap(DIK_ESCAPE);
    EXPECT_EQ(TitleSelection, 4);
    EXPECT_NE(ClimbVoice(), voice);
    Tap(DIK_ESCAPE);
    int passes = 0;
    while (KeepRunning && passes < 300) {
        Pass();
        ++passes;
    }
    SceneTable[SCENE_TITLE] = saved;
    EXPECT_FALSE(KeepRunning);
    ASSERT_GE(TitleRoles.size(), 2u);
    EXPECT_EQ(TitleRoles.back(), "leave");
    EXPECT_EQ(CurrentScene, SCENE_QUIT);
}

TEST_F(FrontEndTest, EscapeAndSelectTogetherLeaveForExit) {
    ToTitle();
    plat::headless::SetKey(DIK_ESCAPE, true);
    plat::headless::SetKey(DIK_SPACE, true);
    Pass();
    EXPECT_EQ(TitleSelection, 4);
    EXPECT_TRUE(PaletteFader.FadeRunning);
}

TEST_F(FrontEndTest, KeyHeldIntoTheMenuSelectsOnlyWhenPressedAgain) {
    EnterScene(SCENE_INTRO);
    plat::headless::SetKey(DIK_SPACE, true);
    EnterScene(SCENE_TITLE);
    Pass(150);
    EXPECT_EQ(NextScene, SCENE_TITLE);
    EXPECT_FALSE(PaletteFader.FadeRunning);
    plat::headless::SetKey(DIK_SPACE, false);
    Pass();
    plat::headless::SetKey(DIK_SPACE, true);
    Pass();
    EXPECT_TRUE(PaletteFader.FadeRunning);
}

TEST_F(FrontEndTest, KeysAreIgnoredWhileFadingAndTheSceneIsRequestedOnTheFirstStillFrame) {
    ToTitle();
    Tap(DIK_DOWN);
    Tap(DIK_RETURN);  // HOW TO PLAY
    Tap(DIK_DOWN);    // ignored while fading
    Tap(DIK_ESCAPE);  // ignored too
    EXPECT_EQ(TitleSelection, 1);
    std::vector<bool> runningBefore;
    for (int i = 0; i < 200 && NextScene == SCENE_TITLE; ++i) {
        runningBefore.push_back(PaletteFader.FadeRunning);
        Pass();
    }
    ASSERT_EQ(NextScene, SCENE_HOWTO);
    ASSERT_GE(runningBefore.size(), 2u);
    EXPECT_FALSE(runningBefore.back());                    // requested on the first still frame
    EXPECT_TRUE(runningBefore[runningBefore.size() - 2]);  // and not a frame earlier
}

TEST_F(FrontEndTest, TickerShowsEachLineFor159Frames) {
    EnterScene(SCENE_INTRO);
    Tap(DIK_SPACE);
    EnterScene(SCENE_TITLE);
    // The first frame call has stepped the ticker once.
    std::vector<int> changes;
    int line = TickerLine;
    for (int frame = 1; frame <= 500; ++frame) {
        Pass();
        if (TickerLine != line) {
            changes.push_back(frame);
            line = TickerLine;
        }
    }
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0], 158);  // the title's 159th frame call
    EXPECT_EQ(changes[1] - changes[0], 159);
    EXPECT_EQ(changes[2] - changes[1], 159);
}

TEST_F(FrontEndTest, OptionRepeatsEverySixFramesAndStopsSilentlyAtLimits) {
    ToTitle();
    Choose(2, SCENE_OPTIONS);
    Pass(110);
    OptionTable[OPTION_SFX_VOLUME].value = 50;
    plat::headless::SetKey(DIK_RIGHT, true);
    std::vector<int> values;
    for (int i = 0; i < 70; ++i) {
        Pass();
        values.push_back(OptionTable[OPTION_SFX_VOLUME].value);
    }
    EXPECT_EQ(values[0], 55);
    EXPECT_EQ(values[5], 55);
    EXPECT_EQ(values[6], 60);
    EXPECT_EQ(values[12], 65);
    EXPECT_EQ(values.back(), 100);
    const int jumpVoice = SfxJump.nextVoice;
    Pass(12);
    EXPECT_EQ(SfxJump.nextVoice, jumpVoice);  // no sound at the limit
    plat::headless::SetKey(DIK_RIGHT, false);
    Pass();
}

TEST_F(FrontEndTest, FrameRateTakesEffectOnlyAfterLeaving) {
    ToTitle();
    Choose(2, SCENE_OPTIONS);
    Pass(110);
    for (int i = 0; i < 4; ++i) Tap(DIK_DOWN);
    for (int i = 0; i < 5; ++i) Tap(DIK_RIGHT);
    EXPECT_EQ(OptionTable[OPTION_FRAME_RATE].value, 50);
    EXPECT_EQ(FrameRateSetting, 0);
    Tap(DIK_ESCAPE);
    while (NextScene == SCENE_OPTIONS) {
        EXPECT_EQ(FrameRateSetting, 0);
        Pass();
    }
    Pass();  // the leave call commits it
    EXPECT_EQ(FrameRateSetting, 50);
    Pass(2);
    const uint32_t t0 = plat::GetTickCount();
    Pass(10);
    EXPECT_GE(plat::GetTickCount() - t0, 10u * 20);  // 50 Hz: 20 ms frames
}

// The pixels of one text row of the how-to page, right of the label column.
std::vector<uint8_t> RowPixels(int y) {
    std::vector<uint8_t> row;
    const uint8_t* px = plat::headless::FrontPixels();
    for (int r = y; r < y + 16; ++r) row.insert(row.end(), px + r * 320 + 80, px + r * 320 + 320);
    return row;
}

TEST_F(FrontEndTest, HowToListsControlsAsTheSwapSays) {
    ToTitle();
    Choose(1, SCENE_HOWTO);
    plat::headless::SetKey(DIK_DOWN, true);
    Pass(160);  // scroll 160: the CTRL row at y 110, the ALT row at 130
    plat::headless::SetKey(DIK_DOWN, false);
    Pass(120);
    ASSERT_EQ(HowToScroll, 160);
    const std::vector<uint8_t> ctrlJump = RowPixels(110), altFire = RowPixels(130);
    EXPECT_NE(ctrlJump, altFire);
    InvertCtrlAlt = 1;
    Pass();
    EXPECT_EQ(RowPixels(110), altFire);
    EXPECT_EQ(RowPixels(130), ctrlJump);
}

// The label column of a row of the how-to page, left of its value.
std::vector<uint8_t> LabelPixels(int y) {
    std::vector<uint8_t> row;
    const uint8_t* px = plat::headless::FrontPixels();
    for (int r = y; r < y + 16; ++r) row.insert(row.end(), px + r * 320, px + r * 320 + 80);
    return row;
}

TEST_F(FrontEndTest, HowToNamesModernPlaysKeysWhileTheyAreOn) {
    ToTitle();
    Choose(1, SCENE_HOWTO);
    plat::headless::SetKey(DIK_DOWN, true);
    Pass(160);
    plat::headless::SetKey(DIK_DOWN, false);
    Pass(120);
    const std::vector<uint8_t> ctrl = LabelPixels(110), alt = LabelPixels(130);
    const std::vector<uint8_t> jump = RowPixels(110), fire = RowPixels(130);
    Choices = PlayChoices{true, MODERN_KEYS};
    Pass();
    const std::vector<uint8_t> spaceZ = LabelPixels(110), x = LabelPixels(130);
    EXPECT_NE(spaceZ, ctrl);
    EXPECT_NE(x, alt);
    // Space and Z jump, X fires, whatever the swap says.
    InvertCtrlAlt = 1;
    Pass();
    EXPECT_EQ(LabelPixels(110), spaceZ);
    EXPECT_EQ(RowPixels(110), jump);
    EXPECT_EQ(LabelPixels(130), x);
    EXPECT_EQ(RowPixels(130), fire);
    Choices = PlayChoices{};
}

TEST_F(FrontEndTest, HowToScrollStopsAt200WithTheClimbSoundEveryEighthFrame) {
    ToTitle();
    Choose(1, SCENE_HOWTO);
    plat::headless::SetKey(DIK_DOWN, true);
    int sounds = 0;
    for (int i = 0; i < 230; ++i) {
        const int v = ClimbVoice();
        Pass();
        sounds += ClimbVoice() != v;
    }
    EXPECT_EQ(HowToScroll, 200);
    EXPECT_EQ(sounds, 25);
}

TEST_F(FrontEndTest, CreditsSlideInAndRestAfterThreeBounces) {
    ToTitle();
    Choose(3, SCENE_CREDITS);
    for (const SlideRecord& s : Slides) {
        EXPECT_GE(s.offset, 0.0f);
        EXPECT_LE(s.offset, 439.0f);
    }
    int landings[4] = {};
    for (int i = 0; i < 400; ++i) {
        float before[4];
        for (int k = 0; k < 4; ++k) before[k] = Slides[k].offset;
        Pass();
        for (int k = 0; k < 4; ++k) landings[k] += before[k] != 0.0f && Slides[k].offset == 0.0f;
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Slides[k].bounces, 0);
        EXPECT_EQ(Slides[k].offset, 0.0f);
        EXPECT_EQ(landings[k], 3);
    }
}

TEST_F(FrontEndTest, EndingScrollsToItsRestAndThenLeavesOnAKey) {
    ToTitle();
    NextScene = SCENE_ENDING;  // as after the fifth island
    EnterScene(SCENE_ENDING);
    EXPECT_EQ(ScrollLimit, 540);
    const int s0 = EndingScroll;
    Pass(10);
    EXPECT_EQ(EndingScroll - s0, 5);  // one pixel every second frame
    plat::headless::SetKey(DIK_SPACE, true);
    const int s1 = EndingScroll;
    Pass(10);
    EXPECT_EQ(EndingScroll - s1, 20);  // two a frame while held, without leaving
    plat::headless::SetKey(DIK_SPACE, false);
    while (EndingScroll < 540) Pass();
    EXPECT_EQ(EndingScroll, 540);
    Pass(30);
    EXPECT_EQ(HeadingY, -20);
    EXPECT_EQ(EndingScroll, 540);
    // At rest only THE END is on the screen, its top row at y 70, the heading gone above.
    const uint8_t* px = plat::headless::FrontPixels();
    int firstInk = -1, lastInk = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (px[y * 320 + x] != 0) {
                if (firstInk < 0) firstInk = y;
                lastInk = y;
            }
    EXPECT_EQ(firstInk, 70);
    EXPECT_GT(lastInk, 75);
    EXPECT_LT(lastInk, 90);
    Tap(DIK_ESCAPE);
    EnterScene(SCENE_TITLE);
}

}  // namespace
