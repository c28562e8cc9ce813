// Scene machine roles, frame pacing and activation messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "screens/scene_table.h"
#include "shell/app.h"
#include "shell/scenes.h"
#include "video/display.h"
#include "video/palette.h"

namespace {

// Drives the shell's RunFrame through two logging test scenes put in scene table slots 2 and 3,
// reached as SCENE_TITLE and SCENE_HOWTO. The tests check the order of setup, frame and leave
// calls on a switch, a restart, a quit and an unknown scene. They also check frame pacing for each
// FrameRateSetting against the headless clock, and WindowProc's activation and destroy messages.
// SetUp saves the two slots before replacing them and TearDown puts them back. Log collects every
// call as "scene:role".
std::vector<std::string> Log;

// The role the machine's flags give this call.
std::string Role() {
    // SceneFirstFrame is tested first, so a call with both flags set counts as setup; with neither
    // flag set, the call is the leave.
    if (SceneFirstFrame) return "setup";
    if (SceneRunning) return "frame";
    return "leave";
}

// Logs a call of the scene's function for `role`, which the flags must agree with.
void Called(const char* scene, const char* role) {
    // A wrong role is reported but still logged, so the log comparisons still show the order of
    // calls.
    EXPECT_EQ(Role(), role) << scene;
    Log.push_back(std::string(scene) + ":" + role);
}

int32_t RequestOnFrame = -1;  // scene to request on the next frame call
void AFrame() {
    Called("A", "frame");
    // The request is taken once and cleared, so A's next frame call does not ask again.
    if (RequestOnFrame != -1) {
        NextScene = RequestOnFrame;
        RequestOnFrame = -1;
    }
}
const Scene kSceneA = {[] { Called("A", "setup"); }, AFrame, [] { Called("A", "leave"); }};
const Scene kSceneB = {[] { Called("B", "setup"); }, [] { Called("B", "frame"); }, [] { Called("B", "leave"); }};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::Reset();
        StartInput();
        InitSound();
        StartGraphics();
        SetWaveFormat(2, 16, 11025);
        StartMusic();
        saved2 = SceneTable[2];
        saved3 = SceneTable[3];
        SceneTable[2] = kSceneA;
        SceneTable[3] = kSceneB;
        Log.clear();
        RequestOnFrame = -1;
        // SCENE_QUIT as current scene, with a switch pending, makes the first RunFrame run the
        // set-up of NextScene, which is scene A.
        CurrentScene = SCENE_QUIT;  // before the first scene
        SceneSwitchPending = true;
        SceneFirstFrame = SceneRunning = false;
        KeepRunning = true;
        // Setting 0 waits one vertical blank per frame, 1000 units, as the first pacing case
        // expects.
        FrameRateSetting = 0;
        LastFrameTick = 0;
        NextScene = SCENE_TITLE;
    }
    void TearDown() override {
        SceneTable[2] = saved2;
        SceneTable[3] = saved3;
        StopMusic();
        ShutdownGraphics();
        ShutdownSound();
        ShutdownInput();
    }
    Scene saved2{}, saved3{};
};

TEST_F(ShellTest, SwitchGivesLeaveThenSetUpWithoutServiceOrPresent) {
    RunFrame();  // set-up of A
    RunFrame();  // frame
    // The set-up frame presents nothing, so two RunFrames give one presented frame.
    ASSERT_EQ(plat::headless::PresentedFrames(), 1u);
    RequestOnFrame = SCENE_HOWTO;
    // Space is up while A requests B and is pressed before the switch. KeyState stays 0 through
    // the leave and set-up frames and shows the press only on B's first frame. The switch frames
    // therefore neither read keys nor present.
    plat::headless::SetKey(DIK_SPACE, false);
    RunFrame();  // frame: requests B
    plat::headless::SetKey(DIK_SPACE, true);
    RunFrame();  // leave of A: the key state is not read again
    EXPECT_EQ(KeyState[DIK_SPACE], 0);
    RunFrame();  // set-up of B
    EXPECT_EQ(KeyState[DIK_SPACE], 0);
    EXPECT_EQ(plat::headless::PresentedFrames(), 2u);
    RunFrame();  // first frame of B
    EXPECT_NE(KeyState[DIK_SPACE], 0);
    EXPECT_EQ(plat::headless::PresentedFrames(), 3u);
    const std::vector<std::string> expected = {"A:setup", "A:frame", "A:frame", "A:leave", "B:setup", "B:frame"};
    EXPECT_EQ(Log, expected);
}

TEST_F(ShellTest, RestartReentersTheSameScene) {
    RunFrame();
    // SCENE_RESTART leaves A and sets it up again. Afterwards CurrentScene and NextScene both name
    // the title, so the restart value is not kept.
    RequestOnFrame = SCENE_RESTART;
    RunFrame();
    RunFrame();
    RunFrame();
    RunFrame();
    const std::vector<std::string> expected = {"A:setup", "A:frame", "A:leave", "A:setup", "A:frame"};
    EXPECT_EQ(Log, expected);
    EXPECT_EQ(CurrentScene, SCENE_TITLE);
    EXPECT_EQ(NextScene, SCENE_TITLE);
}

TEST_F(ShellTest, QuitRunsTheLeaveCallThenStops) {
    RunFrame();
    RequestOnFrame = SCENE_QUIT;
    RunFrame();
    // The frame that asks to quit and A's leave frame both keep running. KeepRunning falls only
    // when SCENE_QUIT becomes current.
    EXPECT_TRUE(KeepRunning);
    RunFrame();  // leave of A
    EXPECT_TRUE(KeepRunning);
    RunFrame();  // SCENE_QUIT becomes current
    EXPECT_FALSE(KeepRunning);
    EXPECT_EQ(Log.back(), "A:leave");
}

TEST_F(ShellTest, UnknownSceneRunsNothingButFramesGoOn) {
    // Scene 42 has no functions. The first RunFrame is the switch and does not present; the two
    // after it present, although nothing is logged.
    NextScene = 42;
    RunFrame();
    RunFrame();
    RunFrame();
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(plat::headless::PresentedFrames(), 2u);
    EXPECT_TRUE(KeepRunning);
}

struct PacingCase {
    int32_t setting;
    uint64_t minUnits;  // 1/70000 s per frame
    uint64_t maxUnits;
};

TEST_F(ShellTest, VerticalBlankPacingWaitsWholeBlanks) {
    // Settings 0, 110, 120 and 130 wait 1, 2, 3 and 4 blanks of 1000 units each. Minimum and
    // maximum are equal, so the wait must be whole blanks exactly.
    const PacingCase cases[] = {{0, 1000, 1000}, {110, 2000, 2000}, {120, 3000, 3000}, {130, 4000, 4000}};
    RunFrame();
    for (const PacingCase& c : cases) {
        FrameRateSetting = c.setting;
        RunFrame();  // settle on the new rate
        const uint64_t t0 = plat::headless::Now();
        for (int i = 0; i < 5; ++i) RunFrame();
        // This is the average over five frames, measured after the settling frame.
        const uint64_t per = (plat::headless::Now() - t0) / 5;
        EXPECT_GE(per, c.minUnits) << "setting " << c.setting;
        EXPECT_LE(per, c.maxUnits) << "setting " << c.setting;
    }
}

TEST_F(ShellTest, TickPacingGivesAtLeastThePeriodInMilliseconds) {
    const struct {
        int32_t setting;
        uint32_t period;
    } cases[] = {{30, 33}, {100, 10}, {10, 100}, {50, 20}};
    RunFrame();
    for (const auto& c : cases) {
        FrameRateSetting = c.setting;
        RunFrame();
        uint32_t last = plat::GetTickCount();
        for (int i = 0; i < 5; ++i) {
            RunFrame();
            const uint32_t now = plat::GetTickCount();
            EXPECT_GE(now - last, c.period) << "setting " << c.setting;
            EXPECT_LE(now - last, c.period + 15) << "setting " << c.setting;  // within one blank
            last = now;
        }
    }
}

TEST_F(ShellTest, TickPacingSleepsOnceAFrameAtMost) {
    // One wait until the frame is due, not a wake-up every millisecond; at 100 Hz the flip's
    // own vertical blank (1/70 s) already makes the frame long enough.
    const struct {
        int32_t setting;
        uint32_t sleepsPerFrame;
    } cases[] = {{10, 1}, {30, 1}, {50, 1}, {100, 0}};
    RunFrame();
    for (const auto& c : cases) {
        FrameRateSetting = c.setting;
        RunFrame();
        const uint32_t before = plat::headless::TickSleeps();
        for (int i = 0; i < 5; ++i) RunFrame();
        EXPECT_EQ(plat::headless::TickSleeps() - before, 5 * c.sleepsPerFrame) << "setting " << c.setting;
    }
}

TEST_F(ShellTest, PacingSurvivesTickWrapAndStaleLastTick) {
    plat::headless::SetTickBase(0xFFFFFF00u);  // wraps within the first half second
    RunFrame();
    FrameRateSetting = 30;
    RunFrame();
    const uint64_t t0 = plat::headless::Now();
    for (int i = 0; i < 20; ++i) RunFrame();
    // The bound is 34 ms at 70 units a millisecond plus one blank. A frame that read the tick wrap
    // as a long wait would go far past it.
    EXPECT_LE((plat::headless::Now() - t0) / 20, 34u * 70 + 1000);

    FrameRateSetting = 120;  // vertical-blank pacing leaves LastFrameTick alone
    const uint32_t stale = LastFrameTick;
    for (int i = 0; i < 40; ++i) RunFrame();
    EXPECT_EQ(LastFrameTick, stale);
    FrameRateSetting = 30;
    const uint64_t t1 = plat::headless::Now();
    RunFrame();  // measured from the stale tick: no extra wait
    // This is one blank and nothing more: LastFrameTick is long past, so the 30 Hz period is
    // already over and no tick wait is added.
    EXPECT_EQ(plat::headless::Now() - t1, 1000u);
}

TEST(WindowProcTest, ActivationIsIgnoredUntilStartedThenTogglesFrames) {
    ShellStarted = false;
    AppActive = true;
    // Before ShellStarted is set, activation leaves AppActive alone. After that, wParam 0 clears
    // it and 1 sets it.
    WindowProc(plat::MSG_ACTIVATEAPP, 0);
    EXPECT_TRUE(AppActive);
    ShellStarted = true;
    WindowProc(plat::MSG_ACTIVATEAPP, 0);
    EXPECT_FALSE(AppActive);
    WindowProc(plat::MSG_ACTIVATEAPP, 1);
    EXPECT_TRUE(AppActive);
    // ShellStarted is reset so that later tests see the shell as not started.
    ShellStarted = false;
}

TEST(WindowProcTest, DestroyPostsQuit) {
    plat::headless::Reset();
    WindowProc(plat::MSG_DESTROY, 0);
    plat::Message m;
    ASSERT_TRUE(plat::PeekMessage(&m));
    // The destroy message leaves a quit message with wParam 0 in the queue, and PeekMessage reads
    // it back.
    EXPECT_EQ(m.id, plat::MSG_QUIT);
    EXPECT_EQ(m.wParam, 0u);
}

}  // namespace
