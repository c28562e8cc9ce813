// Key state polling, taps shorter than a frame and the ButtonHistory press detection.
#include <gtest/gtest.h>

#include <vector>

#include "input/keyboard.h"
#include "platform/headless/headless.h"

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::Reset();
        InitInput();
        InitKeyboard();
    }
    void TearDown() override { ShutdownInput(); }
};

TEST_F(KeyboardTest, PollReadsHeldKeysByScanCode) {
    plat::headless::SetKey(DIK_RCONTROL, true);
    PollKeyboard();
    EXPECT_NE(KeyState[DIK_RCONTROL], 0);
    EXPECT_EQ(KeyState[DIK_LCONTROL], 0);
    plat::headless::SetKey(DIK_RCONTROL, false);
    PollKeyboard();
    EXPECT_EQ(KeyState[DIK_RCONTROL], 0);
}

TEST_F(KeyboardTest, KeyPressedSinceTheLastReadReadsHeldOnce) {
    // What happens to Space between two reads, and whether the read after shows it held.
    const struct {
        std::vector<bool> changes;
        bool held;
    } reads[] = {
        {{true, false}, true},         // a tap between two frames
        {{}, false},                   // and gone at the next
        {{true}, true},
        {{false}, false},              // held before, let go: no press since
        {{true, false, true}, true},
        {{false, true, false}, true},  // let go, tapped again
        {{}, false},
    };
    for (size_t i = 0; i < sizeof reads / sizeof reads[0]; ++i) {
        for (bool down : reads[i].changes) plat::headless::SetKey(DIK_SPACE, down);
        PollKeyboard();
        EXPECT_EQ(KeyState[DIK_SPACE] != 0, reads[i].held) << "read " << i;
        EXPECT_EQ(KeyState[DIK_RETURN], 0);
    }
}

TEST_F(KeyboardTest, WithoutKeyboardEveryKeyReadsUp) {
    ShutdownInput();
    plat::headless::SetKey(DIK_SPACE, true);
    PollKeyboard();
    EXPECT_EQ(KeyState[DIK_SPACE], 0);
}

TEST_F(KeyboardTest, KeyHeldOnEntryIsAPressOnlyAfterRelease) {
    uint32_t word = 0;
    const int kSelect = 3;
    ButtonHistory::MarkHeld(word, kSelect);
    // Frame by frame: is Space held, and is it a press?
    const struct {
        bool held;
        bool pressed;
    } frames[] = {{true, false}, {true, false}, {false, false}, {true, true}, {true, false}, {false, false}, {true, true}};
    for (const auto& f : frames) {
        plat::headless::SetKey(DIK_SPACE, f.held);
        PollKeyboard();
        ButtonHistory::Step(word, kSelect, {DIK_SPACE, DIK_RETURN});
        EXPECT_EQ(ButtonHistory::Pressed(word, kSelect), f.pressed);
        EXPECT_EQ(ButtonHistory::Held(word, kSelect), f.held);
    }
}

TEST_F(KeyboardTest, ButtonsInOneWordKeepTheirOwnBits) {
    uint32_t word = 1;  // bit 0 is some scene flag
    ButtonHistory::MarkHeld(word, 1);
    plat::headless::SetKey(DIK_UP, false);
    plat::headless::SetKey(DIK_DOWN, true);
    PollKeyboard();
    ButtonHistory::Step(word, 1, {DIK_UP});
    ButtonHistory::Step(word, 3, {DIK_DOWN});
    EXPECT_EQ(word & 1u, 1u);
    EXPECT_FALSE(ButtonHistory::Pressed(word, 1));
    EXPECT_TRUE(ButtonHistory::Pressed(word, 3));
}

}  // namespace
