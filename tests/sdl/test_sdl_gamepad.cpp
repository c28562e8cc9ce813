// Gamepads and taps on the SDL backend, through SDL's own virtual pads and pushed key events, on
// SDL's display-less video driver: the backend's key state, then the whole game played while
// pads come and go.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "game/play.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/app.h"
#include "shell/data_check.h"
#include "shell/scenes.h"

namespace {

// A pad as SDL's virtual-joystick driver makes one: its buttons and axes in the order of SDL's
// game-controller names, so SDL maps it like any known pad.
class VirtualPad {
public:
    // Attaches a virtual joystick of game-controller type with as many axes and buttons as SDL's
    // controller enums, then opens it. If attaching fails, the index is negative and joystick_
    // stays null. Plugged() then reports false, and each test asserts on that before using the
    // pad.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick_ = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { Unplug(); }
    bool Plugged() const { return joystick_ != nullptr; }
    // Passes the controller button's enum value as the virtual button index, which matches because
    // the pad was described in controller order. The change reaches the backend only at the next
    // event pump.
    void Set(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void Lean(SDL_GameControllerAxis a, int value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
    }
    // Closes the test's own handle first, then detaches the device, so SDL reports a removal as it
    // would for a real pad. A second call returns at once because joystick_ is already null, so
    // the destructor after an explicit Unplug does nothing.
    void Unplug() {
        if (joystick_ == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        // The device index is not kept from the constructor. Instead, the index carrying this
        // pad's instance id is looked up when the pad is unplugged.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

// Uses setenv with overwrite set to 1, so any values already in the environment are replaced. It
// has to run before SDL starts its video, audio and joystick subsystems, because SDL reads these
// variables when a subsystem starts.
void UseDisplaylessSdl() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The display-less driver gives no window the focus; pads still count.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
}

// Drains every pending message through the backend and throws the messages away. The tests rely on
// this call alone to move SDL's key and pad events into the backend's key state before each read.
void PumpMessages() {
    plat::Message m;
    while (plat::PeekMessage(&m)) {
    }
}

// The backend alone: window, keyboard, pads.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        UseDisplaylessSdl();
        ASSERT_TRUE(plat::OpenWindow("Zem's Loot test")) << plat::LastError();
        ASSERT_TRUE(plat::OpenKeyboard());
    }
    void TearDown() override {
        plat::CloseKeyboard();
        plat::CloseWindow();
    }
    // Reads the full 256-entry state on every call and returns one key's byte. Calls are not free
    // of effects: the tap tests expect a second read to differ from the first.
    uint8_t Read(uint8_t key) {
        uint8_t state[256];
        plat::ReadKeyboard(state);
        return state[key];
    }
};

// Both the key-down and the key-up are queued before a single pump, so the backend sees the whole
// tap in one batch. The first read must still report the key held and the second must report it
// released.
TEST_F(SdlInput, KeyTappedBetweenTwoReadsIsHeldAtTheFirstOnly) {
    for (Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_KEYUP}}) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_DOWN;
        SDL_PushEvent(&e);
    }
    PumpMessages();
    EXPECT_NE(Read(DIK_DOWN), 0);
    EXPECT_EQ(Read(DIK_DOWN), 0);
}

// A and START each appear twice in the table because each must drive two keys at once.
TEST_F(SdlInput, PadsPluggedInAndOutReadAsKeys) {
    VirtualPad first;
    ASSERT_TRUE(first.Plugged()) << SDL_GetError();
    PumpMessages();
    const struct {
        SDL_GameControllerButton button;
        uint8_t key;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, DIK_LCONTROL}, {SDL_CONTROLLER_BUTTON_A, DIK_Y},
        {SDL_CONTROLLER_BUTTON_B, DIK_N},        {SDL_CONTROLLER_BUTTON_X, DIK_LMENU},
        {SDL_CONTROLLER_BUTTON_BACK, DIK_ESCAPE}, {SDL_CONTROLLER_BUTTON_START, DIK_P},
        {SDL_CONTROLLER_BUTTON_START, DIK_RETURN}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, DIK_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, DIK_DOWN},
    };
    // Each button is pressed, pumped and read, then released, pumped and read again. A key left
    // stuck by one entry therefore fails at that entry and not at a later one.
    for (const auto& b : buttons) {
        first.Set(b.button, true);
        PumpMessages();
        EXPECT_NE(Read(b.key), 0) << "button " << b.button << ", key " << int(b.key);
        first.Set(b.button, false);
        PumpMessages();
        EXPECT_EQ(Read(b.key), 0) << "button " << b.button << ", key " << int(b.key);
    }
    // Leaning right past the threshold must set the right key. Stepping back to 3000 must clear
    // it, so the key follows the axis in both directions.
    first.Lean(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    PumpMessages();
    EXPECT_NE(Read(DIK_RIGHT), 0);
    first.Lean(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
    PumpMessages();
    EXPECT_EQ(Read(DIK_RIGHT), 0);

    // A second pad; the first pulled out while it holds a button.
    VirtualPad second;
    ASSERT_TRUE(second.Plugged()) << SDL_GetError();
    PumpMessages();
    // Both pads hold a button at the same time. Unplugging the first must release only the key it
    // held and leave the second pad's key down.
    first.Set(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    second.Set(SDL_CONTROLLER_BUTTON_X, true);
    PumpMessages();
    EXPECT_NE(Read(DIK_UP), 0);
    EXPECT_NE(Read(DIK_LMENU), 0);
    first.Unplug();
    PumpMessages();
    EXPECT_EQ(Read(DIK_UP), 0);
    EXPECT_NE(Read(DIK_LMENU), 0);

    // Pressed and let go between two reads: held at the next read only.
    second.Set(SDL_CONTROLLER_BUTTON_B, true);
    PumpMessages();
    second.Set(SDL_CONTROLLER_BUTTON_B, false);
    PumpMessages();
    // The press and the release were pumped separately before any read, yet the press must still
    // show once and then be gone.
    EXPECT_NE(Read(DIK_N), 0);
    EXPECT_EQ(Read(DIK_N), 0);
}

// Starts the joystick subsystem and attaches a pad with BACK already held before OpenKeyboard
// runs. The backend must therefore pick up pads that are present when it starts, not only those
// announced by later plug-in events.
TEST(SdlInputStart, PadPluggedInBeforeTheStartIsReadToo) {
    UseDisplaylessSdl();
    ASSERT_TRUE(plat::OpenWindow("Zem's Loot test")) << plat::LastError();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
        pad.Set(SDL_CONTROLLER_BUTTON_BACK, true);
        ASSERT_TRUE(plat::OpenKeyboard());
        PumpMessages();
        uint8_t state[256];
        plat::ReadKeyboard(state);
        EXPECT_NE(state[DIK_ESCAPE], 0);
        plat::CloseKeyboard();
    }
    // The pad's destructor has already detached it when its block closed, which happens before the
    // subsystem is quit.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    plat::CloseWindow();
}

// The whole game, frame by frame in real time, as the entry function runs it.
class SdlPadGame : public ::testing::Test {
protected:
    // Changes into the data folder first, and requires ReportMissingDataFiles to return 0. A
    // missing file then fails here rather than partway into play.
    void SetUp() override {
        UseDisplaylessSdl();
        ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
        ASSERT_EQ(ReportMissingDataFiles(), 0);
        ASSERT_TRUE(plat::OpenWindow("Zem's Loot test")) << plat::LastError();
        StartShell();
    }
    // ShellStarted is set back to false by hand after ShutDown, so that global does not carry into
    // the next test in the program.
    void TearDown() override {
        ShutDown();
        ShellStarted = false;
        plat::CloseWindow();
    }
    static void Pass(int n = 1) {
        for (int i = 0; i < n; ++i) {
            PumpMessages();
            RunFrame();
        }
    }
    // Runs up to 1000 frames and returns once the scene is current and running. FAIL() only leaves
    // this helper, so the calling test goes on after the failure is recorded.
    static void EnterScene(int32_t scene) {
        for (int i = 0; i < 1000; ++i) {
            Pass();
            if (CurrentScene == scene && SceneRunning) return;
        }
        FAIL() << "scene " << scene << " not reached";
    }
    // Holds the button for exactly one frame and releases it for the next, so the game sees a
    // single press.
    static void Press(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.Set(b, true);
        Pass();
        pad.Set(b, false);
        Pass();
    }
};

TEST_F(SdlPadGame, PadsComeAndGoWhileTheGameRuns) {
    VirtualPad first;  // plugged in while the game runs
    ASSERT_TRUE(first.Plugged()) << SDL_GetError();
    EnterScene(SCENE_INTRO);
    Press(first, SDL_CONTROLLER_BUTTON_START);
    EnterScene(SCENE_TITLE);
    // Down then up must move the selection to 1 and back to 0. Pressing A on entry 0 then has to
    // lead into play.
    Press(first, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(TitleSelection, 1);
    Press(first, SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(TitleSelection, 0);
    Press(first, SDL_CONTROLLER_BUTTON_A);
    EnterScene(SCENE_PLAY);

    // Pulled out while running right: nothing pauses, the hero stops, the game goes on.
    first.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Pass(10);
    ASSERT_NE(KeyState[DIK_RIGHT], 0);
    first.Unplug();
    Pass(10);
    EXPECT_EQ(KeyState[DIK_RIGHT], 0);
    EXPECT_EQ(PlayState, PLAY_RUNNING);
    EXPECT_EQ(CurrentScene, SCENE_PLAY);

    VirtualPad second;
    ASSERT_TRUE(second.Plugged()) << SDL_GetError();
    // One frame lets the backend see the new pad before any of its buttons are pressed.
    Pass();
    Press(second, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(PlayState, PLAY_PAUSED);
    Press(second, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(PlayState, PLAY_RUNNING);
    // BACK must open the quit prompt, and A confirms it, which returns the game to the title.
    Press(second, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(PlayState, PLAY_QUIT_PROMPT);
    Press(second, SDL_CONTROLLER_BUTTON_A);
    EnterScene(SCENE_TITLE);
    // Four downs reach entry 4. After A is pressed there, the loop waits up to 300 frames for
    // KeepRunning to drop, which this entry must cause.
    for (int i = 0; i < 4; ++i) Press(second, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(TitleSelection, 4);
    Press(second, SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 300 && KeepRunning; ++i) Pass();
    EXPECT_FALSE(KeepRunning);
}

}  // namespace
