// The whole game started on the headless backend in a folder of its own, with islands written
// from a few rows of text, so that play-scene tests can run the real scene machine.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/level.h"
#include "game/play.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "scene_driver.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace playtest {

using namespace scenes;

// Cell values by character: '#' solid ground, '=' a half-solid ledge, 'H' ladder, '@' hero start,
// 'o' coin, 'a' ammunition, 'l' extra life, 'f' flyer, 'w' walker (type 1), 'W' big walker
// (type 2), 's' snail, '.' or ' ' empty. Anything else is a test error.
inline uint16_t CellOf(char c) {
    switch (c) {
        case '#': return 4;
        case '=': return 1;
        case 'H': return 216;
        case '@': return CELL_HERO;
        case 'o': return CELL_COIN;
        case 'a': return CELL_AMMO;
        case 'l': return CELL_LIFE;
        case 'f': return CELL_FLYER;
        case 'w': return CELL_WALKER;
        case 'W': return CELL_BIG_WALKER;
        case 's': return CELL_SNAIL;
        case '.':
        case ' ': return 0;
        default: ADD_FAILURE() << "no cell for '" << c << "'"; return 0;
    }
}

// A 128 x 128 island with the rows placed from cell (col0, row0); the rest of the grid empty.
inline std::vector<uint16_t> IslandFromText(int col0, int row0, std::initializer_list<const char*> rows) {
    std::vector<uint16_t> cells(MAP_CELLS * MAP_CELLS, 0);
    int r = row0;
    for (const char* row : rows) {
        for (int c = 0; row[c] != '\0'; ++c) cells[size_t(r * MAP_CELLS + col0 + c)] = CellOf(row[c]);
        ++r;
    }
    return cells;
}

inline void WriteLevelFile(const std::string& path, const std::vector<uint16_t>& cells) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    for (uint16_t v : cells) {
        const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    }
    std::fclose(f);
}

// A small flat island: the hero on a floor with walls at both ends, and whatever the test adds.
inline std::vector<uint16_t> FlatIsland(const char* objects = "") {
    std::string row = std::string("#@") + objects;
    row.resize(30, '.');
    row[29] = '#';
    return IslandFromText(10, 20, {row.c_str(), "##############################"});
}

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zem_play_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        for (const char* sub : {"gfx", "sfx", "mods"})
            std::filesystem::create_directory_symlink(std::string(ZEM_DATA_DIR) + "/" + sub, folder_ + "/" + sub);
        for (int i = 1; i <= 5; ++i) WriteIsland(i, FlatIsland());
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        StartProgram();
    }
    void TearDown() override {
        StopProgram();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    void WriteIsland(int number, const std::vector<uint16_t>& cells) {
        WriteLevelFile(folder_ + "/lvl" + std::to_string(number) + ".dat", cells);
    }
    // The island's built level file in place of the test's flat island.
    void UseBuiltIsland(int island) {
        const std::string name = "lvl" + std::to_string(island) + ".dat";
        std::filesystem::copy_file(std::string(ZEM_DATA_DIR) + "/" + name, folder_ + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A new game as START GAME begins it, on the given island, up to its first playing tick.
    static void StartGame(int32_t island = 0, int32_t lives = 3) {
        LivesLeft = lives;
        IslandIndex = island;
        NextScene = SCENE_PLAY;
        EnterScene(SCENE_PLAY);
    }

    std::string folder_;
};

}  // namespace playtest
