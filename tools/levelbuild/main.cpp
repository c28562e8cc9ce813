// levelbuild: compiles island sources into level files, or prints their reports.
//
//   levelbuild TILES.txt SOURCE.txt OUT.dat      compile one island (silent unless it fails)
//   levelbuild --report TILES.txt SOURCE.txt...  the report of each island
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checks.h"
#include "island.h"
#include "reach.h"
#include "roaming.h"

namespace {

// Reads the whole file in binary, so line endings reach the compiler unchanged; it fails only when
// the file cannot be opened.
bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Prints "cannot be read", or each compiler diagnostic, to stderr and returns false; on success
// the island holds the compiled cells, blocks, report, fallers and pits.
bool Compile(const levels::TileList& tiles, const std::string& path, levels::Island& island) {
    std::string text;
    if (!ReadText(path, text)) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return false;
    }
    std::vector<levels::Diagnostic> errors;
    if (levels::CompileIsland(text, path, tiles, island, errors)) return true;
    for (const levels::Diagnostic& d : errors) std::fprintf(stderr, "%s\n", levels::FormatDiagnostic(d).c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Report mode needs at least one source after the tile list; compile mode needs exactly three
    // arguments. For example, "levelbuild --report t.txt a.txt b.txt" gives argc 5 and reports two
    // islands.
    const bool report = argc >= 2 && std::string(argv[1]) == "--report";
    if ((report && argc < 4) || (!report && argc != 4)) {
        std::fprintf(stderr, "usage: levelbuild TILES.txt SOURCE.txt OUT.dat\n"
                             "       levelbuild --report TILES.txt SOURCE.txt...\n");
        return 2;
    }
    levels::TileList tiles;
    std::string error;
    // The tile list is the argument after "--report" in report mode, or the first argument
    // otherwise.
    if (!tiles.Load(argv[report ? 2 : 1], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (report) {
        // A source that fails to compile sets status 1, but the loop still goes on to report the
        // rest.
        int status = 0;
        for (int i = 3; i < argc; ++i) {
            levels::Island island;
            if (!Compile(tiles, argv[i], island)) {
                status = 1;
                continue;
            }
            for (const std::string& line : island.report.text()) std::printf("%s\n", line.c_str());
            // TIME is kept in units of 16 ticks, so TIME 3 prints as 48 ticks each way.
            for (const levels::BlockPlan& b : island.blocks)
                std::printf("    block %-12s %dx%d at column %d, row %d: %s, %d px a tick, %d ticks each way\n",
                            b.name.c_str(), b.width, b.height, b.col, b.row, levels::DirectionNames[b.dir],
                            b.speed, 16 * b.time);
            // The map warnings work on the compiled island itself; each check after them is
            // preceded by its own SpawnCells of the same cells, so every one begins from the
            // island as just spawned.
            std::vector<std::string> warnings = levels::MapWarnings(island);
            levels::SpawnCells(island.cells);
            for (const std::string& w : levels::StartWarnings()) warnings.push_back(w);
            levels::SpawnCells(island.cells);
            const std::vector<levels::Roamer> roamers = levels::FollowCreatures(island.fallers);
            for (const std::string& line : levels::RoamingReport(roamers)) std::printf("%s\n", line.c_str());
            for (const std::string& w : levels::RoamingWarnings(roamers)) warnings.push_back(w);
            levels::SpawnCells(island.cells);
            const std::vector<levels::PitCheck> pits = levels::CheckPits(island.pits);
            for (const std::string& line : levels::PitReport(pits)) std::printf("%s\n", line.c_str());
            for (const std::string& w : levels::PitWarnings(pits)) warnings.push_back(w);
            levels::SpawnCells(island.cells);
            // Coins, creatures and sinking blocks are read from the same spawn that CheckReach
            // then searches, so the hidden coin and deep creature warnings can be tested against
            // reach.found.
            const std::vector<levels::CoinPlace> coins = levels::SpawnedCoins();
            const std::vector<levels::CreaturePlace> creatures = levels::SpawnedCreatures();
            const std::vector<levels::SinkingBlock> sinking = levels::SinkingBlocks();
            const levels::ReachResult reach = levels::CheckReach();
            for (const std::string& line : levels::ReachReport(reach, sinking)) std::printf("%s\n", line.c_str());
            for (const std::string& w : levels::HiddenCoinWarnings(coins, reach.found)) warnings.push_back(w);
            for (const std::string& w : levels::DeepCreatureWarnings(creatures, reach.found)) warnings.push_back(w);
            // All warnings are printed together, after every report, in the order the checks added
            // them.
            for (const std::string& w : warnings) std::printf("  warning    %s\n", w.c_str());
            for (const std::string& w : levels::RepeatedStretches(island)) std::printf("  repeat     %s\n", w.c_str());
        }
        return status;
    }
    levels::Island island;
    if (!Compile(tiles, argv[2], island)) {
        std::remove(argv[3]);  // no stale level file after a failed build
        return 1;
    }
    // A failed open or a failed write both leave the stream failed, so this one test catches
    // either.
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    const std::vector<uint8_t> bytes = levels::LevelFileBytes(island.cells);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
