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

// True once the island's source is in the tree: from then on its run must exist and win.
inline bool IslandSourcePresent(int island) {
    const std::string path = std::string(ZEM_SOURCE_DIR) + "/assets/islands/island" + std::to_string(island) + ".txt";
    return std::filesystem::exists(path);
}

}  // namespace runreplay
