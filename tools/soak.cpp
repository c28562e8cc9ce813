// Soak run: many hours of virtual play through the whole program on the headless backend, with
// random keys, printing the process's memory every virtual hour and, at the end, per island.
//
//   soak [--hours H] [--seed N] [--data DIR] [--runs DIR]
//
// The menus are steered so that play goes on: the title always takes START GAME (never EXIT),
// the intro and the ending are skipped, the pause and the quit prompt are left again (the prompt
// now and then with Y, back to the title). The islands are DIR/lvl1.dat to lvl5.dat when all
// five are there, otherwise a set of generated test islands in a folder of the run's own.
// Random keys hardly ever take every coin, so with the real islands and their winning runs
// (island1.route to island5.route in the runs folder) one game in three plays them: on each island
// either a random try (while a spare life allows) or the island's run, which wins it; so play
// reaches every island and the ending.
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <vector>

#include "game/island.h"
#include "game/play.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "input/run_keys.h"
#include "platform/headless/headless.h"
#include "runfile.h"
#include "sim.h"
#include "screens/screens.h"
#include "shell/app.h"
#include "shell/scenes.h"
#include "test_islands.h"

namespace {

constexpr uint32_t kFramesPerHour = 70 * 3600;

long RssKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

long HeapKilobytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

bool HasIslands(const std::string& dir) {
    for (int i = 1; i <= 5; ++i)
        if (!std::filesystem::exists(dir + "/lvl" + std::to_string(i) + ".dat")) return false;
    return true;
}

// A folder with the built pictures, sounds and tunes and five generated islands.
std::string MakeGeneratedFolder(const std::string& data) {
    char pattern[] = "/tmp/zem_soak_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return "";
    const std::string folder = pattern;
    std::error_code ec;
    for (const char* sub : {"gfx", "sfx", "mods"})
        std::filesystem::create_directory_symlink(std::filesystem::absolute(data + "/" + sub), folder + "/" + sub, ec);
    testislands::Layout layouts[5];
    layouts[1].coins = 4;
    layouts[1].enemies = 8;
    layouts[2].coins = 2;
    layouts[2].blocks = 4;
    layouts[3].coins = 2;  // far apart and hardly any enemy: this island often ends by time-out
    layouts[3].coinStep = 60;
    layouts[3].enemies = 1;
    layouts[4].coins = 5;
    layouts[4].enemies = 12;
    for (int i = 0; i < 5; ++i) {
        const std::string path = folder + "/lvl" + std::to_string(i + 1) + ".dat";
        if (!testislands::WriteLevelFile(path, testislands::MakeIsland(uint32_t(i + 1), layouts[i]), MAP_CELLS * MAP_CELLS))
            return "";
    }
    return folder;
}

// The five winning runs from `folder`, or none when one is missing or unreadable.
std::vector<route::Run> LoadRuns(const std::string& folder) {
    std::vector<route::Run> runs(5);
    for (int i = 0; i < 5; ++i) {
        std::string error;
        const std::string path = folder + "/island" + std::to_string(i + 1) + ".route";
        if (!route::LoadRun(path, runs[i], error) || runs[i].keys.empty()) return {};
    }
    return runs;
}

// Plays like a restless player: keys held for random stretches, and the menus steered; now and
// then a game that wins its islands by their runs.
class Player {
public:
    Player(uint32_t seed, std::vector<route::Run> runs) : dice_(seed), runs_(std::move(runs)) {}

    void Frame(uint32_t frame) {
        if (tapUntil_ != 0 && frame >= tapUntil_) {
            plat::headless::SetKey(tapKey_, false);
            tapUntil_ = 0;
        }
        if (route::EnteringIsland() && EnterIsland()) return;
        if (following_ != nullptr) {
            // One tick of the run a frame, from the island's first playing tick.
            if (tick_ < following_->keys.size() && CurrentScene == SCENE_PLAY) {
                route::HoldKeys(following_->keys[tick_++]);
                return;
            }
            route::HoldKeys(0);
            following_ = nullptr;
        }
        if (CurrentScene != SCENE_PLAY) ReleaseGameKeys();
        if (frame < nextAction_ || tapUntil_ != 0) return;
        switch (CurrentScene) {
            case SCENE_TITLE:
                if (TitleSelection == 0) winningGame_ = !runs_.empty() && dice_.Below(3) == 0;
                Tap(frame, TitleSelection == 0 ? DIK_RETURN : DIK_UP);
                nextAction_ = frame + 10;
                break;
            case SCENE_PLAY:
                Play(frame);
                break;
            case SCENE_INTRO:
            case SCENE_ENDING:
                Tap(frame, DIK_SPACE);
                nextAction_ = frame + 60;
                break;
            default:  // never chosen, but should a menu screen come up, leave it
                Tap(frame, DIK_ESCAPE);
                nextAction_ = frame + 60;
                break;
        }
    }

    uint32_t quits = 0;
    uint32_t runsPlayed = 0;

private:
    // The frame that leaves for an island: in a winning game, its run from the next frame on,
    // or a random try first while a spare life is left for it.
    // True when the run starts: its first tick is held for the next frame.
    bool EnterIsland() {
        following_ = nullptr;
        if (!winningGame_ || IslandIndex < 0 || IslandIndex >= 5) return false;
        if (LivesLeft > 1 && dice_.Below(2) == 0) return false;
        ReleaseGameKeys();
        if (tapUntil_ != 0) {
            plat::headless::SetKey(tapKey_, false);
            tapUntil_ = 0;
        }
        following_ = &runs_[size_t(IslandIndex)];
        tick_ = 0;
        route::HoldKeys(following_->keys[tick_++]);
        ++runsPlayed;
        return true;
    }

    void Tap(uint32_t frame, uint8_t key) {
        plat::headless::SetKey(key, true);
        tapKey_ = key;
        tapUntil_ = frame + 2;
    }

    void ReleaseGameKeys() {
        if (held_ == 0) return;
        for (int i = 0; i < kMoveKeyCount; ++i) plat::headless::SetKey(kRunKeyScanCodes[i], false);
        held_ = 0;
    }

    void Play(uint32_t frame) {
        if (PlayState == PLAY_PAUSED) {
            Tap(frame, DIK_P);
            nextAction_ = frame + 20;
            return;
        }
        if (PlayState == PLAY_QUIT_PROMPT) {
            // One prompt in ten is answered Y: back to the title.
            const bool yes = dice_.Below(10) == 0;
            quits += yes;
            Tap(frame, yes ? DIK_Y : DIK_N);
            nextAction_ = frame + 20;
            return;
        }
        const int roll = dice_.Below(2000);
        if (roll < 4) {
            ReleaseGameKeys();
            Tap(frame, DIK_P);
            nextAction_ = frame + 30 + uint32_t(dice_.Below(200));
            return;
        }
        if (roll < 6) {
            ReleaseGameKeys();
            Tap(frame, DIK_ESCAPE);
            nextAction_ = frame + 30 + uint32_t(dice_.Below(100));
            return;
        }
        // A new set of held keys for 5 to 60 frames; right and left most often.
        const int percent[kMoveKeyCount] = {35, 40, 25, 15, 20, 10};
        held_ = 0;
        for (int i = 0; i < kMoveKeyCount; ++i) {
            const bool down = dice_.Below(100) < percent[i];
            plat::headless::SetKey(kRunKeyScanCodes[i], down);
            held_ |= uint8_t(down) << i;
        }
        nextAction_ = frame + 5 + uint32_t(dice_.Below(56));
    }

    testislands::Dice dice_;
    std::vector<route::Run> runs_;
    bool winningGame_ = false;
    const route::Run* following_ = nullptr;
    size_t tick_ = 0;
    uint32_t nextAction_ = 0;
    uint32_t tapUntil_ = 0;
    uint8_t tapKey_ = 0;
    uint8_t held_ = 0;
};

// What happened, counted from the game's state after every frame.
struct Tally {
    uint32_t islandStarts = 0, islandsCompleted = 0, timeOuts = 0, livesLost = 0, gamesStarted = 0, titles = 0,
             endings = 0;
    int32_t scene = -1, islandIndex = 0, lives = 0, frameCounter = 0;
    bool timeUp = false;
    // Per island: starts, wins, frames played, and the memory at its starts.
    struct Island {
        uint32_t starts = 0, wins = 0, frames = 0;
        long rssMin = 0, rssMax = 0;
    } islands[5];

    void IslandStarted() {
        ++islandStarts;
        if (IslandIndex < 0 || IslandIndex >= 5) return;
        Island& island = islands[IslandIndex];
        const long rss = RssKilobytes();
        island.rssMin = island.starts == 0 ? rss : std::min(island.rssMin, rss);
        island.rssMax = std::max(island.rssMax, rss);
        ++island.starts;
    }

    void Frame() {
        if (CurrentScene == SCENE_PLAY && IslandIndex >= 0 && IslandIndex < 5) ++islands[IslandIndex].frames;
        if (CurrentScene != scene) {
            if (CurrentScene == SCENE_TITLE) ++titles;
            if (CurrentScene == SCENE_ENDING) ++endings;
            if (CurrentScene == SCENE_PLAY) ++gamesStarted, IslandStarted();
        } else if (CurrentScene == SCENE_PLAY) {
            if (FrameCounter < frameCounter) IslandStarted();
            if (IslandIndex > islandIndex) {
                ++islandsCompleted;
                if (islandIndex >= 0 && islandIndex < 5) ++islands[islandIndex].wins;
            }
            if (LivesLeft < lives) livesLost += uint32_t(lives - LivesLeft);
            if ((PlayStatus & STATUS_TIME_UP) && !timeUp) ++timeOuts;
        }
        timeUp = CurrentScene == SCENE_PLAY && (PlayStatus & STATUS_TIME_UP) != 0;
        scene = CurrentScene;
        islandIndex = IslandIndex;
        lives = LivesLeft;
        frameCounter = FrameCounter;
    }
};

int Usage() {
    std::fprintf(stderr, "usage: soak [--hours H] [--seed N] [--data DIR] [--runs DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t hours = 24;
    uint32_t seed = 1;
    std::string data = ZEM_DATA_DIR;
    std::string runFolder = std::string(ZEM_SOURCE_DIR) + "/assets/islands";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--hours") hours = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (arg == "--seed") seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (arg == "--data") data = value;
        else if (arg == "--runs") runFolder = value;
        else return Usage();
    }
    if (hours == 0) return Usage();

    std::string folder = data;
    std::string generated;
    std::vector<route::Run> runs;
    if (HasIslands(data)) {
        std::printf("islands: the level files in %s\n", data.c_str());
        runs = LoadRuns(runFolder);
        std::printf("winning runs: %s\n", runs.empty() ? "none (random keys only)" : runFolder.c_str());
    } else {
        generated = folder = MakeGeneratedFolder(data);
        if (folder.empty()) {
            std::fprintf(stderr, "soak: cannot make a folder of test islands\n");
            return 1;
        }
        std::printf("islands: no lvl1.dat to lvl5.dat in %s; five generated test islands in %s\n", data.c_str(),
                    folder.c_str());
    }
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "soak: cannot enter %s\n", folder.c_str());
        return 1;
    }

    plat::headless::Reset();
    Player player(seed, std::move(runs));
    Tally tally;
    const auto start = std::chrono::steady_clock::now();
    std::printf("%5s %10s %9s %9s %8s %8s %8s %8s %8s %8s %8s\n", "hour", "frames", "rss_kB", "heap_kB", "islands",
                "complete", "timeouts", "lives", "titles", "endings", "real_s");
    plat::headless::SetFrameHook([&](uint32_t frame) {
        tally.Frame();
        player.Frame(frame);
        if (frame % kFramesPerHour != 0) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%5u %10u %9ld %9ld %8u %8u %8u %8u %8u %8u %8.1f\n", frame / kFramesPerHour, frame,
                    RssKilobytes(), HeapKilobytes(), tally.islandStarts, tally.islandsCompleted, tally.timeOuts,
                    tally.livesLost, tally.titles, tally.endings, seconds);
        std::fflush(stdout);
    });
    plat::headless::SetFrameLimit(hours * kFramesPerHour);
    const int status = ZemMain();
    std::printf("exit status %d after %u frames; games %u, quits by Y %u, islands won by their runs %u\n", status,
                plat::headless::PresentedFrames(), tally.gamesStarted, player.quits, player.runsPlayed);
    std::printf("%6s %8s %8s %10s %11s %11s\n", "island", "starts", "won", "frames", "rss_min_kB", "rss_max_kB");
    for (int i = 0; i < 5; ++i) {
        const Tally::Island& island = tally.islands[i];
        std::printf("%6d %8u %8u %10u %11ld %11ld\n", i + 1, island.starts, island.wins, island.frames, island.rssMin,
                    island.rssMax);
    }
    std::printf("endings %u\n", tally.endings);
    if (!generated.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(generated, ec);
    }
    return status;
}
