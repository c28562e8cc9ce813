// Where the islands' run files live; route::HoldKeys feeds their keys to the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "runfile.h"
#include "sim.h"

namespace runreplay {

// The classic run, or with `modern` the run made with modern play's feel (routefind --modern).
inline std::string RunPath(int island, bool modern = false) {
    return std::string(ZEM_SOURCE_DIR) + "/assets/islands/island" + std::to_string(island) +
           (modern ? "-modern.route" : ".route");
}

// True once routefind has found the island's winning run: from then on the run must win. An
// island without one yet is reported as skipped, so it shows in every test summary.
inline bool RunPresent(int island, bool modern = false) { return std::filesystem::exists(RunPath(island, modern)); }

}  // namespace runreplay
