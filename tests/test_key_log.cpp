// The headless key log: every change of a key, however it was made, replayed as a key script
// plays the same game (the browser tests rely on it to replay the scripted players).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "reference_images.h"
#include "reference_shots.h"
#include "shell/app.h"

namespace {

uint64_t PictureHash() { return refimg::ScreenHash(refimg::TakeScreen()); }

bool Logged(const std::vector<plat::headless::KeyEvent>& log, uint32_t frame, uint8_t key, bool down) {
    for (const plat::headless::KeyEvent& e : log)
        if (e.frame == frame && e.key == key && e.down == down) return true;
    return false;
}

TEST(KeyLog, KeepsChangesOnlyStampedWithThePresentedFrames) {
    plat::headless::Reset();
    std::vector<plat::headless::KeyEvent> log;
    plat::headless::SetKeyLog(&log);
    plat::headless::SetKey(DIK_DOWN, true);
    plat::headless::SetKey(DIK_DOWN, true);  // already down: no change
    plat::headless::SetKey(DIK_UP, false);   // already up: no change
    plat::headless::SetKeyScript({{0, DIK_SPACE, true}, {3, DIK_SPACE, false}});
    plat::headless::SetKeyLog(nullptr);
    plat::headless::SetKey(DIK_DOWN, false);  // after the log stopped
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(Logged(log, 0, DIK_DOWN, true));
    EXPECT_TRUE(Logged(log, 0, DIK_SPACE, true));
}

// The title menu driven from the frame hook, with a tap pressed and released within one frame,
// then the same game from the log alone.
TEST(KeyLog, ReplayedAsAScriptPlaysTheSameFrames) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    // With a log to fill, the hook plays; without, the script alone.
    auto play = [](const std::vector<plat::headless::KeyEvent>& script, std::vector<plat::headless::KeyEvent>* log) {
        const bool hooked = log != nullptr;
        plat::headless::Reset();
        refshots::ResetOptions();
        plat::headless::SetKeyLog(log);
        plat::headless::SetKeyScript(script);
        plat::headless::SetFrameLimit(500);
        std::vector<uint64_t> frames;
        plat::headless::SetFrameHook([&](uint32_t frame) {
            if (hooked && frame == 200) {
                plat::headless::SetKey(DIK_DOWN, true);
                plat::headless::SetKey(DIK_DOWN, false);
            }
            if (hooked && (frame == 230 || frame == 232)) plat::headless::SetKey(DIK_RETURN, frame == 230);  // HOW TO PLAY
            if (hooked && (frame == 380 || frame == 420)) plat::headless::SetKey(DIK_DOWN, frame == 380);  // scrolls
            frames.push_back(PictureHash());
        });
        EXPECT_EQ(ZemMain(), 0);
        plat::headless::SetFrameHook(nullptr);
        plat::headless::SetKeyLog(nullptr);
        return frames;
    };
    std::vector<plat::headless::KeyEvent> log;
    const std::vector<uint64_t> hooked = play({{40, DIK_SPACE, true}, {42, DIK_SPACE, false}}, &log);
    EXPECT_TRUE(Logged(log, 40, DIK_SPACE, true));
    EXPECT_TRUE(Logged(log, 200, DIK_DOWN, true));
    EXPECT_TRUE(Logged(log, 200, DIK_DOWN, false));
    const std::vector<uint64_t> replayed = play(log, nullptr);
    ASSERT_EQ(replayed.size(), hooked.size());
    for (size_t i = 0; i < hooked.size(); ++i) ASSERT_EQ(replayed[i], hooked[i]) << "frame " << i + 1;
    EXPECT_NE(hooked[450], hooked[150]);  // the keys led somewhere
}

}  // namespace
