// Route files (.route): the keys held on each tick of an island, run-length coded, with the hero's
// position recorded after chosen ticks so that a replay can say where it left the path. A grammar
// of their own, apart from the game's own run files (.run, keep/run_record.h), which carry the
// island's whole start and a check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/run_keys.h"

namespace route {

// Key bits: the first six keys of the game's run files, with their letters.
enum : uint8_t {
    KEY_LEFT = RUNKEY_LEFT,
    KEY_RIGHT = RUNKEY_RIGHT,
    KEY_UP = RUNKEY_UP,
    KEY_DOWN = RUNKEY_DOWN,
    KEY_JUMP = RUNKEY_JUMP,
    KEY_FIRE = RUNKEY_FIRE,
};
constexpr int kKeyCount = 6;

struct Checkpoint {
    int32_t tick;  // after this tick (0 is the island's first playing tick)
    float x, y;    // the hero's feet
};

struct Run {
    int island = 0;                // 1 to 5
    std::vector<uint8_t> keys;     // one entry per tick
    std::vector<Checkpoint> checkpoints;
    std::vector<std::string> notes;  // comment lines kept at the top
};

// "RJ", "-" for no key.
std::string KeyText(uint8_t keys);
// Parses the letters of KeyText; false on anything else.
bool ParseKeys(const std::string& text, uint8_t& keys);

std::string FormatRun(const Run& run);
// Reads a run file's text; on failure returns false with the line and the reason in error.
bool ParseRun(const std::string& text, Run& run, std::string& error);
bool LoadRun(const std::string& path, Run& run, std::string& error);
bool SaveRun(const std::string& path, const Run& run);

}  // namespace route
