// Finds a winning run of an island and writes it as a run file, proven by a replay through the
// real play scene; with --fairness, also reports the island's traps and unreachable places.
//
//   routefind --island N [--data DIR] [--level FILE.dat] [--out FILE.route] [--fairness]
//             [--tries N] [--greed G] [--verbose] [--modern]
//   --modern plays with modern play's feel (quick stop and start, jumps held to full height).
//   routefind --island N [--data DIR] [--level FILE.dat] --trace FILE.route
//
// DIR is the build's data folder (default: the current folder); the level file defaults to
// DIR/lvlN.dat.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "difficulty.h"
#include "fairness.h"
#include "game/hero.h"
#include "game/island.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/state.h"
#include "graph.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "runfile.h"
#include "search.h"
#include "shell/app.h"
#include "shell/scenes.h"
#include "sim.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock seconds since `since`, on the steady clock, so a change of the system clock cannot
// make a measured span negative.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Both forms of the command go to stderr, and main returns the 2 directly, so a bad argument line
// ends with status 2 rather than the 1 used for failures.
int Usage() {
    std::fprintf(stderr,
                 "usage: routefind --island N [--data DIR] [--level FILE.dat] [--out FILE.route] [--fairness]\n"
                 "                 [--tries N] [--greed G] [--verbose] [--modern]\n"
                 "       routefind --island N [--data DIR] [--level FILE.dat] --trace FILE.route\n");
    return 2;
}

// Filled by PlayThrough. Trace hands the same Replay to PlayThrough once per tick, so path and
// livesLost grow across those calls.
struct Replay {
    bool completed = false;
    int32_t completeTick = -1;  // tick on which the island was left
    // Set once, on the first tick GoldCollected equals GoldTotal. timeLeftAtLastCoin is TimeLeft
    // on that same tick and gives the timer used in main.
    int32_t lastCoinTick = -1;
    int32_t timeLeftAtLastCoin = 0;
    int32_t livesLost = 0;
    // The first tick on which a life was lost, or -1 when none was.
    int32_t lostAt = -1;
    std::vector<route::Checkpoint> path;  // the hero after every tick
};

// Plays the keys through the real play scene from the island's first playing tick.
void PlayThrough(const std::vector<uint8_t>& keys, Replay& r) {
    // The island index is taken before play, and a change in it is how leaving the island is seen.
    const int32_t island = IslandIndex;
    // Compared with the count after the previous tick, so each drop of LivesLeft is seen on the
    // one tick it happens.
    int32_t lives = LivesLeft;
    for (size_t t = 0; t < keys.size(); ++t) {
        route::HoldKeys(keys[t]);
        RunFrame();
        const Hero& h = Heroes[0];
        r.path.push_back({static_cast<int32_t>(t), h.x, h.y});
        // A tick counts as a loss when LivesLeft drops or while the hero carries HERO_DEAD, so one
        // death may add more than one. main only tests the total against zero.
        if (LivesLeft < lives || (h.controls & HERO_DEAD)) {
            ++r.livesLost;
            if (r.lostAt < 0) r.lostAt = static_cast<int32_t>(t);
        }
        lives = LivesLeft;
        // With GoldTotal at 0 this holds on the first tick played.
        if (r.lastCoinTick < 0 && GoldCollected == GoldTotal) {
            r.lastCoinTick = static_cast<int32_t>(t);
            r.timeLeftAtLastCoin = TimeLeft;
        }
        if (IslandIndex != island) {
            r.completed = true;
            r.completeTick = static_cast<int32_t>(t);
            break;
        }
    }
    // Releases every key, so frames run after the replay do not go on with the last keys held.
    route::HoldKeys(0);
}

// Prints the hero, tick by tick, while a run file plays through the real play scene.
int Trace(const std::string& data, const std::string& level, int island, const std::string& path) {
    route::Run run;
    std::string error;
    if (!route::LoadRun(path, run, error)) {
        std::fprintf(stderr, "routefind: %s\n", error.c_str());
        return 1;
    }
    // On success StartWorld returns an empty string, otherwise the reason it could not start.
    const std::string problem = route::StartWorld(data, level, island, 3);
    if (!problem.empty()) {
        std::fprintf(stderr, "routefind: %s\n", problem.c_str());
        return 1;
    }
    Replay replay;
    // One tick per PlayThrough call, so the hero can be printed after each. Printing stops on the
    // tick the island is left.
    for (size_t t = 0; t < run.keys.size() && !replay.completed; ++t) {
        PlayThrough({run.keys[t]}, replay);
        const Hero& h = Heroes[0];
        std::printf("%5zu %-6s x %8.3f y %8.3f vx %6.3f vy %6.3f ground %d jump %d climb %d lives %d coins %d/%d\n", t,
                    route::KeyText(run.keys[t]).c_str(), h.x, h.y, h.vx, h.vy, h.groundTicks, h.jumpTicks,
                    (h.controls & HERO_CLIMBING) ? 1 : 0, LivesLeft, GoldCollected, GoldTotal);
    }
    route::StopWorld();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // data defaults to the current folder. An empty out means no run file is written, and an empty
    // trace means search mode.
    std::string data = ".", level, out, trace;
    int island = 0;
    bool fairness = false;
    route::SearchOptions options;
    // The three flags without a value are matched first. Every other argument takes the next one
    // as its value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fairness") {
            fairness = true;
            continue;
        }
        if (arg == "--modern") {
            route::UseModernFeel();
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        // A value flag given as the last argument has no value and ends in the usage text.
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--data") data = value;
        else if (arg == "--trace") trace = value;
        else if (arg == "--level") level = value;
        else if (arg == "--out") out = value;
        else if (arg == "--island") island = std::atoi(value.c_str());
        else if (arg == "--tries") options.expansionsPerLeg = std::atoll(value.c_str());
        else if (arg == "--greed") options.greed = std::atof(value.c_str());
        else return Usage();
    }
    // Island numbers run from 1 to ISLAND_COUNT.
    if (island < 1 || island > ISLAND_COUNT) return Usage();
    // For example, `--island 3` with the default data folder gives "./lvl3.dat", made absolute
    // below.
    if (level.empty()) level = data + "/lvl" + std::to_string(island) + ".dat";
    // The world runs in a scratch folder of its own: every path is taken from here first.
    for (std::string* path : {&data, &level, &out})
        if (!path->empty()) *path = std::filesystem::absolute(*path).string();

    // Trace mode skips the graph and the search and only replays the given file.
    if (!trace.empty()) return Trace(data, level, island, trace);

    const auto started = Clock::now();
    std::string problem = route::StartWorld(data, level, island, 3);
    if (!problem.empty()) {
        std::fprintf(stderr, "routefind: %s\n", problem.c_str());
        return 1;
    }
    const int coins = GoldTotal;
    route::Graph graph;
    auto t0 = Clock::now();
    route::BuildGraph(graph);
    const double graphSeconds = Seconds(t0);
    std::printf("island %d: %d coins, %d enemies; cell graph: %zu places, %zu ways, %lld ticks in %.2f s (%.0f ticks/s)\n",
                island, coins, route::WorldLayout().enemies, graph.nodes.size(), graph.edges.size(),
                static_cast<long long>(graph.ticksPlayed), graphSeconds, graph.ticksPlayed / graphSeconds);

    // An unfair island makes the exit status 1, but the route is still searched for and written.
    int status = 0;
    if (fairness) {
        route::FairnessReport report;
        route::CheckFairness(graph, report);
        for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
        if (!report.fair) status = 1;
    }

    // The world as it stood before the search, which moves it forward. It is restored later to
    // step the same keys again.
    route::Snapshot start;
    route::Save(start);
    route::RouteResult result;
    t0 = Clock::now();
    route::FindRoute(graph, options, result);
    const double searchSeconds = Seconds(t0);
    std::printf("search: %s; %zu ticks of keys, %lld ticks simulated in %.2f s (%.0f ticks/s)\n",
                result.solved ? "solved" : "NOT solved", result.keys.size(),
                static_cast<long long>(result.ticksSimulated), searchSeconds, result.ticksSimulated / searchSeconds);
    // On failure, out + ".partial" gets the keys of the legs that were taken, then the way toward
    // the place the search came nearest to.
    if (!result.solved) {
        std::printf("problem: %s\n", result.problem.c_str());
        if (!out.empty()) {
            // The way as far as it went, to look at with --trace.
            route::Run partial;
            partial.island = island;
            partial.keys = result.keys;
            partial.keys.insert(partial.keys.end(), result.nearestWay.begin(), result.nearestWay.end());
            partial.notes.push_back("As far as the search went: " + result.problem);
            partial.notes.push_back("The last " + std::to_string(result.nearestWay.size()) +
                                    " ticks lead to the place the search came nearest.");
            // Keeps at least one tick in the partial file.
            if (partial.keys.empty()) partial.keys.push_back(0);
            route::SaveRun(out + ".partial", partial);
        }
        route::StopWorld();
        return 1;
    }

    // The proof: the same keys through the real play scene, from a fresh start of the island.
    route::StopWorld();
    // A fresh start, so the replay begins where the search began rather than where it ended.
    problem = route::StartWorld(data, level, island, 3);
    if (!problem.empty()) {
        std::fprintf(stderr, "routefind: %s\n", problem.c_str());
        return 1;
    }
    Replay replay;
    PlayThrough(result.keys, replay);
    route::StopWorld();
    // The proof needs both leaving the island and no life lost. The first lost life is named in
    // the message.
    if (!replay.completed || replay.livesLost != 0) {
        std::printf("replay through the play scene failed: %s\n",
                    replay.livesLost ? ("a life lost on tick " + std::to_string(replay.lostAt)).c_str()
                                     : "the island was not completed");
        return 1;
    }
    // Timer used up to the last coin. For example, an ISLAND_TIME of 3000 with 1200 left gives
    // 1800.
    const int32_t used = ISLAND_TIME - replay.timeLeftAtLastCoin;
    std::printf("route: last coin on tick %d, island left on tick %d; timer used %d of %d ticks (%.1f %% left); "
                "solved in %.2f s\n",
                replay.lastCoinTick, replay.completeTick, used, ISLAND_TIME,
                100.0 * replay.timeLeftAtLastCoin / ISLAND_TIME, Seconds(started));

    // The world's step against the play scene, tick by tick: the search's shortcut must agree.
    route::StartWorld(data, level, island, 3);
    // The newly started world takes the state saved before the search, so route::Tick starts from
    // the same point as the replay did.
    route::Restore(start);
    int32_t differs = -1;
    // replay.path stops at the tick the island was left, so `t` stays inside result.keys.
    // Positions are compared exactly, and the loop stops at the first tick that differs.
    for (size_t t = 0; t < replay.path.size() && differs < 0; ++t) {
        route::Tick(result.keys[t]);
        if (Heroes[0].x != replay.path[t].x || Heroes[0].y != replay.path[t].y) differs = static_cast<int32_t>(t);
    }
    if (differs >= 0) std::printf("warning: the search's step and the play scene part on tick %d\n", differs);
    route::Difficulty difficulty;
    // Only the keys up to and including the leaving tick are measured. The keys of the tail after
    // it are dropped.
    route::MeasureRoute(start, std::vector<uint8_t>(result.keys.begin(), result.keys.begin() + replay.completeTick + 1),
                        difficulty);
    route::StopWorld();
    std::printf("%s\n%s\n", route::DifficultyHeader().c_str(),
                route::DifficultyRow(island, difficulty, Seconds(started)).c_str());

    if (!out.empty()) {
        route::Run run;
        run.island = island;
        // Trimmed the same way, so the file ends on the tick the island is left.
        run.keys.assign(result.keys.begin(), result.keys.begin() + replay.completeTick + 1);
        // snprintf cuts each note to 159 characters.
        char note[160];
        std::snprintf(note, sizeof note, "A winning run of island %d, found by routefind: %d coins, last coin on tick %d,",
                      island, coins, replay.lastCoinTick);
        run.notes.push_back(note);
        std::snprintf(note, sizeof note, "%d of %d timer ticks left; the island is left on tick %d.",
                      replay.timeLeftAtLastCoin, ISLAND_TIME, replay.completeTick);
        run.notes.push_back(note);
        // JumpHoldTicks above 1 is the held-jump feel, the same test the search's move table uses.
        if (route::JumpHoldTicks > 1) run.notes.push_back("Played with modern play's feel (routefind --modern).");
        run.notes.push_back("Made again after a change of physics or island: see tools/routefind/README.md.");
        for (const route::Checkpoint& c : replay.path)
            if (c.tick % 100 == 99 || c.tick == replay.completeTick) run.checkpoints.push_back(c);
        // SaveRun reports whether the stream was still good after writing.
        if (!route::SaveRun(out, run)) {
            std::fprintf(stderr, "routefind: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("wrote %s\n", out.c_str());
    }
    // 0, or 1 when --fairness found the island unfair.
    return status;
}
