// A whole recorded run through the game: title, START GAME, a short visit to a small island of
// the test's own (run, coin, jump, shot, ladder, pause, quit prompt answered N and then Y) and
// back to the title, its screens compared with stored reference images.
//
// Set ZEM_UPDATE_REFERENCE=1 to rewrite the references after an intended change of any screen;
// every run also leaves PNG copies of the checkpoints in the build folder for looking at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/enemies.h"
#include "game/hero.h"
#include "game/options.h"
#include "game/particles.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "key_script.h"
#include "play_fixture.h"
#include "reference_images.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace {

// The island: a floor with a coin, a step to jump, a snail coming from the right, a ladder up to
// a ledge, and a second coin out of reach so that the island is not completed.
std::vector<uint16_t> RecordedIsland() {
    return playtest::IslandFromText(10, 14, {
        "#...............................#",
        "#...........................o...#",
        "#...............H=====..........#",
        "#...............H...............#",
        "#...............H...............#",
        "#...............H...............#",
        "#@...o.....#....H.............s.#",
        "#################################",
    });
}

// A data folder of its own: the built pictures and sounds, the test's island as lvl1.dat and the
// built islands after it (the program checks all five before it opens its window).
class GameFolder {
public:
    GameFolder() {
        std::error_code ec;
        previous_ = std::filesystem::current_path(ec);  // empty when an earlier test removed it
        char pattern[] = "/tmp/zem_recorded_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        path_ = pattern;
        for (const char* sub : {"gfx", "sfx", "mods"})
            std::filesystem::create_directory_symlink(std::string(ZEM_DATA_DIR) + "/" + sub, path_ + "/" + sub);
        playtest::WriteLevelFile(path_ + "/lvl1.dat", RecordedIsland());
        for (int i = 2; i <= 5; ++i) {
            const std::string name = "/lvl" + std::to_string(i) + ".dat";
            std::filesystem::create_symlink(std::string(ZEM_DATA_DIR) + name, path_ + name);
        }
    }
    ~GameFolder() {
        std::error_code ec;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::string path_;
};

// What the game held at a checkpoint, beside its picture.
struct Facts {
    int32_t scene, playState, goldCollected, goldTotal, shotsLeft, livesLeft;
    bool heroActive, climbing;
    float heroX, heroY;
    int liveEnemies, liveShots, liveParticles;
};

Facts TakeFacts() {
    Facts f{CurrentScene, PlayState, GoldCollected, GoldTotal, ShotsLeft, LivesLeft,
            Heroes[0].active != 0, (Heroes[0].controls & HERO_CLIMBING) != 0, Heroes[0].x, Heroes[0].y,
            0, 0, 0};
    for (const Enemy& e : Enemies) f.liveEnemies += e.hitPoints != 0;
    for (const Shot& s : Shots) f.liveShots += s.life != 0;
    for (const Particle& p : Particles) f.liveParticles += p.life != 0;
    return f;
}

TEST(RecordedRun, GameScreensMatchTheirReferences) {
    GameFolder folder;
    ASSERT_FALSE(folder.path().empty());
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    plat::headless::Reset();
    for (int i = 0; i < OPTION_COUNT; ++i) OptionTable[i].value = OptionDefaults[i].value;

    // Frames are presented frames; the island's first playing tick is frame kIsland + 1 and
    // tick t of the island is presented as frame kIsland + t.
    constexpr uint32_t kIsland = 433;
    const uint32_t t = kIsland;
    KeyScript()
        .Tap(80, DIK_SPACE)                 // intro
        .Tap(330, DIK_RETURN)               // title: START GAME
        .Hold(t + 110, t + 200, DIK_RIGHT)  // run over the coin
        .Tap(t + 150, DIK_LCONTROL)         // jump the step
        .Tap(t + 196, DIK_LMENU)            // fire at the snail
        .Hold(t + 195, t + 290, DIK_UP)     // grab the ladder on the way and climb to its top
        .Hold(t + 290, t + 310, DIK_RIGHT)  // step onto the ledge
        .Tap(t + 320, DIK_P)
        .Tap(t + 345, DIK_P)
        .Tap(t + 370, DIK_ESCAPE)
        .Tap(t + 395, DIK_N)
        .Tap(t + 420, DIK_ESCAPE)
        .Tap(t + 435, DIK_Y)
        .Play();

    const std::map<uint32_t, std::string> checkpoints = {
        {325, "title"},        {t + 105, "island"}, {t + 170, "jump"},   {t + 199, "shot"},
        {t + 206, "burst"},    {t + 245, "climb"},  {t + 332, "paused"}, {t + 382, "quit"},
        {t + 407, "resumed"}, {t + 605, "back-to-title"}};
    std::map<std::string, refimg::Screen> screens;
    std::map<std::string, Facts> facts;
    plat::headless::SetFrameHook([&](uint32_t frame) {
        auto it = checkpoints.find(frame);
        if (it == checkpoints.end()) return;
        screens[it->second] = refimg::TakeScreen();
        facts[it->second] = TakeFacts();
    });
    plat::headless::SetFrameLimit(t + 610);
    EXPECT_EQ(ZemMain(), 0);
    plat::headless::SetFrameHook(nullptr);
    ASSERT_EQ(facts.size(), checkpoints.size());

    // The run did what each checkpoint is named after.
    EXPECT_EQ(facts["title"].scene, SCENE_TITLE);
    const Facts& island = facts["island"];
    EXPECT_EQ(island.scene, SCENE_PLAY);
    EXPECT_TRUE(island.heroActive);
    EXPECT_EQ(island.goldTotal, 2);
    EXPECT_EQ(island.goldCollected, 0);
    EXPECT_EQ(island.liveEnemies, 1);
    EXPECT_EQ(facts["jump"].goldCollected, 1);
    EXPECT_LT(facts["jump"].heroY, 336.0f - 48.0f) << "in the air above the step";
    EXPECT_EQ(facts["shot"].shotsLeft, 19);
    EXPECT_EQ(facts["shot"].liveShots, 1);
    EXPECT_EQ(facts["shot"].liveEnemies, 1);
    EXPECT_EQ(facts["burst"].liveShots, 0);
    EXPECT_EQ(facts["burst"].liveEnemies, 0);
    EXPECT_GT(facts["burst"].liveParticles, 20);
    EXPECT_TRUE(facts["climb"].climbing);
    EXPECT_LT(facts["climb"].heroY, 336.0f - 16.0f);
    const Facts& paused = facts["paused"];
    EXPECT_EQ(paused.playState, PLAY_PAUSED);
    EXPECT_FALSE(paused.climbing) << "stepped off the ladder";
    EXPECT_GE(paused.heroX, 432.0f) << "onto the ledge";
    EXPECT_LT(paused.heroY, 266.0f);
    EXPECT_EQ(facts["quit"].playState, PLAY_QUIT_PROMPT);
    EXPECT_EQ(facts["resumed"].playState, PLAY_RUNNING);
    EXPECT_EQ(facts["resumed"].scene, SCENE_PLAY);
    EXPECT_EQ(facts["back-to-title"].scene, SCENE_TITLE);
    EXPECT_EQ(facts["back-to-title"].livesLeft, 3) << "no life lost on the way";

    refimg::CheckAgainstReferences("game-", screens, std::string(ZEM_DATA_DIR) + "/..");
}

}  // namespace
