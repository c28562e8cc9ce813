// The entry function in parts: a host that owns the frame loop and calls one pass at a time sees
// exactly the program the entry function runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "key_script.h"
#include "platform/headless/headless.h"
#include "reference_images.h"
#include "reference_shots.h"
#include "shell/app.h"

namespace {

struct Played {
    std::vector<uint64_t> frames;  // a hash of every presented picture with its colours
    int status = -1;
};

uint64_t PictureHash() { return refimg::ScreenHash(refimg::TakeScreen()); }

Played Play(bool inParts) {
    plat::headless::Reset();
    refshots::ResetOptions();
    // Intro: Space; title: Escape to EXIT, Escape again.
    KeyScript().Tap(80, DIK_SPACE).Tap(330, DIK_ESCAPE).Tap(340, DIK_ESCAPE).Play();
    plat::headless::SetFrameLimit(2000);
    Played run;
    plat::headless::SetFrameHook([&run](uint32_t) { run.frames.push_back(PictureHash()); });
    if (!inParts) {
        run.status = ZemMain();
    } else if (ZemStart(plat::WindowOptions{}, run.status)) {
        while (ZemPass(run.status)) {
        }
        ZemFinish();
    }
    plat::headless::SetFrameHook(nullptr);
    return run;
}

TEST(EntryInParts, PassesRunTheSameProgramAsTheEntryFunction) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    const Played whole = Play(false);
    const Played parts = Play(true);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(parts.status, 0);
    ASSERT_GT(whole.frames.size(), 300u);
    EXPECT_LT(whole.frames.size(), 1000u);  // ended by EXIT, not by the frame limit
    EXPECT_EQ(parts.frames, whole.frames);
}

TEST(EntryInParts, StartWithoutDataSaysSoAndOpensNothing) {
    char folder[] = "/tmp/zem_nodata_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    plat::headless::Reset();
    int status = 0;
    EXPECT_FALSE(ZemStart(plat::WindowOptions{}, status));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(plat::headless::PresentedFrames(), 0u);
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    rmdir(folder);
}

}  // namespace
