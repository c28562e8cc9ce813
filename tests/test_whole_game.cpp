// The whole game from its first frame: the intro, the title, START GAME, the five islands played
// by their run files, the ending and back to the title, with a few screens compared with stored
// references (tests/reference/whole-*.bmp).
//
// Set ZEM_UPDATE_REFERENCE=1 to rewrite the references after an intended change of the islands or
// their runs; every run also leaves PNG copies of the checkpoints in the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/island.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "reference_images.h"
#include "reference_shots.h"
#include "run_replay.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace {

using namespace refshots;
using refimg::Screen;
using refimg::TakeScreen;
using namespace runreplay;

constexpr int32_t kFirstViewTick = 110;  // the island's first picture after its fade-in
constexpr int kHudIsland = 3;

// The scripted player: taps keys in the front-end screens and feeds each island its run from the
// island's first playing tick. Called after every presented frame, for the frame to come.
struct Player {
    std::vector<route::Run> runs;
    std::map<std::string, Screen> shots;
    int feeding = -1;         // island index whose run is being fed
    size_t tick = 0;          // its next tick
    int islandsPlayed = 0;
    bool livesKept = true;
    int32_t lives = 3;  // as START GAME gives them; extra lives may be picked up
    bool endingSeen = false, backAtTitle = false;
    int32_t scene = -1;
    uint32_t sceneFrames = 0;  // frames presented in the present scene
    std::vector<std::pair<uint8_t, bool>> pending;  // key changes for coming frames, one a frame

    void Tap(uint8_t key) { pending.insert(pending.end(), {{key, true}, {key, true}, {key, false}}); }

    void Frame() {
        if (CurrentScene != scene) {
            scene = CurrentScene;
            sceneFrames = 0;
        }
        ++sceneFrames;
        if (feeding >= 0) {
            const route::Run& run = runs[static_cast<size_t>(feeding)];
            const int32_t shown = static_cast<int32_t>(tick) - 1;
            if (shown == kFirstViewTick) shots["whole-island" + std::to_string(feeding + 1)] = TakeScreen();
            if (feeding + 1 == kHudIsland && shown == static_cast<int32_t>(run.keys.size() / 2))
                shots["whole-hud"] = TakeScreen();
            if (LivesLeft < lives) livesKept = false;
            lives = LivesLeft;
            if (tick < run.keys.size()) {
                route::HoldKeys(run.keys[tick++]);
                return;
            }
            route::HoldKeys(0);
            feeding = -1;
            ++islandsPlayed;
        }
        if (route::EnteringIsland() && IslandIndex < static_cast<int32_t>(runs.size())) {
            feeding = IslandIndex;
            tick = 0;
            route::HoldKeys(runs[static_cast<size_t>(feeding)].keys[tick++]);
            return;
        }
        if (!pending.empty()) {
            plat::headless::SetKey(pending.front().first, pending.front().second);
            pending.erase(pending.begin());
            return;
        }
        if (scene == SCENE_INTRO && sceneFrames == 80) Tap(DIK_SPACE);
        if (scene == SCENE_TITLE && sceneFrames == 150) {
            if (endingSeen) {
                backAtTitle = true;
                Tap(DIK_ESCAPE);  // EXIT highlighted, then chosen
                Tap(DIK_ESCAPE);
            } else {
                Tap(DIK_RETURN);  // START GAME
            }
        }
        if (scene == SCENE_ENDING) {
            endingSeen = true;
            if (sceneFrames == 150) shots["whole-ending"] = TakeScreen();
            if (sceneFrames == 200) plat::headless::SetKey(DIK_RETURN, true);  // scroll to the end
            if (sceneFrames == 700) plat::headless::SetKey(DIK_RETURN, false);
            if (sceneFrames == 710) Tap(DIK_RETURN);
        }
    }
};

TEST(WholeGame, FiveIslandsByTheirRunsFromTheFirstFrameToTheEnding) {
    Player player;
    for (int i = 1; i <= ISLAND_COUNT; ++i)
        if (!RunPresent(i)) GTEST_SKIP() << "island " << i << " has no winning run yet";
    for (int i = 1; i <= ISLAND_COUNT; ++i) {
        route::Run run;
        std::string error;
        ASSERT_TRUE(route::LoadRun(RunPath(i), run, error)) << error;
        ASSERT_FALSE(run.keys.empty());
        player.runs.push_back(run);
    }
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    plat::headless::Reset();
    ResetOptions();
    plat::headless::SetFrameHook([&](uint32_t) { player.Frame(); });
    plat::headless::SetFrameLimit(100000);
    EXPECT_EQ(ZemMain(), 0);
    plat::headless::SetFrameHook(nullptr);
    EXPECT_LT(plat::headless::PresentedFrames(), 100000u) << "ended by the frame limit, not by EXIT";
    EXPECT_EQ(player.islandsPlayed, ISLAND_COUNT);
    EXPECT_TRUE(player.livesKept);
    EXPECT_TRUE(player.endingSeen);
    EXPECT_TRUE(player.backAtTitle);

    std::vector<std::string> names = {"whole-hud", "whole-ending"};
    for (int i = 1; i <= ISLAND_COUNT; ++i) names.push_back("whole-island" + std::to_string(i));
    for (const std::string& name : names) EXPECT_TRUE(player.shots.count(name)) << name << " was not reached";
    refimg::CheckAgainstReferences("", player.shots, std::string(ZEM_DATA_DIR) + "/..", "run-");
}

}  // namespace
