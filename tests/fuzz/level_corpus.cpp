// Writes the seed level files of the level fuzzer: small islands drawn as text maps, with moving
// blocks of ordinary and awkward parameters. Usage: level_corpus <output folder>
#include <cstdio>
#include <string>
#include <vector>

#include "game/level.h"
#include "world_fixture.h"

namespace {

// The map's first `bytes` bytes, little-endian cells row by row, as a level file holds them.
bool WriteLevel(const std::string& path, size_t bytes) {
    std::vector<uint8_t> out;
    for (int i = 0; i < MAP_CELLS * MAP_CELLS && out.size() < bytes; ++i) {
        out.push_back(uint8_t(LevelMap[i] & 0xFF));
        if (out.size() < bytes) out.push_back(uint8_t(LevelMap[i] >> 8));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// A small island: ground, a ladder, half tiles, pick-up markers and two moving blocks whose
// shapes lie in the top-left corner.
void Island() {
    MapFromText(0, 0, {
        "#=^..",
        "[]#..",
    });
    for (int r = 40; r < 44; ++r)
        for (int c = 10; c < 60; ++c) SetCell(uint16_t(c), uint16_t(r), (c + r) % 7 == 0 ? 0 : 4);
    for (int r = 30; r < 40; ++r) SetCell(20, uint16_t(r), 216);
    for (int c = 25; c < 35; ++c) SetCell(uint16_t(c), 35, uint16_t(1 + c % 2 * 33));
    SetCell(30, 38, CELL_COIN);
    SetCell(31, 38, CELL_AMMO);
    SetCell(32, 38, CELL_LIFE);
    SetCell(15, 38, CELL_HERO);
    PlaceBlockGroup(40, 30, 0, 0, 2, 3, 2, 2, 1);  // right, 16 ticks each way
    PlaceBlockGroup(50, 20, 3, 0, 1, 2, 1, 3, 2);  // diagonal
}

// Blocks at the limits: too wide, too tall, no direction, sources outside the map or over
// their own group, the largest speed, a group cut by the map's edge, values without tiles, and
// more markers than the table holds.
void Edges() {
    Island();
    PlaceBlockGroup(0, 60, 0, 0, 1, 129, 1, 2, 1);
    PlaceBlockGroup(5, 60, 0, 0, 1, 1, 129, 2, 1);
    PlaceBlockGroup(10, 60, 0, 0, 1, 2, 2, 200, 1);
    PlaceBlockGroup(15, 60, 126, 127, 3, 4, 4, 4, 0);
    PlaceBlockGroup(20, 60, 21, 60, 2, 4, 2, 6, 3);
    PlaceBlockGroup(25, 60, 0, 0, 65535, 1, 1, 7, 0);
    PlaceBlockGroup(30, 60, 0, 0, 1, 128, 128, 1, 65535);
    PlaceBlockGroup(126, 10, 0, 0, 1, 1, 1, 2, 1);
    PlaceBlockGroup(10, 127, 0, 0, 1, 1, 1, 2, 1);
    for (int i = 0; i < 12; ++i) PlaceBlockGroup(4 * i, 70, uint16_t(i), 0, 1, 1, 1, uint16_t(i % 8), 1);
    SetCell(60, 40, 600);
    SetCell(61, 40, 65535);
    SetCell(62, 40, 216 + 512);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: level_corpus <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    Island();
    ok &= WriteLevel(dir + "/empty", 0);
    ok &= WriteLevel(dir + "/short", 5);
    ok &= WriteLevel(dir + "/island", LEVEL_FILE_BYTES);
    ok &= WriteLevel(dir + "/island_odd", LEVEL_FILE_BYTES - 1);
    Edges();
    ok &= WriteLevel(dir + "/edges", LEVEL_FILE_BYTES);
    FreeLevelMap();
    if (!ok) std::fprintf(stderr, "level_corpus: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
