// Modern play's walls: the back wall drawn where the island start emptied a cell indoors, and the
// world itself left as it was.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "game/back_wall_tiles.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/island.h"
#include "game/modern.h"
#include "game/pickups.h"
#include "play_fixture.h"
#include "reference_images.h"
#include "tile_fixture.h"
#include "tile_list.h"

namespace {

const uint16_t kWall = BackWallTiles[0];
const uint16_t kOtherWall = BackWallTiles[std::size(BackWallTiles) - 1];

class ModernWalls : public TileTest {
protected:
    static constexpr int kLoaded = 400;  // the stand-in sheet reaches every back-wall tile

    void SetUp() override {
        TileTest::SetUp();
        for (int i = kTiles; i < kLoaded; ++i)
            MakeSprite(&SheetSprites[i], 16, 16, SPRITE_COLOURKEY, [i](int x, int y) { return TilePixel(i + 1, x, y); });
        SheetSpriteCount = kLoaded;
        Choices.modernPlay = false;
        Choices.modernParts = 0;
    }
    void TearDown() override {
        FreeBlocks();
        Choices.modernPlay = false;
        Choices.modernParts = 0;
        TileTest::TearDown();
    }

    // 'W' and 'V' two back walls, 'c' a coin, 'e' a creature, '#' solid, anything else empty.
    static void Build() {
        const char* const rows[] = {
            "WWW...W.....###.....",  //
            "WcV...Wc....#c#..c..",  // closed in; beside a pillar in the open; between solids; open sky
            "###...###...###.....",  //
            "WWWW................",  //
            "Wec.................",  // a creature closed in, a coin beside the sky
            "###.................",  //
            "WWWWWW....VVVV......",  // a hall holding a block's group (left) and its shape (right)
            "W....W....V..V......",  //
            "W....W....VVVV......",  //
            "######..............",  //
        };
        const std::map<char, uint16_t> legend = {
            {'W', kWall}, {'V', kOtherWall}, {'c', CELL_COIN}, {'e', CELL_WALKER}, {'#', 4}};
        MapFromText(0, 0, {});
        for (int r = 0; r < int(std::size(rows)); ++r)
            for (int c = 0; rows[r][c] != '\0'; ++c) {
                const auto it = legend.find(rows[r][c]);
                if (it != legend.end()) SetCell(uint16_t(c), uint16_t(r), it->second);
            }
        SetCell(11, 7, 4);
        SetCell(12, 7, 4);
        // Its group's bottom row holds 0 twice (direction up, no reversal): emptied all the same.
        PlaceBlockGroup(1, 7, 11, 7, 1, 2, 1, 0, 0);
    }
    static void Spawn() {
        ClearGold();
        ClearEnemies();
        ClearHeroes();
        FreeBlocks();  // the last spawn's block, as the play scene's leave call does
        ClearBlocks();
        SpawnObjects();
    }
    static std::vector<uint16_t> Map() { return std::vector<uint16_t>(LevelMap, LevelMap + MAP_CELLS * MAP_CELLS); }
    // The screen's cells drawn as the play scene does: the backdrop, the walls, the map.
    static int Mismatches(const std::map<std::pair<int, int>, uint16_t>& walls) {
        FillRect(0, 0, 320, 200, kBackdrop);
        DrawModernWalls();
        DrawMap();
        return CountMismatches([&](int x, int y) {
            const std::pair<int, int> cell{x / 16, y / 16};
            uint16_t v = GetCell(uint16_t(cell.first), uint16_t(cell.second));
            const auto it = walls.find(cell);
            if (v == 0 && it != walls.end()) v = it->second;
            const uint8_t p = v == 0 ? 0 : TilePixel(v, x % 16, y % 16);
            return p == 0 ? kBackdrop : p;
        });
    }
};

TEST_F(ModernWalls, EmptiedCellsIndoorsShowTheirWallAndTheRestTheSky) {
    const std::map<std::pair<int, int>, uint16_t> walls = {
        {{1, 1}, kWall},  // the left wall first
        {{1, 4}, kWall},  // (2, 4) beside it has the sky on its right: left alone
        {{1, 7}, kWall}, {{2, 7}, kWall}, {{3, 7}, kWall}, {{4, 7}, kWall},  // the block's group
        {{1, 8}, kWall}, {{2, 8}, kWall}, {{3, 8}, kWall}, {{4, 8}, kWall},  // (2, 8) and (3, 8) through it
        {{11, 7}, kOtherWall}, {{12, 7}, kOtherWall},  // the block's shape
    };

    Build();
    Spawn();
    const std::vector<uint16_t> classic = Map();
    EXPECT_EQ(Mismatches({}), 0);

    Choices.modernParts = MODERN_WALLS;  // chosen, with MODERN PLAY off: nothing
    Build();
    Spawn();
    EXPECT_EQ(Mismatches({}), 0);

    Choices.modernPlay = true;
    Build();
    Spawn();
    EXPECT_EQ(Map(), classic);  // the world sees the same empty cells
    EXPECT_EQ(Mismatches(walls), 0);

    // Another island started without the part forgets them.
    Choices.modernPlay = false;
    Spawn();
    Choices.modernPlay = true;
    EXPECT_EQ(Mismatches({}), 0);
}

// The play scene: the coin drawn over the wall its cell takes, and nothing else of the picture
// changed.
class ModernWallsInPlay : public playtest::PlayTest {
protected:
    static constexpr int kCol = 20, kRow = 20;  // the coin between two walls
    void TearDown() override {
        Choices.modernPlay = false;
        Choices.modernParts = 0;
        PlayTest::TearDown();
    }
    // The screen some way into the island, with the coin at `coinCol` on the hero's row.
    refimg::Screen Shot(int coinCol, bool walls) {
        std::vector<uint16_t> cells = playtest::IslandFromText(10, kRow, {"#@.................#",
                                                                          "####################"});
        for (const int at : {kRow * MAP_CELLS + kCol - 1, kRow * MAP_CELLS + kCol + 1, (kRow - 1) * MAP_CELLS + kCol})
            cells[size_t(at)] = kWall;  // closed in: a wall on each side and above, the floor below
        cells[size_t(kRow * MAP_CELLS + coinCol)] = CELL_COIN;
        // A fresh program each time: it keeps the island file it read first.
        playtest::StopProgram();
        WriteIsland(1, cells);
        playtest::StartProgram();
        Choices.modernPlay = walls;
        Choices.modernParts = walls ? MODERN_WALLS : 0u;
        StartGame();
        playtest::Pass(60);
        return refimg::TakeScreen();
    }
};

TEST_F(ModernWallsInPlay, TheCoinShowsOverTheWallAndNothingElseChanges) {
    const refimg::Screen classic = Shot(kCol, false);
    const refimg::Screen walls = Shot(kCol, true);
    const refimg::Screen noCoin = Shot(kCol + 6, false);  // the coin's cell as plain sky
    const int x0 = 16 * kCol - CameraX, y0 = 16 * kRow - CameraY;
    ASSERT_TRUE(x0 >= 16 && y0 >= 0 && x0 + 16 <= SCREEN_WIDTH && y0 + 16 <= HUD_TOP) << x0 << "," << y0;
    int coinPixels = 0, wallPixels = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t i = size_t(y * 320 + x);
            const bool inCell = x >= x0 && x < x0 + 16 && y >= y0 && y < y0 + 16;
            if (!inCell) {
                ASSERT_EQ(walls.pixels[i], classic.pixels[i]) << "outside the coin's cell at " << x << "," << y;
                continue;
            }
            if (classic.pixels[i] != noCoin.pixels[i]) {
                ++coinPixels;
                EXPECT_EQ(walls.pixels[i], classic.pixels[i]) << "the coin at " << x << "," << y;
            } else {
                ++wallPixels;
                EXPECT_EQ(walls.pixels[i], walls.pixels[i - 16]) << "the wall at " << x << "," << y;
            }
        }
    EXPECT_GT(coinPixels, 20);
    EXPECT_GT(wallPixels, 20);
}

TEST(ModernWallTiles, AreTheTileListsBackWalls) {
    levels::TileList tiles;
    std::string error;
    ASSERT_TRUE(tiles.Load(std::string(ZEM_SOURCE_DIR) + "/assets/art/tiles.txt", error)) << error;
    std::vector<uint16_t> backs;
    for (int v = 1; v < TILE_TABLE_SIZE; ++v) {
        const levels::TileEntry* e = tiles.Find(uint16_t(v));
        if (e != nullptr && e->kind == "back") backs.push_back(uint16_t(v));
    }
    EXPECT_EQ(std::vector<uint16_t>(std::begin(BackWallTiles), std::end(BackWallTiles)), backs);
}

}  // namespace
