// One record of the world: the list of its tables and counters, saved, put back and compared.
#include "game/world_record.h"

#include <cstring>

#include "game/banner.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"

namespace {

// One table or counter of the world. A table names how to tell a free record.
struct Piece {
    // One WorldPart bit; several pieces may share a bit and are then saved and compared together.
    uint32_t part;
    void* live;
    size_t recordSize;
    size_t records;
    // Null for counters; PiecesDiffer then compares the bytes whole.
    bool (*isFree)(const void* record);
    size_t Size() const { return recordSize * records; }
};

// A counter is one record the size of the value, with no free test.
template <typename T>
constexpr Piece Counter(uint32_t part, T& value) {
    return {part, &value, sizeof value, 1, nullptr};
}

// A table is N records of sizeof(T), so Size() covers the whole array.
template <typename T, size_t N>
constexpr Piece Table(uint32_t part, T (&table)[N], bool (*isFree)(const void*)) {
    return {part, table, sizeof(T), N, isFree};
}

// A record counts as free when the given field is zero; for example, a Shot with life 0.
template <typename T, auto Field>
bool FreeWhenZero(const void* record) {
    return static_cast<const T*>(record)->*Field == 0;
}

// The world, part by part: everything a playing tick may change. The marks of the tables
// (GoldInUse and the like) are not here: no tick moves them, and an earlier copy of a table is
// safe under a later mark.
const Piece kWorld[] = {
    Table(WORLD_HEROES, Heroes, FreeWhenZero<Hero, &Hero::active>),
    Table(WORLD_ENEMIES, Enemies, FreeWhenZero<Enemy, &Enemy::hitPoints>),
    Table(WORLD_SHOTS, Shots, FreeWhenZero<Shot, &Shot::life>),
    Table(WORLD_GOLD, Gold, FreeWhenZero<GoldPiece, &GoldPiece::kind>),
    Table(WORLD_BLOCKS, Blocks, FreeWhenZero<MovingBlock, &MovingBlock::active>),
    Counter(WORLD_COUNTERS, LivesLeft),
    Counter(WORLD_COUNTERS, ShotsLeft),
    Counter(WORLD_COUNTERS, GoldCollected),
    Counter(WORLD_COUNTERS, TimeLeft),
    Counter(WORLD_COUNTERS, FrameCounter),
    Table(WORLD_EFFECTS, Particles, FreeWhenZero<Particle, &Particle::life>),
    Table(WORLD_EFFECTS, Banner, FreeWhenZero<BannerLetter, &BannerLetter::timer>),
    Counter(WORLD_VIEW, CameraX),
    Counter(WORLD_VIEW, CameraY),
    Counter(WORLD_VIEW, CameraLead),
    Counter(WORLD_VIEW, BackdropX),
    Counter(WORLD_VIEW, BackdropY),
    Counter(WORLD_COURSE, CompleteTimer),
    Counter(WORLD_COURSE, GameOverTimer),
    Counter(WORLD_COURSE, PlayStatus),
};

// With BYTES, or for a counter (no free test), the piece's bytes are compared whole. Otherwise the
// records are compared one by one: a record free in one copy and in use in the other differs, two
// records in use differ on any byte, and two free records never differ, whatever their leftovers.
bool PiecesDiffer(const Piece& piece, const uint8_t* a, const uint8_t* b, WorldCompare how) {
    if (how == WorldCompare::BYTES || piece.isFree == nullptr) return std::memcmp(a, b, piece.Size()) != 0;
    for (size_t i = 0; i < piece.records; ++i, a += piece.recordSize, b += piece.recordSize) {
        const bool freeA = piece.isFree(a), freeB = piece.isFree(b);
        if (freeA != freeB) return true;
        if (!freeA && std::memcmp(a, b, piece.recordSize) != 0) return true;
    }
    return false;
}

}  // namespace

// Only a single part's bit has a name; a mix of bits such as WORLD_RULES, or 0, gets the empty
// string.
const char* WorldPartName(uint32_t part) {
    switch (part) {
        case WORLD_HEROES: return "the hero";
        case WORLD_ENEMIES: return "the enemies";
        case WORLD_SHOTS: return "the shots";
        case WORLD_GOLD: return "the pick-ups";
        case WORLD_BLOCKS: return "the blocks";
        case WORLD_COUNTERS: return "the counters";
        case WORLD_EFFECTS: return "the effects";
        case WORLD_VIEW: return "the view";
        case WORLD_COURSE: return "the island's course";
        default: return "";
    }
}

// Two passes over the list: the first adds up the chosen pieces' sizes so the buffer is resized
// once, and the second copies them back to back in list order. For example, Save(WORLD_VIEW) holds
// CameraX, CameraY, CameraLead, BackdropX and BackdropY in that order. Bits beyond WORLD_ALL are
// dropped.
void WorldRecord::Save(uint32_t parts) {
    parts_ = parts & WORLD_ALL;
    size_t size = 0;
    for (const Piece& piece : kWorld)
        if (piece.part & parts_) size += piece.Size();
    bytes_.resize(size);
    uint8_t* at = bytes_.data();
    for (const Piece& piece : kWorld) {
        if (!(piece.part & parts_)) continue;
        std::memcpy(at, piece.live, piece.Size());
        at += piece.Size();
    }
}

// Walks the list with the same parts_ and in the same order as Save, so each piece's offset in
// bytes_ matches the one Save wrote. A record never saved has parts_ 0 and restores nothing.
void WorldRecord::Restore() const {
    const uint8_t* at = bytes_.data();
    for (const Piece& piece : kWorld) {
        if (!(piece.part & parts_)) continue;
        std::memcpy(piece.live, at, piece.Size());
        at += piece.Size();
    }
}

// Each cursor moves past a piece only if its own record holds that piece, so two records saved
// with different parts still line up piece by piece. A piece missing from either record, or left
// out of `parts`, is skipped. The result is the first differing piece's part in list order, so the
// enemies are reported before the shots.
uint32_t WorldRecord::Differs(const WorldRecord& other, uint32_t parts, WorldCompare how) const {
    const uint8_t* a = bytes_.data();
    const uint8_t* b = other.bytes_.data();
    for (const Piece& piece : kWorld) {
        const bool inA = (piece.part & parts_) != 0, inB = (piece.part & other.parts_) != 0;
        if (inA && inB && (piece.part & parts) && PiecesDiffer(piece, a, b, how)) return piece.part;
        if (inA) a += piece.Size();
        if (inB) b += piece.Size();
    }
    return 0;
}
