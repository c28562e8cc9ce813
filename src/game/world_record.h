// One record of the world: every table and counter of an island that a playing tick may change,
// saved, put back and compared, whole or by part. A table or counter added to the world joins
// the list in world_record.cpp, and every copy of the world (the tick-part test, the benchmarks,
// the route finder's check) follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The world's parts, as bits: a record may hold, and a comparison look at, some only.
enum WorldPart : uint32_t {
    WORLD_HEROES = 0x1,
    WORLD_ENEMIES = 0x2,
    WORLD_SHOTS = 0x4,
    WORLD_GOLD = 0x8,       // the pick-ups
    WORLD_BLOCKS = 0x10,    // the moving blocks
    WORLD_COUNTERS = 0x20,  // lives, shots left, coins taken, the island's clock, the tick count
    WORLD_EFFECTS = 0x40,   // the particles and the banner's letters: only seen
    WORLD_VIEW = 0x80,      // the camera and the backdrop's scroll
    WORLD_COURSE = 0x100,   // the island's end: the complete and game-over timers, the play status
    WORLD_RULES = 0x3F,     // what the world's rules change (the TICK_WORLD steps)
    WORLD_ALL = 0x1FF,
};

// How two records are compared: every byte, or only the records in use of each table (a free
// record's leftovers are never read: the next spawn fills it whole).
enum class WorldCompare : uint8_t { BYTES, RECORDS_IN_USE };

// "the hero", "the enemies", ...: a part's name for messages.
const char* WorldPartName(uint32_t part);

class WorldRecord {
public:
    // Copies the given parts of the world as they stand.
    void Save(uint32_t parts = WORLD_ALL);
    // Puts the parts saved back into the world.
    void Restore() const;
    // The first part, among those given and saved in both, that differs from the other record's;
    // 0 when none does.
    uint32_t Differs(const WorldRecord& other, uint32_t parts = WORLD_ALL,
                     WorldCompare how = WorldCompare::BYTES) const;
    uint32_t Parts() const { return parts_; }

private:
    uint32_t parts_ = 0;
    std::vector<uint8_t> bytes_;  // the parts saved, in the order of the list
};
