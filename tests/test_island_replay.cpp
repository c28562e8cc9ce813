// Best runs kept by the whole program and played back, with --replay's start and from the Extras
// screen: the same pages at chosen frames and the same time; an edited run or a changed island is
// refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/island.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "keep/run_record.h"
#include "keep_fixture.h"
#include "platform/headless/headless.h"
#include "run_replay.h"
#include "screens/screens.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace {

using keeptest::KeepFixture;

// The pages of one island's play scene at chosen frame calls, counted from its set-up.
struct PlayPages {
    std::set<uint32_t> chosen;
    std::map<uint32_t, std::vector<uint8_t>> pages;
    uint32_t frames = 0;          // frame calls of the play scene seen
    uint32_t lastCoinFrame = 0;   // the frame call after which every coin was taken
    bool replayed = false;        // a replay ran in those frames

    void Frame() {
        if (CurrentScene != SCENE_PLAY || !SceneRunning) return;
        ++frames;
        replayed = replayed || Replaying();
        if (lastCoinFrame == 0 && GoldTotal > 0 && GoldCollected == GoldTotal) lastCoinFrame = frames;
        if (chosen.count(frames)) pages[frames].assign(plat::headless::FrontPixels(), plat::headless::FrontPixels() + 320 * 200);
    }
};

// Taps keys one change a frame, as a player would.
struct Taps {
    std::vector<std::pair<uint8_t, bool>> pending;
    void Tap(uint8_t key) { pending.insert(pending.end(), {{key, true}, {key, true}, {key, false}, {key, false}}); }
    bool Step() {
        if (pending.empty()) return false;
        plat::headless::SetKey(pending.front().first, pending.front().second);
        pending.erase(pending.begin());
        return true;
    }
};

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class IslandReplay : public KeepFixture {
protected:
    route::Run winning;
    PlayPages recorded;
    std::set<uint32_t> chosenFrames;  // spread over the island's run, whatever its length

    void SetUp() override {
        KeepFixture::SetUp();
        if (!runreplay::RunPresent(1)) GTEST_SKIP() << "island 1 has no winning run yet";
        std::string error;
        ASSERT_TRUE(route::LoadRun(runreplay::RunPath(1), winning, error)) << error;
        const uint32_t n = static_cast<uint32_t>(winning.keys.size());
        ASSERT_GT(n, 200u);
        chosenFrames = {1, 120, n / 4, n / 2, 3 * n / 4, n - 30};
        ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
        RecordIslandOne();
    }

    // The player visits the credits (which draw on the random generator, so the island starts
    // from a state of its own), starts a game and plays island 1 by its winning run; the program
    // is closed as island 1 is left.
    void RecordIslandOne() {
        plat::headless::Reset();
        recorded.chosen = chosenFrames;
        Taps taps;
        int32_t scene = -1;
        uint32_t sceneFrames = 0;
        size_t tick = 0;
        bool feeding = false, closed = false, creditsSeen = false;
        plat::headless::SetFrameHook([&](uint32_t) {
            recorded.Frame();
            if (CurrentScene != scene) {
                scene = CurrentScene;
                sceneFrames = 0;
            }
            ++sceneFrames;
            if (feeding) {
                route::HoldKeys(tick < winning.keys.size() ? winning.keys[tick++] : 0);
                if (IslandIndex == 1 && !closed) {
                    closed = true;
                    plat::PostMessage(plat::MSG_DESTROY, 0);
                }
                return;
            }
            if (route::EnteringIsland()) {
                feeding = true;
                route::HoldKeys(winning.keys[tick++]);
                return;
            }
            if (taps.Step()) return;
            if (scene == SCENE_INTRO && sceneFrames == 80) taps.Tap(DIK_SPACE);
            if (scene == SCENE_TITLE && sceneFrames == 150) {
                if (!creditsSeen) {
                    for (int i = 0; i < 3; ++i) taps.Tap(DIK_DOWN);
                }
                taps.Tap(DIK_RETURN);
            }
            if (scene == SCENE_CREDITS) creditsSeen = true;
            if (scene == SCENE_CREDITS && sceneFrames == 150) taps.Tap(DIK_ESCAPE);
        });
        plat::headless::SetFrameLimit(20000);
        EXPECT_EQ(ZemMain(), 0);
        plat::headless::SetFrameHook(nullptr);
        ASSERT_TRUE(closed) << "island 1 was not completed";
    }

    std::string BestRunText() const { return ReadAll(data / "zemsloot" / "best-island1.run"); }
};

TEST_F(IslandReplay, TheBestRunIsKeptAndReplaysToTheSamePagesAndTime) {
    ASSERT_GT(recorded.lastCoinFrame, 0u);
    EXPECT_EQ(BestTicks[0], static_cast<int32_t>(recorded.lastCoinFrame));
    EXPECT_EQ(IslandsReached, 2);
    EXPECT_NE(ReadAll(ProgressPath()).find("best_1 = " + std::to_string(recorded.lastCoinFrame)), std::string::npos);
    IslandRun run;
    std::string problem;
    ASSERT_TRUE(ParseIslandRun(BestRunText(), run, problem)) << problem;
    EXPECT_EQ(run.island, 1);
    EXPECT_EQ(run.lives, 3);
    EXPECT_EQ(run.ticks, BestTicks[0]);
    ASSERT_EQ(recorded.pages.size(), chosenFrames.size());

    // As `zemsloot --replay` starts it: straight into the island, the end after it.
    keeptest::ResetKeep();
    KeepingOn = true;
    plat::headless::Reset();
    ASSERT_EQ(ArmReplay(BestRunText(), SCENE_QUIT), "");
    PlayPages replayed;
    replayed.chosen = chosenFrames;
    plat::headless::SetFrameHook([&](uint32_t) { replayed.Frame(); });
    plat::headless::SetFrameLimit(20000);
    EXPECT_EQ(ZemMain(), 0);
    plat::headless::SetFrameHook(nullptr);
    EXPECT_LT(plat::headless::PresentedFrames(), 20000u) << "the replay did not end the program";
    EXPECT_TRUE(replayed.replayed);
    EXPECT_EQ(replayed.frames, recorded.frames);
    EXPECT_EQ(replayed.lastCoinFrame, recorded.lastCoinFrame);
    EXPECT_EQ(LastReplay.ticks, run.ticks);
    EXPECT_FALSE(LastReplay.stopped);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ReportReplay(), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("as recorded"), std::string::npos);
    for (uint32_t f : chosenFrames) EXPECT_TRUE(replayed.pages[f] == recorded.pages[f]) << "play frame " << f;
    EXPECT_EQ(BestTicks[0], run.ticks);  // a replay is never a new best
}

TEST_F(IslandReplay, TheExtrasScreenPlaysTheBestRunAndEscapeComesBack) {
    // Title, OPTIONS, the last row (EXTRAS), ISLAND 1: its best run; Escape stops it half-way.
    keeptest::ResetKeep();
    KeepingOn = true;
    plat::headless::Reset();
    Taps taps;
    PlayPages replayed;
    replayed.chosen = {1, static_cast<uint32_t>(winning.keys.size() / 4)};
    int32_t scene = -1;
    uint32_t sceneFrames = 0;
    int extrasVisits = 0;
    plat::headless::SetFrameHook([&](uint32_t) {
        replayed.Frame();
        if (CurrentScene != scene) {
            scene = CurrentScene;
            sceneFrames = 0;
            if (scene == SCENE_EXTRAS) ++extrasVisits;
        }
        ++sceneFrames;
        if (taps.Step()) return;
        if (scene == SCENE_INTRO && sceneFrames == 80) taps.Tap(DIK_SPACE);
        if (scene == SCENE_TITLE && sceneFrames == 110) {
            if (extrasVisits > 0) {
                taps.Tap(DIK_ESCAPE);
                taps.Tap(DIK_ESCAPE);
            } else {
                taps.Tap(DIK_DOWN);
                taps.Tap(DIK_DOWN);
                taps.Tap(DIK_RETURN);
            }
        }
        if (scene == SCENE_OPTIONS && sceneFrames == 110) {
            if (extrasVisits > 0) {
                taps.Tap(DIK_ESCAPE);
            } else {
                for (int i = 0; i < 5; ++i) taps.Tap(DIK_DOWN);
                taps.Tap(DIK_RETURN);
            }
        }
        if (scene == SCENE_EXTRAS && sceneFrames == 110) {
            if (extrasVisits == 1) {
                for (int i = 0; i < EXTRAS_ISLAND_1_ROW; ++i) taps.Tap(DIK_DOWN);  // below the choices
                taps.Tap(DIK_RETURN);
            } else {
                taps.Tap(DIK_ESCAPE);
            }
        }
        if (scene == SCENE_PLAY && sceneFrames == winning.keys.size() / 4 + 100) taps.Tap(DIK_ESCAPE);
    });
    plat::headless::SetFrameLimit(20000);
    EXPECT_EQ(ZemMain(), 0);
    plat::headless::SetFrameHook(nullptr);
    EXPECT_LT(plat::headless::PresentedFrames(), 20000u) << "ended by the frame limit, not by EXIT";
    EXPECT_EQ(extrasVisits, 2);
    EXPECT_TRUE(replayed.replayed);
    EXPECT_TRUE(LastReplay.stopped);
    EXPECT_LT(replayed.frames, recorded.frames);
    for (uint32_t f : replayed.chosen) EXPECT_TRUE(replayed.pages[f] == recorded.pages[f]) << "play frame " << f;
    EXPECT_EQ(InvertCtrlAlt, 0);
}

TEST_F(IslandReplay, AnEditedRunOrAChangedIslandIsRefused) {
    const std::string text = BestRunText();
    ASSERT_EQ(ArmReplay(text, SCENE_QUIT), "");
    for (size_t i = 0; i < text.size(); ++i) {
        std::string edited = text;
        edited[i] = static_cast<char>(edited[i] == '1' ? '2' : edited[i] + 1);
        const std::string problem = ArmReplay(edited, SCENE_QUIT);
        ASSERT_FALSE(problem.empty()) << "byte " << i << " edited, still played";
    }
    std::string later = text;
    later.replace(0, std::string("zemsloot run 1").size(), "zemsloot run 2");
    EXPECT_NE(ArmReplay(later, SCENE_QUIT).find("version 2"), std::string::npos);
    EXPECT_NE(ArmReplay("island 1\nkeys\n1 R\nend\n", SCENE_QUIT).find("not a run file"), std::string::npos);

    // The same run against island 1 with one cell changed.
    const std::filesystem::path other = root / "other-data";
    std::filesystem::create_directories(other);
    std::string level = ReadAll(std::filesystem::path(ZEM_DATA_DIR) / LevelFileName(0));
    ASSERT_FALSE(level.empty());
    level[4000] = static_cast<char>(level[4000] ^ 1);
    std::ofstream(other / LevelFileName(0), std::ios::binary) << level;
    ASSERT_EQ(chdir(other.c_str()), 0);
    const std::string problem = ArmReplay(text, SCENE_QUIT);
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    EXPECT_NE(problem.find("has changed"), std::string::npos) << problem;
}

}  // namespace

namespace {

// START GAME with island 3 chosen on the Extras screen: a new game there, with three lives, and
// the island counts as reached; with nothing chosen it is island 1 as ever.
TEST(StartIsland, StartGameBeginsOnTheChosenIslandWithThreeLives) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    for (const int32_t chosen : {3, 1}) {
        keeptest::ResetKeep();
        IslandsReached = 4;
        StartIslandChoice = chosen;
        LivesLeft = 7;
        plat::headless::Reset();
        Taps taps;
        int32_t scene = -1, island = -1, lives = -1;
        uint32_t sceneFrames = 0;
        plat::headless::SetFrameHook([&](uint32_t) {
            if (CurrentScene != scene) {
                scene = CurrentScene;
                sceneFrames = 0;
            }
            ++sceneFrames;
            if (scene == SCENE_PLAY && island < 0) {
                island = IslandIndex;
                lives = LivesLeft;
                plat::PostMessage(plat::MSG_DESTROY, 0);
            }
            if (taps.Step()) return;
            if (scene == SCENE_INTRO && sceneFrames == 80) taps.Tap(DIK_SPACE);
            if (scene == SCENE_TITLE && sceneFrames == 110) taps.Tap(DIK_RETURN);
        });
        plat::headless::SetFrameLimit(3000);
        EXPECT_EQ(ZemMain(), 0);
        plat::headless::SetFrameHook(nullptr);
        EXPECT_EQ(island, chosen - 1) << "chosen " << chosen;
        EXPECT_EQ(lives, 3);
    }
    keeptest::ResetKeep();
}

// Whatever the progress file says, the kept run's own time decides: a slower run never
// replaces a faster one, a faster one always replaces a slower one.
TEST_F(IslandReplay, TheKeptRunsOwnTimeDecidesWhichRunIsKept) {
    IslandRun played;
    std::string problem;
    ASSERT_TRUE(ParseIslandRun(BestRunText(), played, problem)) << problem;
    struct Case {
        const char* what;
        int32_t keptTicks;     // the kept run's time, around the time island 1 is played in
        int32_t progressBest;  // what the progress file says (0: nothing, as after a damaged line)
        bool replaced;
    };
    const int32_t t = played.ticks;
    const Case cases[] = {
        {"a faster kept run, progress lost", t - 100, 0, false},
        {"a faster kept run, progress slower still", t - 100, t + 500, false},
        {"an equal kept run", t, 0, false},
        {"a slower kept run, progress faster", t + 100, t - 500, true},
        {"a slower kept run", t + 100, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IslandRun kept = played;
        kept.ticks = c.keptTicks;
        const std::string keptText = FormatIslandRun(kept);
        std::ofstream(data / "zemsloot" / "best-island1.run", std::ios::binary) << keptText;
        // Only island 1 reached, as the recording found it; a best time lost to a damaged line.
        const std::string best1 = c.progressBest == 0 ? "lost" : std::to_string(c.progressBest);
        std::ofstream(ProgressPath(), std::ios::binary) << "version = 1\nreached = 1\nbest_1 = " + best1 + "\n";
        keeptest::ResetKeep();
        KeepingOn = true;
        ::testing::internal::CaptureStderr();  // the damaged line, told
        RecordIslandOne();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(BestRunText() == keptText, !c.replaced);
        ASSERT_TRUE(ParseIslandRun(BestRunText(), kept, problem)) << problem;
        EXPECT_EQ(kept.ticks, c.replaced ? t : c.keptTicks);
        const int32_t best = c.progressBest == 0 ? std::min(t, c.keptTicks) : std::min({t, c.keptTicks, c.progressBest});
        EXPECT_EQ(BestTicks[0], best);
        EXPECT_NE(ReadAll(ProgressPath()).find("best_1 = " + std::to_string(best) + "\n"), std::string::npos);
    }
}

}  // namespace
