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
#include "key_script.h"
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

    KeyScript script;
    script.Tap(80, DIK_SPACE)  // intro
        .Tap(330, DIK_DOWN)    // title: Down, Down, Return: OPTIONS
        .Tap(334, DIK_DOWN)
        .Tap(340, DIK_RETURN)
        .Tap(560, DIK_LEFT)  // SFX VOL 100 -> 90
        .Tap(566, DIK_LEFT)
        .Tap(572, DIK_DOWN)  // down to BRIGHTNESS
        .Tap(576, DIK_DOWN)
        .Tap(580, DIK_LEFT)     // 100 -> 90
        .Tap(630, DIK_ESCAPE)   // back to the title
        .Tap(850, DIK_DOWN)     // HOW TO PLAY
        .Tap(856, DIK_RETURN)
        .Hold(1000, 1100, DIK_DOWN)  // scroll the page 100 pixels
        .Tap(1130, DIK_ESCAPE);
    for (uint32_t f : {1300u, 1304u, 1308u}) script.Tap(f, DIK_DOWN);  // CREDITS
    script.Tap(1314, DIK_RETURN)
        .Tap(1660, DIK_ESCAPE)
        .Tap(1900, DIK_ESCAPE)  // EXIT highlighted
        .Tap(1910, DIK_ESCAPE)  // and chosen
        .Play();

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

    KeyScript script;
    script.Tap(80, DIK_SPACE)  // intro
        .Tap(330, DIK_DOWN)    // title: Down, Down, Return: OPTIONS
        .Tap(334, DIK_DOWN)
        .Tap(340, DIK_RETURN);
    for (uint32_t f = 560; f <= 576; f += 4) script.Tap(f, DIK_DOWN);  // down to EXTRAS
    script.Tap(610, DIK_RETURN);
    // Past the choices to START AT ISLAND.
    for (uint32_t f = 830; f < 830 + 4 * EXTRAS_START_ISLAND_ROW; f += 4) script.Tap(f, DIK_DOWN);
    script.Tap(860, DIK_RIGHT)  // START AT ISLAND 1 -> 2
        .Tap(866, DIK_DOWN)     // ISLAND 1
        .Tap(1600, DIK_ESCAPE)  // options: back to the title
        .Tap(1800, DIK_ESCAPE)  // EXIT highlighted
        .Tap(1810, DIK_ESCAPE)  // and chosen
        .Play();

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
