// Gamepads as keys on the headless backend: which keys each control stands for, the stick's dead
// zone, several pads, and the whole program played with a pad alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "game/hero.h"
#include "game/options.h"
#include "game/play.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "platform/key_state.h"
#include "scene_driver.h"
#include "screens/screens.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace {

using plat::PadBit;
using plat::PadState;

// Runs AddPadKeys over a zeroed state and returns every key it set, checking that each one is
// marked exactly 0x80; a pad at rest gives an empty set.
std::set<int> HeldKeys(const PadState& pad) {
    uint8_t state[256] = {};
    plat::AddPadKeys(pad, state);
    std::set<int> held;
    for (int k = 0; k < 256; ++k) {
        if (state[k] != 0) {
            EXPECT_EQ(state[k], 0x80) << "key " << k;
            held.insert(k);
        }
    }
    return held;
}

// Only the button bits are set; every other field keeps PadState's defaults.
PadState Buttons(uint16_t bits) {
    PadState p;
    p.buttons = bits;
    return p;
}

// The int16_t casts hold every value the tests pass, which stay within -32768 to 32767.
PadState Stick(int x, int y) {
    PadState p;
    p.stickX = static_cast<int16_t>(x);
    p.stickY = static_cast<int16_t>(y);
    return p;
}

TEST(PadKeys, EachControlStandsForItsKeys) {
    const struct {
        plat::PadButton button;
        std::set<int> keys;
    } cases[] = {
        {plat::PAD_SOUTH, {DIK_LCONTROL, DIK_Y}},  // jump and select; yes in the quit prompt
        {plat::PAD_EAST, {DIK_N}},
        {plat::PAD_WEST, {DIK_LMENU}},             // fire
        {plat::PAD_BACK, {DIK_ESCAPE}},
        {plat::PAD_START, {DIK_P, DIK_RETURN}},    // pause in play, select in the menus
        {plat::PAD_UP, {DIK_UP}},
        {plat::PAD_DOWN, {DIK_DOWN}},
        {plat::PAD_LEFT, {DIK_LEFT}},
        {plat::PAD_RIGHT, {DIK_RIGHT}},
    };
    // Each button alone must give exactly its set, no extra keys; two buttons together give the
    // union of their keys.
    for (const auto& c : cases) EXPECT_EQ(HeldKeys(Buttons(PadBit(c.button))), c.keys) << c.button;
    EXPECT_TRUE(HeldKeys(PadState{}).empty());
    EXPECT_EQ(HeldKeys(Buttons(PadBit(plat::PAD_WEST) | PadBit(plat::PAD_RIGHT))),
              (std::set<int>{DIK_LMENU, DIK_RIGHT}));
}

TEST(PadKeys, StickReadsAsArrowsOutsideItsDeadZone) {
    // The cases pin the threshold: one short of kStickDeadZone on both axes reads as nothing,
    // exactly kStickDeadZone reads as the arrow, and negative y is up.
    const int dz = plat::kStickDeadZone;
    const struct {
        int x, y;
        std::set<int> keys;
    } cases[] = {
        {0, 0, {}},
        {dz - 1, -(dz - 1), {}},  // leaning, but not far enough
        {dz, 0, {DIK_RIGHT}},
        {-dz, 0, {DIK_LEFT}},
        {0, -dz, {DIK_UP}},
        {0, dz, {DIK_DOWN}},
        {32767, -32768, {DIK_RIGHT, DIK_UP}},  // full diagonal
        {-32768, 32767, {DIK_LEFT, DIK_DOWN}},
        {-20000, 3000, {DIK_LEFT}},  // mostly sideways
    };
    for (const auto& c : cases) EXPECT_EQ(HeldKeys(Stick(c.x, c.y)), c.keys) << c.x << "," << c.y;
}

TEST(PadKeys, OtherEntriesOfTheStateStayAsTheyWere) {
    uint8_t state[256];
    for (int k = 0; k < 256; ++k) state[k] = static_cast<uint8_t>(k == DIK_SPACE ? 0x80 : 0);
    // AddPadKeys only adds keys: the preset Space survives, Escape joins it, and every other entry
    // stays zero, so pad keys can be laid over the keyboard's state.
    plat::AddPadKeys(Buttons(PadBit(plat::PAD_BACK)), state);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(state[k], k == DIK_SPACE || k == DIK_ESCAPE ? 0x80 : 0) << "key " << k;
    }
}

class PadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset comes before StartInput so keys and pads left by an earlier test are gone before
        // input starts.
        plat::headless::Reset();
        StartInput();
    }
    void TearDown() override {
        ShutdownInput();
        plat::headless::Reset();
    }
};

TEST_F(PadInputTest, PadsAddToTheKeyboardAndLetGoWhenUnplugged) {
    plat::headless::SetKey(DIK_SPACE, true);
    // Pads 0 and 2 with slot 1 empty: the slots in use need not be next to each other.
    plat::headless::SetPad(0, Buttons(PadBit(plat::PAD_RIGHT)));
    plat::headless::SetPad(2, Stick(0, -32768));
    PollKeyboard();
    EXPECT_NE(KeyState[DIK_SPACE], 0);
    EXPECT_NE(KeyState[DIK_RIGHT], 0);
    EXPECT_NE(KeyState[DIK_UP], 0);
    // Pulled out mid-press: its keys go up, the other pad and the keyboard carry on.
    plat::headless::UnplugPad(0);
    PollKeyboard();
    EXPECT_EQ(KeyState[DIK_RIGHT], 0);
    EXPECT_NE(KeyState[DIK_UP], 0);
    EXPECT_NE(KeyState[DIK_SPACE], 0);
    // Both pads on one key: it goes up only when both let go.
    plat::headless::SetPad(0, Buttons(PadBit(plat::PAD_BACK)));
    plat::headless::SetPad(2, Buttons(PadBit(plat::PAD_BACK)));
    // Pad 0 presses and lets go before the poll while pad 2 still holds Back, so Escape stays
    // down.
    plat::headless::SetPad(0, PadState{});
    PollKeyboard();
    EXPECT_NE(KeyState[DIK_ESCAPE], 0);
    plat::headless::SetPad(2, PadState{});
    PollKeyboard();
    EXPECT_EQ(KeyState[DIK_ESCAPE], 0);
}

// The whole program on a pad alone.
class PadOnlyGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder becomes the working directory before the program starts, as the entry
        // tests require.
        ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
        scenes::StartProgram();
    }
    void TearDown() override {
        // Both copies of the swap are cleared because one test sets them, and Reset drops the pads
        // so the next test starts with none plugged in.
        scenes::StopProgram();
        InvertCtrlAlt = 0;
        OptionTable[OPTION_INVERT_CTRL_ALT].value = 0;
        plat::headless::Reset();
    }
    // Pressed and let go between two frames, the shortest press there is; then a frame without.
    static void Tap(plat::PadButton b) {
        // Pad slot 1 only, and the press never lasts to a poll, so this depends on the input layer
        // catching a press released between frames.
        plat::headless::SetPad(1, Buttons(PadBit(b)));
        plat::headless::SetPad(1, PadState{});
        scenes::Pass(2);
    }
    static void Hold(plat::PadButton b, bool down) {
        // The whole state of pad 1 is replaced, so letting go of one button also lets go of any
        // other held on that pad.
        plat::headless::SetPad(1, Buttons(down ? PadBit(b) : 0));
        scenes::Pass();
    }
    // Title to the first island's first frame call.
    static void StartGame() {
        scenes::EnterScene(SCENE_INTRO);
        Tap(plat::PAD_START);
        scenes::EnterScene(SCENE_TITLE);
        // The menu opens on entry 0, which South selects through its jump key.
        ASSERT_EQ(TitleSelection, 0);
        Tap(plat::PAD_SOUTH);
        scenes::EnterScene(SCENE_PLAY);
        scenes::Pass(5);
    }
};

TEST_F(PadOnlyGame, StartPlayPauseQuitAndLeave) {
    StartGame();
    ASSERT_EQ(PlayState, PLAY_RUNNING);
    Hold(plat::PAD_SOUTH, true);
    EXPECT_TRUE(ControlHeld(Heroes[0], HERO_JUMP));
    EXPECT_FALSE(ControlHeld(Heroes[0], HERO_FIRE));
    Hold(plat::PAD_SOUTH, false);
    Hold(plat::PAD_WEST, true);
    EXPECT_TRUE(ControlHeld(Heroes[0], HERO_FIRE));
    EXPECT_FALSE(ControlHeld(Heroes[0], HERO_JUMP));
    Hold(plat::PAD_WEST, false);

    // Start stands for P, which pauses and resumes play.
    Tap(plat::PAD_START);
    EXPECT_EQ(PlayState, PLAY_PAUSED);
    Tap(plat::PAD_START);
    EXPECT_EQ(PlayState, PLAY_RUNNING);

    Tap(plat::PAD_BACK);
    EXPECT_EQ(PlayState, PLAY_QUIT_PROMPT);
    // Back stands for Escape and opens the prompt; East answers N and South answers Y.
    Tap(plat::PAD_EAST);  // no: play on
    EXPECT_EQ(PlayState, PLAY_RUNNING);
    Tap(plat::PAD_BACK);
    ASSERT_EQ(PlayState, PLAY_QUIT_PROMPT);
    Tap(plat::PAD_SOUTH);  // yes: back to the title
    scenes::EnterScene(SCENE_TITLE);

    // Four steps down from entry 0 reach the last entry, EXIT.
    for (int i = 0; i < 4; ++i) Tap(plat::PAD_DOWN);
    ASSERT_EQ(TitleSelection, TITLE_EXIT);
    Tap(plat::PAD_SOUTH);
    // The 300-pass bound keeps a program that never quits from hanging the test.
    for (int i = 0; i < 300 && KeepRunning; ++i) scenes::Pass();
    EXPECT_FALSE(KeepRunning);
}

TEST_F(PadOnlyGame, JumpAndFireSwapWithTheKeysOnTheOptionsScreen) {
    OptionTable[OPTION_INVERT_CTRL_ALT].value = 1;
    // The swap is applied before the game starts, so from the first island South fires and West
    // jumps.
    ApplyOptions(3);
    StartGame();
    Hold(plat::PAD_SOUTH, true);
    EXPECT_TRUE(ControlHeld(Heroes[0], HERO_FIRE));
    EXPECT_FALSE(ControlHeld(Heroes[0], HERO_JUMP));
    Hold(plat::PAD_SOUTH, false);
    Hold(plat::PAD_WEST, true);
    EXPECT_TRUE(ControlHeld(Heroes[0], HERO_JUMP));
    Hold(plat::PAD_WEST, false);
}

TEST_F(PadOnlyGame, StickMovesTheMenuOncePerLean) {
    scenes::EnterScene(SCENE_INTRO);
    Tap(plat::PAD_SOUTH);
    scenes::EnterScene(SCENE_TITLE);
    plat::headless::SetPad(0, Stick(0, 30000));
    // Twenty frames leaning down count as one move, from 0 to 1; the lean back near the middle
    // lets go, so the next lean makes the second move, to 2.
    scenes::Pass(20);
    plat::headless::SetPad(0, Stick(0, 2000));  // back near the middle
    scenes::Pass();
    plat::headless::SetPad(0, Stick(0, 30000));
    scenes::Pass();
    EXPECT_EQ(TitleSelection, 2);
}

}  // namespace
