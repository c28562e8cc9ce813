// Level map: cell access at and beyond the edges, the tile tables, the point probe and the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/blocks.h"
#include "game/level.h"
#include "game/probe.h"
#include "platform/dataerror.h"
#include "world_fixture.h"

namespace {

// The fixture sends data errors to a list and gives each test a temporary folder named after the
// process id and the test. Parallel runs of the same test therefore never share a file.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearBlocks();
        Reports().clear();
        // The handler is saved so TearDown can restore it; otherwise later tests would keep
        // reporting into this fixture's list.
        savedHandler_ = DataErrorHandler;
        // The lambda captures nothing, so it converts to the plain function-pointer type. That is
        // why Reports is a static function rather than a member.
        DataErrorHandler = [](const char* path, const char* problem) { Reports().emplace_back(path, problem); };
        dir_ = std::filesystem::temp_directory_path() /
               ("zem_level_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Blocks and the map are freed on every exit. The folder is removed through an error_code
        // so that a failed removal cannot throw out of TearDown.
        DataErrorHandler = savedHandler_;
        FreeBlocks();
        FreeLevelMap();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Every call overwrites the same file. The temporary ofstream is closed at the end of its full
    // expression, so the bytes are on disk before LoadLevel reads the returned path.
    std::string WriteFile(const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / "lvl.dat").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static std::vector<uint16_t> Snapshot() { return {LevelMap, LevelMap + MAP_CELLS * MAP_CELLS}; }
    static void FillMap(uint16_t value) { std::fill(LevelMap, LevelMap + MAP_CELLS * MAP_CELLS, value); }
    static std::vector<std::pair<std::string, std::string>>& Reports() {
        static std::vector<std::pair<std::string, std::string>> reports;
        return reports;
    }

private:
    DataErrorHandlerFn savedHandler_ = nullptr;
    std::filesystem::path dir_;
};

// Cells are 16 pixels wide. For index 1 at fx 0, fy 8, the point is x = 16·3 + 0 = 48 and y = 56.
// That is the first pixel row of the lower half, so it is solid, while fy 7 is not. The other
// halves split the same way, at 8 pixels.
TEST_F(LevelTest, ProbeSplitsHalfTilesAtTheirMiddle) {
    // Cells from column 2 on, row 3: '#' solid, '=' lower, '^' upper, '[' left, ']' right,
    // 'H' ladder, '.' empty.
    MapFromText(2, 3, {"#=^[]H."});
    struct Case {
        int index, fx, fy, solid;
    } cases[] = {
        {0, 0, 0, 1},  {0, 15, 15, 1},                                  // solid
        {1, 7, 7, 0},  {1, 0, 8, 1},   {1, 15, 15, 1}, {1, 15, 0, 0},   // lower half
        {2, 7, 7, 1},  {2, 0, 8, 0},   {2, 0, 0, 1},   {2, 15, 15, 0},  // upper half
        {3, 7, 15, 1}, {3, 8, 0, 0},   {3, 0, 0, 1},   {3, 15, 15, 0},  // left half
        {4, 7, 15, 0}, {4, 8, 0, 1},   {4, 15, 15, 1}, {4, 0, 0, 0},    // right half
        {5, 0, 0, 0},  {5, 15, 15, 0}, {6, 8, 8, 0},                    // ladder, empty
    };
    for (const Case& c : cases) {
        const int x = 16 * (2 + c.index) + c.fx;
        const int y = 16 * 3 + c.fy;
        EXPECT_EQ(ProbeSolid(uint16_t(x), uint16_t(y)), c.solid) << "cell " << c.index << " at " << c.fx << "," << c.fy;
    }
}

// The grid is 128 by 128 cells, which is 2048 pixels a side. Cell 127 and pixel 2047 are the last
// ones inside. A negative pixel cast to uint16_t becomes 65535 or near it, far outside the grid.
TEST_F(LevelTest, EverythingOutsideTheGridReadsAsSolidWall) {
    MapFromText(0, 0, {"."});
    SetCell(127, 127, 9);
    EXPECT_EQ(GetCell(127, 127), 9);
    EXPECT_EQ(CellAtPixel(2047, 2047), 9);
    EXPECT_EQ(GetCell(128, 0), OUT_OF_MAP);
    EXPECT_EQ(GetCell(0, 128), OUT_OF_MAP);
    EXPECT_EQ(CellAtPixel(2048, 0), OUT_OF_MAP);
    EXPECT_EQ(CellAtPixel(0, 2048), OUT_OF_MAP);
    EXPECT_EQ(CellAtPixel(uint16_t(-1), 0), OUT_OF_MAP);  // a negative coordinate wraps outside
    EXPECT_EQ(CellAtPixel(5, uint16_t(-16)), OUT_OF_MAP);

    // Writes outside are dropped; nothing inside changes.
    const std::vector<uint16_t> before = Snapshot();
    SetCell(128, 0, 7);
    SetCell(0, 128, 7);
    SetCell(uint16_t(-1), uint16_t(-1), 7);
    EXPECT_EQ(Snapshot(), before);

    // Outside the map decides, even under a solid moving block: solid, and no carry.
    MapFromText(10, 10, {"####", "####", "####", "####"});
    // The block is spawned and then moved to −32,−32, so it reaches over both the map's corner and
    // points outside the grid. After SteerBlocks the probe at (5,5) sees its carry of 2, but every
    // outside point reads solid with no carry.
    PlaceBlockGroup(0, 0, 10, 10, 2, 4, 4, 2, 1);
    SpawnBlock(0, 0);
    ASSERT_EQ(Blocks[0].active, 1);
    Blocks[0].x = -32;
    Blocks[0].y = -32;
    SteerBlocks();
    EXPECT_EQ(ProbeSolid(5, 5), 1);
    EXPECT_EQ(CarryX, 2.0f);  // inside the map the block is found
    for (auto [x, y] : {std::pair<int, int>{-1, 5}, {5, -1}, {-16, -16}, {2048, 5}, {5, 2048}}) {
        EXPECT_EQ(ProbeSolid(uint16_t(x), uint16_t(y)), 1) << x << "," << y;
        EXPECT_EQ(CarryX, 0.0f) << x << "," << y;
    }
}

// Each probe starts from a carry of 99 and −99, so only a probe that resets or sets the carry can
// pass. The block's top is at y = 152, which covers pixels 152 to 167. At (164,162) the map's '#'
// (pixels 160 to 175) is also solid, so the map decides and the carry is cleared. At (164,158)
// only the block is solid, so its carry of 3,3 shows.
TEST_F(LevelTest, EveryProbeClearsTheCarryEvenWhenTheMapDecides) {
    // A one-cell solid block moving right and down, lying over a solid map cell and over open map.
    MapFromText(10, 10, {"#.", "..", "..", "..", "#."});
    PlaceBlockGroup(2, 2, 10, 14, 3, 2, 1, 3, 1);  // source: '#' then '.', so the block is "#."
    SpawnBlock(2, 2);
    ASSERT_EQ(Blocks[0].active, 1);
    Blocks[0].x = 16 * 10;
    Blocks[0].y = 16 * 10 - 8;  // its solid cell covers the map's '#' half-way and open air above
    SteerBlocks();
    struct Case {
        int x, y, solid;
        float carryX, carryY;
    } cases[] = {
        {16 * 10 + 4, 16 * 10 + 2, 1, 0.0f, 0.0f},  // map and block both solid: the map decides
        {16 * 10 + 4, 16 * 10 - 2, 1, 3.0f, 3.0f},  // only the block
        {16 * 11 + 4, 16 * 10 - 2, 0, 0.0f, 0.0f},  // the block's open cell
        {16 * 12 + 4, 16 * 10 - 2, 0, 0.0f, 0.0f},  // nothing at all
        {16 * 10 + 4, 16 * 10 + 12, 1, 0.0f, 0.0f},  // the map alone, below the block
    };
    for (const Case& c : cases) {
        CarryX = 99.0f;
        CarryY = -99.0f;
        EXPECT_EQ(ProbeSolid(uint16_t(c.x), uint16_t(c.y)), c.solid) << c.x << "," << c.y;
        EXPECT_EQ(CarryX, c.carryX) << c.x << "," << c.y;
        EXPECT_EQ(CarryY, c.carryY) << c.x << "," << c.y;
    }
}

// Any value from 512 up reads solid at every corner and in the middle of its cell (pixels 48 to
// 63, 64 to 79 for cell 3,4), and never as a ladder.
TEST_F(LevelTest, ValuesBeyondTheTablesAreSolidAndNeverLadders) {
    MapFromText(0, 0, {"H"});
    EXPECT_TRUE(IsLadderCell(216));
    EXPECT_EQ(ProbeSolid(8, 8), 0);
    // 728 is a ladder plus 512, 65535 the largest value a file can hold.
    for (uint16_t value : {512, 600, 728, 746, 65535}) {
        SetCell(3, 4, value);
        EXPECT_EQ(CellAttribute(value), TILE_SOLID) << value;
        EXPECT_FALSE(IsLadderCell(value)) << value;
        EXPECT_FALSE(IsLadderCell(CellAtPixel(3 * 16, 4 * 16))) << value;
        for (auto [fx, fy] : {std::pair<int, int>{0, 0}, {15, 0}, {0, 15}, {15, 15}, {8, 7}})
            EXPECT_EQ(ProbeSolid(uint16_t(48 + fx), uint16_t(64 + fy)), 1) << value;
    }
}

// The cases test the ends of each run of tile values. The scan of the whole table also requires
// that the ladders are exactly these four values and that each one is open, so a ladder never
// blocks the hero.
TEST_F(LevelTest, TileTablesAtTheEndsOfTheirRanges) {
    BuildTileTables();
    struct Case {
        uint16_t value;
        uint8_t attribute;
    } cases[] = {
        {0, TILE_OPEN},          {1, TILE_LOWER_HALF},  {2, TILE_LOWER_HALF}, {3, TILE_SOLID},
        {10, TILE_LOWER_HALF},   {11, TILE_SOLID},      {13, TILE_LEFT_HALF}, {14, TILE_RIGHT_HALF},
        {16, TILE_RIGHT_HALF},   {17, TILE_SOLID},      {34, TILE_UPPER_HALF}, {35, TILE_UPPER_HALF},
        {189, TILE_LEFT_HALF},   {216, TILE_OPEN},      {227, TILE_LOWER_HALF}, {228, TILE_OPEN},
        {232, TILE_OPEN},        {233, TILE_SOLID},     {252, TILE_OPEN},     {253, TILE_UPPER_HALF},
        {362, TILE_UPPER_HALF},  {367, TILE_LOWER_HALF}, {375, TILE_OPEN},    {376, TILE_SOLID},
        {379, TILE_SOLID},       {388, TILE_SOLID},     {389, TILE_OPEN},     {394, TILE_OPEN},
        {395, TILE_SOLID},       {511, TILE_SOLID},
    };
    for (const Case& c : cases) EXPECT_EQ(TileAttributes[c.value], c.attribute) << c.value;
    std::vector<int> ladders;
    for (int v = 0; v < TILE_TABLE_SIZE; ++v)
        if (ClimbableTiles[v] != 0) ladders.push_back(v);
    EXPECT_EQ(ladders, (std::vector<int>{216, 234, 252, 270}));
    for (int v : ladders) EXPECT_EQ(TileAttributes[v], TILE_OPEN) << v;
}

// Cell (col,row) comes from file offset 2·(128·row + col), low byte first. For cell (5,2) the
// index is 261, so its value is 261·7 + 3 = 1830. For the last cell the value is 16383·7 + 3 =
// 114684, which wraps in uint16_t to 49148.
TEST_F(LevelTest, FileCellsAreLittleEndianRowByRow) {
    BuildTileTables();
    std::vector<uint8_t> bytes(LEVEL_FILE_BYTES + 100, 0xEE);  // longer than a level: the rest is ignored
    for (uint32_t i = 0; i < LEVEL_FILE_BYTES / 2; ++i) {
        const uint16_t v = uint16_t(i * 7 + 3);
        bytes[2 * i] = uint8_t(v & 0xFF);
        bytes[2 * i + 1] = uint8_t(v >> 8);
    }
    LoadLevel(WriteFile(bytes).c_str());
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(GetCell(0, 0), 3);
    EXPECT_EQ(GetCell(5, 2), uint16_t((2 * 128 + 5) * 7 + 3));  // offset 2 x (128 r + c)
    EXPECT_EQ(GetCell(127, 127), uint16_t(16383 * 7 + 3));
    for (uint32_t i = 0; i < LEVEL_FILE_BYTES / 2; ++i) ASSERT_EQ(LevelMap[i], uint16_t(i * 7 + 3)) << i;
}

// Only the cells the file covers change: (bytes + 1) / 2 of them, so 5 bytes touch 3 cells. A lone
// trailing byte replaces just the low byte, so 0xABCD becomes 0xAB05. A short file is not reported
// as an error.
TEST_F(LevelTest, ShortFileFillsOnlyTheCellsItHolds) {
    BuildTileTables();
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<uint16_t> firstCells;  // the first four cells afterwards
    } cases[] = {
        {{}, {0xABCD, 0xABCD, 0xABCD, 0xABCD}},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, {0x0201, 0x0403, 0xAB05, 0xABCD}},  // odd byte: low half
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, {0x0201, 0x0403, 0x0605, 0xABCD}},
    };
    for (const Case& c : cases) {
        FillMap(0xABCD);
        LoadLevel(WriteFile(c.bytes).c_str());
        EXPECT_EQ(std::vector<uint16_t>(LevelMap, LevelMap + 4), c.firstCells) << c.bytes.size() << " bytes";
        EXPECT_EQ(GetCell(127, 127), 0xABCD);
        EXPECT_EQ(std::count(LevelMap, LevelMap + MAP_CELLS * MAP_CELLS, uint16_t{0xABCD}),
                  MAP_CELLS * MAP_CELLS - long((c.bytes.size() + 1) / 2));
    }
    EXPECT_TRUE(Reports().empty());
}

// A path that cannot be opened leaves every cell as it was. It is reported once, with the path
// exactly as it was passed in.
TEST_F(LevelTest, FileThatDoesNotOpenLeavesTheMapAndIsReported) {
    BuildTileTables();
    FillMap(0x1234);
    const std::string path = "no-such-folder/lvl9.dat";
    LoadLevel(path.c_str());
    EXPECT_EQ(std::count(LevelMap, LevelMap + MAP_CELLS * MAP_CELLS, uint16_t{0x1234}), MAP_CELLS * MAP_CELLS);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].first, path);
}

}  // namespace
