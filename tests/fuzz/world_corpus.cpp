// Seeds of the world fuzzer: generated islands and a short key run each, in its input layout
// (level length, start state, level bytes, keys; see fuzz_world.cpp).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_islands.h"

namespace {

// Keys for 4 ticks each: r right, l left, j jump (with right), f fire, u up, d down, p pause,
// e escape, n no, . nothing.
std::vector<uint8_t> Keys(const char* text) {
    std::vector<uint8_t> keys;
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
            case 'l': keys.push_back(0x01); break;
            case 'r': keys.push_back(0x02); break;
            case 'u': keys.push_back(0x04); break;
            case 'd': keys.push_back(0x08); break;
            case 'j': keys.push_back(0x12); break;
            case 'f': keys.push_back(0x20); break;
            case 'p': keys.push_back(0x40); break;
            case 'e': keys.push_back(0x80); break;
            case 'n': keys.push_back(0xC0); break;
            default: keys.push_back(0x00); break;
        }
    }
    return keys;
}

bool WriteSeed(const std::string& path, const std::vector<uint16_t>& cells, size_t cellCount, uint8_t start,
               const std::vector<uint8_t>& keys) {
    const size_t levelBytes = 2 * cellCount;
    std::vector<uint8_t> bytes{static_cast<uint8_t>(levelBytes & 0xFF), static_cast<uint8_t>(levelBytes >> 8), start};
    for (size_t i = 0; i < cellCount; ++i) bytes.insert(bytes.end(), {uint8_t(cells[i] & 0xFF), uint8_t(cells[i] >> 8)});
    bytes.insert(bytes.end(), keys.begin(), keys.end());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: world_corpus OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    using testislands::Layout;
    using testislands::MakeIsland;
    const size_t whole = MAP_CELLS * MAP_CELLS;
    Layout plain;
    Layout crowded;
    crowded.coins = 5;
    crowded.extraCoins = 20;
    crowded.enemies = 40;
    crowded.blocks = 8;
    bool ok = WriteSeed(dir + "/run_and_climb", MakeIsland(1, plain), whole, 3 << 3, Keys("....rrrrrrjrrrfrruuuuuuuuuurrr"));
    ok = ok && WriteSeed(dir + "/crowded", MakeIsland(2, crowded), whole, 2 | 1 << 3, Keys("rrrjjfflllfffuuuuddd"));
    ok = ok && WriteSeed(dir + "/pause_and_quit", MakeIsland(3, plain), whole, 4, Keys("rrrrpp..p..e.n..rrr"));
    // A file of four rows: a short floor with a coin and a snail, and a coin out of reach so the
    // island is not completed. The rest of the map stays empty: the hero runs off the floor and
    // falls to the bottom of the map, then walks along it.
    std::vector<uint16_t> shortFile(MAP_CELLS * 4, 0);
    for (int c = 1; c < 20; ++c) shortFile[MAP_CELLS * 3 + c] = testislands::kGround;
    shortFile[MAP_CELLS * 2 + 4] = CELL_HERO;
    shortFile[MAP_CELLS * 2 + 10] = CELL_COIN;
    shortFile[MAP_CELLS * 2 + 16] = CELL_SNAIL;
    shortFile[100] = CELL_COIN;
    ok = ok && WriteSeed(dir + "/short_file", shortFile, shortFile.size(), 0,
                         Keys("rrrrrrrrrrrr..........................................................lllllllllrrrrrrrr"));
    ok = ok && WriteSeed(dir + "/no_keys", MakeIsland(5, crowded), whole, 1 << 3, {});
    if (!ok) {
        std::fprintf(stderr, "world_corpus: cannot write the seeds into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
