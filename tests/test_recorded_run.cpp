// A whole recorded run through the front end, its screens compared with stored reference images.
//
// Set ZEM_UPDATE_REFERENCE=1 to rewrite the references after an intended change of any screen;
// every run also leaves PNG copies of the checkpoints in the build folder for looking at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "keep/keep.h"
#include "platform/headless/headless.h"
#include "reference_images.h"
#include "reference_shots.h"
#include "screens/screens.h"
#include "shell/app.h"

namespace {

using namespace refshots;
using refimg::Screen;
using refimg::TakeScreen;

// Each checkpoint's screen against its reference (rewritten instead when ZEM_UPDATE_REFERENCE is
// set), with a PNG copy in the build folder to look at.
void CheckShots(const std::map<uint32_t, std::string>& checkpoints, const std::map<std::string, Screen>& shots) {
    for (const auto& [frame, name] : checkpoints) EXPECT_TRUE(shots.count(name)) << name << " at frame " << frame;
    refimg::CheckAgainstReferences("", shots, std::string(ZEM_DATA_DIR) + "/..", "run-");
}

TEST(RecordedRun, FrontEndScreensMatchTheirReferences) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    plat::headless::Reset();
    ResetOptions();

    std::vector<plat::headless::KeyEvent> script;
    auto tap = [&](uint32_t frame, uint8_t key) {
        script.push_back({frame, key, true});
        script.push_back({frame + 2, key, false});
    };
    tap(80, 57);  // intro: Space
    tap(330, 208);  // title: Down, Down, Return: OPTIONS
    tap(334, 208);
    tap(340, 28);
    tap(560, 203);  // SFX VOL 100 -> 90
    tap(566, 203);
    tap(572, 208);  // down to BRIGHTNESS
    tap(576, 208);
    tap(580, 203);  // 100 -> 90
    tap(630, 1);    // back to the title
    tap(850, 208);  // HOW TO PLAY
    tap(856, 28);
    script.push_back({1000, 208, true});  // scroll the page 100 pixels
    script.push_back({1100, 208, false});
    tap(1130, 1);
    for (uint32_t f : {1300u, 1304u, 1308u}) tap(f, 208);  // CREDITS
    tap(1314, 28);
    tap(1660, 1);
    tap(1900, 1);  // EXIT highlighted
    tap(1910, 1);  // and chosen
    plat::headless::SetKeyScript(script);

    const std::map<uint32_t, std::string> checkpoints = {
        {60, "intro"}, {320, "title"}, {620, "options"}, {1120, "howto"}, {1650, "credits"}, {1905, "title-exit"}};
    std::map<std::string, Screen> shots;
    plat::headless::SetFrameHook([&](uint32_t frame) {
        auto it = checkpoints.find(frame);
        if (it != checkpoints.end()) shots[it->second] = TakeScreen();
    });
    plat::headless::SetFrameLimit(3000);
    EXPECT_EQ(ZemMain(), 0);
    EXPECT_LT(plat::headless::PresentedFrames(), 2200u);  // ended by EXIT, not by the limit
    plat::headless::SetFrameHook(nullptr);

    CheckShots(checkpoints, shots);
}

// The Extras screen, reached from the options' last row by the keyboard, then left and reached
// again by a pad: the start island moved and an island's best time shown.
TEST(RecordedRun, ExtrasScreenByKeysAndPadMatchesItsReferences) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    plat::headless::Reset();
    ResetOptions();
    KeepingOn = false;  // progress as kept by earlier play, in memory only
    IslandsReached = 3;
    StartIslandChoice = 1;
    const int32_t best[5] = {3175, 4410, 0, 0, 0};
    for (int i = 0; i < 5; ++i) BestTicks[i] = best[i];
    ExtrasRow = 0;

    std::vector<plat::headless::KeyEvent> script;
    auto tap = [&](uint32_t frame, uint8_t key) {
        script.push_back({frame, key, true});
        script.push_back({frame + 2, key, false});
    };
    tap(80, 57);  // intro: Space
    tap(330, 208);  // title: Down, Down, Return: OPTIONS
    tap(334, 208);
    tap(340, 28);
    for (uint32_t f = 560; f <= 576; f += 4) tap(f, 208);  // down to EXTRAS
    tap(610, 28);
    tap(830, 205);  // START AT ISLAND 1 -> 2
    tap(836, 208);  // ISLAND 1
    tap(1600, 1);   // options: back to the title
    tap(1800, 1);   // EXIT highlighted
    tap(1810, 1);   // and chosen
    plat::headless::SetKeyScript(script);

    // The pad: Back leaves the Extras screen, the d-pad and south come back to it, Back again.
    std::map<uint32_t, uint16_t> pad = {{900, plat::PadBit(plat::PAD_BACK)}, {1150, plat::PadBit(plat::PAD_SOUTH)},
                                        {1420, plat::PadBit(plat::PAD_BACK)}};
    for (uint32_t f = 1100; f <= 1132; f += 8) pad[f] = plat::PadBit(plat::PAD_DOWN);
    const std::map<uint32_t, std::string> checkpoints = {
        {600, "options-extras"}, {880, "extras"}, {1400, "extras-pad"}};
    std::map<std::string, Screen> shots;
    plat::headless::SetFrameHook([&](uint32_t frame) {
        if (auto it = pad.find(frame); it != pad.end()) plat::headless::SetPad(0, plat::PadState{it->second, 0, 0});
        if (pad.count(frame - 3)) plat::headless::SetPad(0, plat::PadState{});
        auto it = checkpoints.find(frame);
        if (it != checkpoints.end()) shots[it->second] = TakeScreen();
    });
    plat::headless::SetFrameLimit(3000);
    EXPECT_EQ(ZemMain(), 0);
    EXPECT_LT(plat::headless::PresentedFrames(), 2100u);  // ended by EXIT, not by the limit
    plat::headless::SetFrameHook(nullptr);
    plat::headless::UnplugPad(0);
    EXPECT_EQ(StartIslandChoice, 2);
    EXPECT_EQ(StartIslandIndex(), 1);
    IslandsReached = 1;
    StartIslandChoice = 1;
    for (int32_t& b : BestTicks) b = 0;

    CheckShots(checkpoints, shots);
}

}  // namespace
