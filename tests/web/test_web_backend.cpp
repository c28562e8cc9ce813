// The browser backend's own logic, built natively: key names, pads, the frame driver and its
// clock, and the sound kept for the page.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/platform.h"
#include "platform/web/web_host.h"
#ifdef ZEM_WITH_SDL_KEYMAP
#include "platform/sdl/sdl_keymap.h"
#endif

namespace {

using namespace plat;

// Stands in for the game's message loop: handles one message, then waits while inactive or
// presents one frame.
struct FakeGame {
    // Set from MSG_ACTIVATEAPP's wParam; while false, FakePass waits for a message instead of
    // presenting, so an inactive game adds no frames.
    bool active = true;
    bool quit = false;
    int passes = 0;
};
// One shared instance, because FakePass is a plain function the frame driver calls; SetUp resets
// it so each test starts active with zero passes.
FakeGame Game;

// Handles at most one message per pass and returns false only on MSG_QUIT, which is how the frame
// driver learns the program ended. A MSG_DESTROY only posts MSG_QUIT, so the end arrives one pass
// later.
bool FakePass() {
    ++Game.passes;
    Message m;
    if (PeekMessage(&m)) {
        if (m.id == MSG_QUIT) return false;
        if (m.id == MSG_ACTIVATEAPP) Game.active = m.wParam != 0;
        if (m.id == MSG_DESTROY) PostMessage(MSG_QUIT, 0);
    }
    // WaitMessage blocks here and the pass returns without Flip, so nothing is presented.
    if (!Game.active) {
        WaitMessage();
        return true;
    }
    // Each Flip is one presented frame; this is what web::PresentedFrames counts in the tests
    // below.
    Flip();
    return true;
}

class WebBackend : public ::testing::Test {
protected:
    void SetUp() override {
        Game = FakeGame{};
        ASSERT_TRUE(OpenWindow("test", WindowOptions{}));
        ASSERT_TRUE(OpenKeyboard());
        Surface* front = nullptr;
        Surface* back = nullptr;
        ASSERT_TRUE(OpenDisplay(320, 200, &front, &back));
        web::ResyncClock();
        // The release and the drain read come after the display and clock are open, so no key held
        // or tapped in an earlier test reaches this one; a tap is still reported on the read after
        // its release.
        web::ReleaseAllKeys();
        uint8_t drain[256];
        ReadKeyboard(drain);  // forget taps of earlier tests
    }
    // Closes in the reverse order of SetUp's opens.
    void TearDown() override {
        CloseKeyboard();
        CloseDisplay();
        CloseWindow();
    }
};

TEST_F(WebBackend, KeyNamesGiveTheGameScanCodes) {
    // Names are matched exactly and case-sensitively: "arrowup" and "ArrowUpX" give 0, as do
    // unknown and empty names.
    const struct {
        const char* name;
        uint8_t code;
    } cases[] = {
        {"Escape", 1},      {"Enter", 28},      {"Space", 57},      {"ControlLeft", 29},
        {"AltLeft", 56},    {"ArrowUp", 200},   {"ArrowDown", 208}, {"ArrowLeft", 203},
        {"ArrowRight", 205}, {"KeyY", 21},      {"KeyN", 49},       {"KeyP", 25},
        {"NumpadEnter", 156}, {"ControlRight", 157}, {"Digit0", 11}, {"IntlBackslash", 86},
        {"Fn", 0},          {"", 0},            {"arrowup", 0},     {"ArrowUpX", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(web::ScanCodeForKeyName(c.name), c.code) << c.name;
    // A null name gives 0 too, rather than being read.
    EXPECT_EQ(web::ScanCodeForKeyName(nullptr), 0);
}

#ifdef ZEM_WITH_SDL_KEYMAP
// A key the desktop game knows is known in the browser too, under the same code.
TEST_F(WebBackend, KeyNamesCoverEveryDesktopKey) {
    // Every nonzero classic code the SDL keymap yields for SDL scancodes 0 to 511; each web name
    // below must land inside this set.
    std::set<uint8_t> desktop;
    for (int s = 0; s < 512; ++s) {
        if (const uint8_t c = sdlkeys::ClassicScanCode(s)) desktop.insert(c);
    }
    const char* names[] = {"Escape", "Digit1", "Minus", "Equal", "Backspace", "Tab", "KeyQ",
                           "BracketLeft", "Enter", "ControlLeft", "Semicolon", "Quote",
                           "Backquote", "ShiftLeft", "Backslash", "Comma", "Period", "Slash",
                           "ShiftRight", "NumpadMultiply", "AltLeft", "Space", "CapsLock", "F1",
                           "NumLock", "ScrollLock", "Numpad7", "NumpadSubtract", "NumpadAdd",
                           "NumpadDecimal", "F12", "NumpadEnter", "ControlRight", "NumpadDivide",
                           "PrintScreen", "AltRight", "Pause", "Home", "ArrowUp", "PageUp",
                           "ArrowLeft", "ArrowRight", "End", "ArrowDown", "PageDown", "Insert",
                           "Delete", "MetaLeft", "MetaRight", "ContextMenu"};
    for (const char* n : names) {
        const uint8_t c = web::ScanCodeForKeyName(n);
        EXPECT_NE(c, 0) << n;
        EXPECT_EQ(desktop.count(c), 1u) << n << " reads as " << int(c);
    }
}
#endif

// A press and a release both before one read: that read sees the key down, and the next read sees
// it up.
TEST_F(WebBackend, TapBetweenTwoReadsIsSeenOnce) {
    uint8_t state[256];
    web::SetKey(57, true);
    web::SetKey(57, false);
    ReadKeyboard(state);
    EXPECT_NE(state[57], 0);
    ReadKeyboard(state);
    EXPECT_EQ(state[57], 0);
    // A key held, not released, stays down over any number of reads until ReleaseAllKeys.
    web::SetKey(200, true);
    ReadKeyboard(state);
    ReadKeyboard(state);
    EXPECT_NE(state[200], 0) << "a held key stays held";
    web::ReleaseAllKeys();
    ReadKeyboard(state);
    EXPECT_EQ(state[200], 0);
}

TEST_F(WebBackend, StandardPadButtonsReadAsTheDesktopPadsKeys) {
    // Each case is a standard-pad button index and the exact keys it holds. For example, button 0
    // holds both 29 and 21, and button 9 holds 25 and 28.
    const struct {
        int index;
        std::vector<uint8_t> keys;
    } cases[] = {
        {0, {29, 21}}, {1, {49}}, {2, {56}}, {8, {1}}, {9, {25, 28}},
        {12, {200}},   {13, {208}}, {14, {203}}, {15, {205}},
        {3, {}},       {4, {}},   {6, {}},   {16, {}},  // north, shoulders, triggers, home: nothing
    };
    uint8_t state[256];
    for (const auto& c : cases) {
        // Pad slot 1 with only this button's bit set and the stick centred.
        web::SetPad(1, 1u << c.index, 0, 0);
        ReadKeyboard(state);
        int held = 0;
        // Counting every held entry checks that no key is held beyond the expected ones.
        for (int k = 0; k < 256; ++k) held += state[k] != 0;
        EXPECT_EQ(held, int(c.keys.size())) << "button " << c.index;
        for (uint8_t k : c.keys) EXPECT_NE(state[k], 0) << "button " << c.index;
        // Unplugging and reading again leaves nothing held for the next case.
        web::UnplugPad(1);
        ReadKeyboard(state);
    }
    // A full left lean of the stick reads as 203, the same code ArrowLeft gives.
    web::SetPad(0, 0, -32768, 0);  // the stick leaning left
    ReadKeyboard(state);
    EXPECT_NE(state[203], 0);
    web::UnplugPad(0);
    ReadKeyboard(state);
    EXPECT_EQ(state[203], 0);
    // Bit 0 would hold 29 on a real slot, so 29 staying up shows the call on slot 7 was ignored.
    web::SetPad(7, 1, 0, 0);  // no such slot
    ReadKeyboard(state);
    EXPECT_EQ(state[29], 0);
}

TEST_F(WebBackend, TouchControlsHoldAndTapLikeAPad) {
    uint8_t state[256];
    // Right and jump held together by two fingers: run and jump at once.
    web::SetTouch(PadBit(PAD_RIGHT) | PadBit(PAD_SOUTH));
    // Two reads show that touch-held controls stay held over reads, as held keys do.
    ReadKeyboard(state);
    ReadKeyboard(state);
    EXPECT_NE(state[205], 0);
    EXPECT_NE(state[29], 0);
    // One finger lifts: the other control stays held.
    web::SetTouch(PadBit(PAD_RIGHT));
    ReadKeyboard(state);
    EXPECT_NE(state[205], 0);
    EXPECT_EQ(state[29], 0);
    // A touch on fire that ends before the next read is still seen, once.
    web::SetTouch(PadBit(PAD_RIGHT) | PadBit(PAD_WEST));
    web::SetTouch(PadBit(PAD_RIGHT));
    ReadKeyboard(state);
    EXPECT_NE(state[56], 0);
    ReadKeyboard(state);
    EXPECT_EQ(state[56], 0);
    // A key held on the keyboard is not let go by a control standing for the same key.
    web::SetKey(205, true);
    web::SetTouch(0);
    ReadKeyboard(state);
    EXPECT_NE(state[205], 0);
    web::SetKey(205, false);
    // Losing the page lets go of the controls too; bits beyond the pad's buttons mean nothing.
    web::SetTouch(PadBit(PAD_BACK));
    ReadKeyboard(state);
    EXPECT_NE(state[1], 0);
    web::ReleaseAllKeys();
    ReadKeyboard(state);
    EXPECT_EQ(state[1], 0);
    // Only bits at or above PAD_BUTTON_COUNT are set, so every key must read up.
    web::SetTouch(~0u << PAD_BUTTON_COUNT);
    ReadKeyboard(state);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(state[k], 0) << "key " << k;
    // Clears touch so no control stays held for later tests.
    web::SetTouch(0);
}

// On the game clock, 70 presented frames advance GetTickCount by exactly 1000 ms, and each
// StepFrame presents exactly one frame.
TEST_F(WebBackend, StepRunsExactlyOneFrameOnTheGameClock) {
    const uint32_t frames = web::PresentedFrames();
    const uint32_t tick = GetTickCount();
    for (int i = 0; i < 70; ++i) EXPECT_EQ(web::StepFrame(FakePass), web::RESULT_NEW_FRAME);
    EXPECT_EQ(web::PresentedFrames(), frames + 70);
    EXPECT_EQ(GetTickCount() - tick, 1000u);
    // The sleep moves the game clock to exactly its target: 1000 + 25 = 1025.
    SleepUntilTick(GetTickCount() + 25);
    EXPECT_EQ(GetTickCount() - tick, 1025u);
}

TEST_F(WebBackend, RealTimeRunsSeventyFramesASecondWithoutBursts) {
    const uint32_t first = web::PresentedFrames();
    double now = 5000;
    // The first call only sets the starting time, so the one second measured below begins here.
    web::RunDue(now, FakePass);  // starts the count
    // Sixty steps of 16.67 ms cover one second of real time, and 69 to 71 frames should come out
    // of it, about 1.17 frames per callback.
    for (int i = 0; i < 60; ++i) {  // a 60 Hz display for one second
        now += 1000.0 / 60;
        const int r = web::RunDue(now, FakePass);
        EXPECT_EQ(r & web::RESULT_ENDED, 0);
    }
    const uint32_t inASecond = web::PresentedFrames() - first;
    EXPECT_GE(inASecond, 69u);
    EXPECT_LE(inASecond, 71u);
    // A two-second stall is not caught up: a few frames, then the normal pace again.
    uint32_t before = web::PresentedFrames();
    // Two seconds would owe about 140 frames; the call presents exactly kMostFramesPerCallback,
    // and the next normal step adds at most 2, so the backlog is dropped.
    now += 2000;
    web::RunDue(now, FakePass);
    EXPECT_EQ(web::PresentedFrames() - before, uint32_t(web::kMostFramesPerCallback));
    before = web::PresentedFrames();
    now += 1000.0 / 60;
    web::RunDue(now, FakePass);
    EXPECT_LE(web::PresentedFrames() - before, 2u);
}

// The options' frame rates pace the game as on the desktop: extra blanks per frame, or a sleep
// until the frame's period has passed.
TEST_F(WebBackend, FrameRateSettingsKeepTheirPaceInRealTime) {
    // Static, so the captureless lambda reaches them without capturing.
    static int extraBlanks;
    static uint32_t periodMs;
    static uint32_t lastTick;
    const auto pacedPass = []() -> bool {
        Message m;
        PeekMessage(&m);
        // Each extra blank waits one more 70 Hz blank per frame: 1 extra gives 2 blanks, so 35
        // frames a second; 3 extra gives 4 blanks, so 17.5, which passes within 1 of 17.
        for (int i = 0; i < extraBlanks; ++i) WaitVBlank();
        Flip();
        // With a period, the pass sleeps until lastTick + period: 20 ms gives 50 frames a second
        // and 100 ms gives 10.
        if (periodMs != 0) {
            if (GetTickCount() - lastTick < periodMs) SleepUntilTick(lastTick + periodMs);
            lastTick = GetTickCount();
        }
        return true;
    };
    const struct {
        int extra;
        uint32_t period;
        uint32_t perSecond;
    } cases[] = {{0, 0, 70}, {1, 0, 35}, {3, 0, 17}, {0, 20, 50}, {0, 100, 10}};
    double now = 0;
    for (const auto& c : cases) {
        extraBlanks = c.extra;
        periodMs = c.period;
        lastTick = GetTickCount();
        web::ResyncClock();
        web::RunDue(now, pacedPass);
        const uint32_t before = web::PresentedFrames();
        // 120 steps of 1000/60 ms are two seconds of real time, hence the halving below.
        for (int i = 0; i < 120; ++i) web::RunDue(now += 1000.0 / 60, pacedPass);  // two seconds
        const double perSecond = (web::PresentedFrames() - before) / 2.0;
        EXPECT_NEAR(perSecond, c.perSecond, 1.0) << c.extra << " extra blanks, " << c.period << " ms";
    }
}

// While hidden, RunDue presents nothing and web::Now stands still. After a minute away, two calls
// give 1 to 3 frames, not a minute's worth.
TEST_F(WebBackend, HiddenPageRunsNoFramesAndComesBackWithoutCatchingUp) {
    double now = 100;
    web::RunDue(now, FakePass);
    web::SetActive(false);
    const uint32_t before = web::PresentedFrames();
    const uint64_t clock = web::Now();
    for (int i = 0; i < 10; ++i) web::RunDue(now += 100, FakePass);
    EXPECT_EQ(web::PresentedFrames(), before);
    EXPECT_EQ(web::Now(), clock) << "the clock stands still while hidden";
    now += 60000;  // a minute away
    web::SetActive(true);
    web::RunDue(now, FakePass);
    web::RunDue(now += 1000.0 / 60, FakePass);
    EXPECT_GE(web::PresentedFrames() - before, 1u);
    EXPECT_LE(web::PresentedFrames() - before, 3u);
}

// A second Close adds no second MSG_DESTROY. The first step's pass may consume the destroy and
// post the quit, so the end can come on the second step.
TEST_F(WebBackend, ClosingThePageEndsTheProgramOnce) {
    web::Close();
    web::Close();
    int r = web::StepFrame(FakePass);
    if ((r & web::RESULT_ENDED) == 0) r = web::StepFrame(FakePass);
    EXPECT_NE(r & web::RESULT_ENDED, 0);
    Message m;
    EXPECT_FALSE(PeekMessage(&m)) << "one MSG_DESTROY, however often the page says it is going";
}

// Palette entries 7 and 8 are set, and pixels at the page's two far corners use them.
TEST_F(WebBackend, PictureIsThePageThroughThePalette) {
    Surface* front = nullptr;
    Surface* back = nullptr;
    ASSERT_TRUE(OpenDisplay(320, 200, &front, &back));
    const PaletteColour colours[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    SetPalette(7, 2, colours);
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(LockSurface(back, &px, &pitch));
    px[0] = 7;
    px[pitch * 199 + 319] = 8;
    UnlockSurface(back);
    // The step flips the back page to the front, where FrontRgba reads it through the palette.
    web::StepFrame(FakePass);
    const uint8_t* rgba = web::FrontRgba();
    ASSERT_NE(rgba, nullptr);
    // Alpha is 255 even though each palette colour's fourth byte is 0.
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
    const uint8_t* last = rgba + (320 * 200 - 1) * 4;
    EXPECT_EQ(std::vector<uint8_t>(last, last + 4), (std::vector<uint8_t>{200, 100, 50, 255}));
    EXPECT_EQ(web::FrontPixels()[0], 7);
    // Four bytes per palette entry, red first: entry 8's red sits at 8 * 4 and holds 200.
    EXPECT_EQ(web::HardwarePalette()[8 * 4], 200);
}

// In every page, fit[0] + fit[2] stays within the width and fit[1] + fit[3] within the height, the
// picture fills one side, and fit[4] is a whole-number enlargement of 320 that fits in fit[2].
TEST_F(WebBackend, PictureKeepsFourToThreeInAnyPage) {
    const struct {
        int w, h;
    } cases[] = {{960, 720}, {1920, 1080}, {800, 1200}, {321, 241}, {5000, 700}};
    for (const auto& c : cases) {
        int32_t fit[6];
        web::FitPicture(c.w, c.h, fit);
        EXPECT_LE(fit[0] + fit[2], c.w);
        EXPECT_LE(fit[1] + fit[3], c.h);
        EXPECT_NEAR(double(fit[2]) / fit[3], 4.0 / 3.0, 0.01) << c.w << "x" << c.h;
        EXPECT_TRUE(fit[2] == c.w || fit[3] == c.h) << "fills one side";
        EXPECT_GE(fit[4], 1);
        EXPECT_LE(320 * fit[4], fit[2]);
    }
}

// The page learns the picture's size from the display the game opened, never from a number of
// its own; the whole-number enlargement follows it.
TEST_F(WebBackend, PageSizeIsTheDisplaysAsOpened) {
    // The size SetUp's 320 x 200 display gave, before reopening at 160 x 100.
    EXPECT_EQ(web::PageWidth(), 320);
    EXPECT_EQ(web::PageHeight(), 200);
    Surface* front = nullptr;
    Surface* back = nullptr;
    ASSERT_TRUE(OpenDisplay(160, 100, &front, &back));
    EXPECT_EQ(web::PageWidth(), 160);
    EXPECT_EQ(web::PageHeight(), 100);
    int32_t fit[6];
    web::FitPicture(960, 720, fit);
    EXPECT_EQ(fit[4], 6);  // 160 x 6 = 960
    CloseDisplay();
    // Closing the display clears both the size and the front pixels.
    EXPECT_EQ(web::PageWidth(), 0);
    EXPECT_EQ(web::FrontPixels(), nullptr);
}

TEST_F(WebBackend, TouchControlsAreShownOnlyOnceThePageSaysSo) {
    // Shown only through ShowTouchControls; a touch alone never turns them on.
    EXPECT_FALSE(TouchControlsShown());
    web::SetTouch(PadBit(PAD_SOUTH));  // a finger on a control says nothing of the words
    EXPECT_FALSE(TouchControlsShown());
    web::ShowTouchControls(true);
    EXPECT_TRUE(TouchControlsShown());
    web::ShowTouchControls(false);
    EXPECT_FALSE(TouchControlsShown());
    web::SetTouch(0);
}

TEST_F(WebBackend, SoundIsKeptOnlyWhileOutputIsOnAndNeverGoesStale) {
    ASSERT_TRUE(OpenSoundDevice());
    const WaveFormat format{2, 16, 11025};
    // 4 * 1000 bytes are 1000 stereo 16-bit frames; every sample is set to 1000 and the buffer
    // loops.
    SoundBuffer* b = CreateSoundBuffer(4 * 1000, format);
    ASSERT_NE(b, nullptr);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_TRUE(LockSoundBuffer(b, 0, 4 * 1000, &p1, &n1, &p2, &n2));
    auto* s = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < n1 / 2; ++i) s[i] = 1000;
    UnlockSoundBuffer(b, p1, n1, p2, n2);
    PlaySoundBuffer(b, true);

    // With output off, seven frames leave nothing to take.
    web::SetSoundOutput(false);
    for (int i = 0; i < 7; ++i) web::StepFrame(FakePass);
    EXPECT_EQ(web::TakeSound(100000), 0u) << "nothing kept before the page can play it";

    web::SetSoundOutput(true);
    const uint64_t from = web::Now();
    for (int i = 0; i < 70; ++i) web::StepFrame(FakePass);
    // Sound positions are web::Now scaled by 11025 / 70000; subtracting two floored positions
    // keeps the check exact whatever remainder each end leaves.
    const uint64_t expected = web::Now() * 11025 / 70000 - from * 11025 / 70000;
    const uint32_t n = web::TakeSound(100000);
    EXPECT_EQ(n, expected);
    EXPECT_EQ(web::SoundFrames()[0], 1000);
    // Index 2 * n - 1 is the last sample of the n-th stereo frame.
    EXPECT_EQ(web::SoundFrames()[2 * n - 1], 1000);

    // Nobody taking them for three seconds: only the newest are kept.
    for (int i = 0; i < 210; ++i) web::StepFrame(FakePass);
    const uint32_t kept = web::TakeSound(100000);
    EXPECT_LT(kept, 11025u * 2);
    EXPECT_GT(kept, 11025u);
    // Paused and resumed: what was queued is gone.
    web::StepFrame(FakePass);
    web::SetSoundOutput(false);
    web::SetSoundOutput(true);
    EXPECT_EQ(web::TakeSound(100000), 0u);
    StopSoundBuffer(b);
    ReleaseSoundBuffer(b);
    web::SetSoundOutput(false);
    CloseSoundDevice();
}

}  // namespace
