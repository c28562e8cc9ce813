// Where the islands' run files live; route::HoldKeys feeds their keys to the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "runfile.h"
#include "sim.h"

namespace runreplay {

inline std::string RunPath(int island) {
    return std::string(ZEM_SOURCE_DIR) + "/assets/islands/island" + std::to_string(island) + ".run";
}

// True once routefind has found the island's winning run: from then on the run must win. An
// island without one yet is reported as skipped, so it shows in every test summary.
inline bool RunPresent(int island) { return std::filesystem::exists(RunPath(island)); }

}  // namespace runreplay
