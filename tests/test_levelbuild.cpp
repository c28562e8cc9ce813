// The level compiler: auto-tiling, marker codes, moving-block groups, errors, the reach check and
// the built island files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/blocks.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/pickups.h"
#include "checks.h"
#include "island.h"
#include "reach.h"
#include "roaming.h"

using namespace levels;

namespace {

const TileList& Tiles() {
    static TileList tiles;
    static bool loaded = false;
    if (!loaded) {
        std::string error;
        loaded = tiles.Load(std::string(ZEM_SOURCE_DIR) + "/assets/art/tiles.txt", error);
        BuildTileTables();  // auto-tiling asks the game's tables how tiles collide
        EXPECT_TRUE(loaded) << error;
    }
    return tiles;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An island source: the header lines, then a 128 x 128 map holding the picture with its top-left
// corner at (col, row) and '.' elsewhere.
struct Source {
    std::vector<std::string> header = {"name TEST", "theme land"};
    std::vector<std::string> rows = std::vector<std::string>(GRID, std::string(GRID, '.'));

    Source& Draw(int col, int row, std::initializer_list<const char*> picture) {
        for (const char* line : picture) {
            for (int c = 0; line[c] != '\0'; ++c) rows[static_cast<size_t>(row)][static_cast<size_t>(col + c)] = line[c];
            ++row;
        }
        return *this;
    }
    // The source line of a map row (lines count from 1; the map line comes after the header).
    int LineOf(int row) const { return static_cast<int>(header.size()) + 2 + row; }
    std::string Text() const {
        std::string s;
        for (const std::string& h : header) s += h + "\n";
        s += "map\n";
        for (const std::string& r : rows) s += r + "\n";
        return s + "end\n";
    }
};

// A floor to stand on and a hero on it, in the bottom-left corner.
Source WithHero() {
    Source s;
    s.Draw(0, 126, {".@.."}).Draw(0, 127, {"####"});
    return s;
}

bool Compile(const Source& s, Island& island, std::vector<Diagnostic>& errors) {
    return CompileIsland(s.Text(), "test.txt", Tiles(), island, errors);
}

Island MustCompile(const Source& s) {
    Island island;
    std::vector<Diagnostic> errors;
    EXPECT_TRUE(Compile(s, island, errors)) << (errors.empty() ? "" : FormatDiagnostic(errors[0]));
    return island;
}

uint16_t Cell(const std::vector<uint16_t>& cells, int col, int row) {
    return cells[static_cast<size_t>(row * GRID + col)];
}

// A tile's kind as "base-sides" with the sides in the order t l r b, so that tables read alike
// whatever letter order the tile list uses; "-" for 0.
std::string KindOf(uint16_t value) {
    if (value == 0) return "-";
    const TileEntry* e = Tiles().Find(value);
    if (e == nullptr) return "?" + std::to_string(value);
    if (!IsShapedBase(e->base)) return e->base;
    std::string s = e->base;
    if (e->sides != 0) s += "-";
    if (e->sides & SIDE_TOP) s += "t";
    if (e->sides & SIDE_LEFT) s += "l";
    if (e->sides & SIDE_RIGHT) s += "r";
    if (e->sides & SIDE_BOTTOM) s += "b";
    return s;
}

Shape ShapeOf(char c) {
    switch (c) {
        case '#': return Shape::Solid;
        case '_': return Shape::LowerHalf;
        case '^': return Shape::UpperHalf;
        case '[': return Shape::LeftHalf;
        case ']': return Shape::RightHalf;
        case ':': return Shape::Back;
        default: return Shape::Empty;
    }
}

struct TileCase {
    const char* theme;
    bool edgeSolid;
    std::vector<std::string> before;  // shapes, one character a cell
    std::vector<std::string> after;   // kinds, a row of space-separated words a row
};

}  // namespace

// ---- auto-tiling

TEST(LevelAutoTile, ShapesBecomeTheThemesTilesByTheirExposedSides) {
    const TileCase cases[] = {
        {"land", false, {"#"}, {"solid-tlrb"}},
        {"land", false, {"###"}, {"solid-tlb solid-tb solid-trb"}},
        {"land", false, {"##", "##"}, {"solid-tl solid-tr", "solid-lb solid-rb"}},
        {"cave", false, {"###", "###", "###"},
         {"solid-tl solid-t solid-tr", "solid-l solid solid-r", "solid-lb solid-b solid-rb"}},
        // at the edge of the map the world is solid: no edge is drawn against it
        {"land", true, {"##", ".."}, {"solid-b solid-b", "- -"}},
        // a lower half on top of solid covers its top; an upper half above does not (land has no
        // up-lr: the nearest is up-l)
        {"land", false, {"_^", "##"}, {"low-lr up-l", "solid-lb solid-trb"}},
        // ledge ends join walls and each other and are open elsewhere; a wall is covered only
        // where a whole side is
        {"land", false, {"#___#", ".___."}, {"solid-tlrb low low low solid-tlrb", "- low-l low low-r -"}},
        {"land", false, {"[", "[", "["}, {"lefthalf-t", "lefthalf", "lefthalf-b"}},
        {"gold", false, {"]", "#"}, {"righthalf-t", "solid-tlrb"}},
        {"gold", false, {"_", "#"}, {"low-l", "solid-lrb"}},
        // the nearest kind when the theme lacks the exact one: gold has no low-lr
        {"gold", false, {"._."}, {"- low-l -"}},
        {"ruin", false, {":"}, {"back"}},
    };
    for (const TileCase& tc : cases) {
        const int width = static_cast<int>(tc.before[0].size()), height = static_cast<int>(tc.before.size());
        std::vector<ShapeCell> shapes;
        for (const std::string& row : tc.before)
            for (char c : row) shapes.push_back({ShapeOf(c), 0});
        std::vector<uint16_t> out;
        int bad = -1;
        std::string reason;
        ASSERT_TRUE(AutoTile(shapes, width, height, tc.theme, tc.edgeSolid, Tiles(), out, bad, reason)) << reason;
        std::vector<std::string> got;
        for (int r = 0; r < height; ++r) {
            std::string line;
            for (int c = 0; c < width; ++c) {
                const uint16_t v = out[static_cast<size_t>(r * width + c)];
                if (v != 0) {
                    EXPECT_EQ(Tiles().Find(v)->theme, tc.theme) << v;
                }
                line += (c ? " " : "") + KindOf(v);
            }
            got.push_back(line);
        }
        EXPECT_EQ(got, tc.after) << tc.theme << " " << tc.before[0];
    }
}

TEST(LevelAutoTile, ExplicitTilesJoinByTheirSolidity) {
    // tile 4 is solid land: the drawn solid beside it shows no edge there; a plant (open) does not join
    std::vector<ShapeCell> shapes = {{Shape::Tile, 4}, {Shape::Solid, 0}, {Shape::Tile, 228}};
    std::vector<uint16_t> out;
    int bad = -1;
    std::string reason;
    ASSERT_TRUE(AutoTile(shapes, 3, 1, "land", false, Tiles(), out, bad, reason));
    EXPECT_EQ(KindOf(out[1]), "solid-trb");
    EXPECT_EQ(out[0], 0);  // explicit tiles are the caller's to place
}

TEST(LevelAutoTile, AThemeWithoutTheShapeIsRefused) {
    std::vector<ShapeCell> shapes = {{Shape::Solid, 0}, {Shape::UpperHalf, 0}};
    std::vector<uint16_t> out;
    int bad = -1;
    std::string reason;
    EXPECT_FALSE(AutoTile(shapes, 2, 1, "tower", false, Tiles(), out, bad, reason));
    EXPECT_EQ(bad, 1);
    EXPECT_NE(reason.find("tower theme has no up tile"), std::string::npos) << reason;
}

TEST(LevelAutoTile, MixedVariantsComeUpEvenlyAndNeverBesideTheirLike) {
    // Three solid cave variants; without "mix" the first is the rule and the others accents.
    Tiles();  // the game's tables, which say how the variants collide
    for (const bool mix : {true, false}) {
        SCOPED_TRACE(mix ? "mix" : "accents");
        const std::string flag = mix ? " mix\n" : "\n";
        TileList list;
        std::string error;
        ASSERT_TRUE(list.Parse("45 cave solid" + flag + "63 cave solid" + flag + "66 cave solid" + flag, "t", error))
            << error;
        const int n = 16;
        std::vector<ShapeCell> shapes(n * n, ShapeCell{Shape::Solid, 0});
        std::vector<uint16_t> out;
        int bad = -1;
        std::string reason;
        ASSERT_TRUE(AutoTile(shapes, n, n, "cave", true, list, out, bad, reason)) << reason;
        std::map<uint16_t, int> uses;
        int alike = 0;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const uint16_t v = out[static_cast<size_t>(r * n + c)];
                ++uses[v];
                alike += (c > 0 && out[static_cast<size_t>(r * n + c - 1)] == v) ||
                         (r > 0 && out[static_cast<size_t>((r - 1) * n + c)] == v);
            }
        ASSERT_EQ(uses.size(), 3u);
        if (mix) {
            EXPECT_EQ(alike, 0);
            for (const auto& [v, count] : uses) EXPECT_GT(count, n * n / 5) << v;
        } else {
            EXPECT_GT(uses[45], n * n / 2);
        }
    }
}

// ---- markers and objects

TEST(LevelCompiler, ObjectCharactersBecomeTheirMarkersAndSpawnAsTheirObjects) {
    struct Case {
        char ch;
        uint16_t marker;
        int enemyType;  // -1: not an enemy
    };
    const Case cases[] = {
        {'F', 381, 0}, {'B', 382, 2}, {'W', 383, 1}, {'s', 384, 3}, {'c', 385, 4}, {'b', 386, 5},
        {'o', 379, -1}, {'a', 388, -1}, {'+', 395, -1},
    };
    Source s = WithHero();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const char picture[2] = {cases[i].ch, 0};
        s.Draw(10 + 2 * static_cast<int>(i), 50, {picture});
    }
    s.Draw(40, 50, {"$&*Y!%"});
    const Island island = MustCompile(s);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Cell(island.cells, 10 + 2 * static_cast<int>(i), 50), cases[i].marker) << cases[i].ch;
    EXPECT_EQ(Cell(island.cells, 1, 126), CELL_HERO);

    SpawnCells(island.cells);
    EXPECT_EQ(Heroes[0].x, 24.0f);
    EXPECT_EQ(Heroes[0].y, 2032.0f);
    int enemy = 0, gold = 0;
    for (const Case& c : cases) {
        if (c.enemyType >= 0) {
            EXPECT_EQ(Enemies[enemy].type, c.enemyType) << c.ch;
            ++enemy;
        } else {
            EXPECT_EQ(Gold[gold].kind, c.marker == CELL_COIN ? GOLD_COIN : c.marker == CELL_AMMO ? GOLD_AMMO : GOLD_LIFE);
            ++gold;
        }
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetCell(static_cast<uint16_t>(40 + i), 50), CELL_FIRST_TREASURE + i);
}

TEST(LevelCompiler, TerrainCharactersLaddersAndExplicitTiles) {
    Source s = WithHero();
    s.header.push_back("ladder 234");
    s.header.push_back("tile p plant-1");
    s.header.push_back("tile x 240");
    s.Draw(20, 60, {"H.p.x.:"});
    const Island island = MustCompile(s);
    EXPECT_EQ(Cell(island.cells, 20, 60), 234);
    EXPECT_EQ(Cell(island.cells, 22, 60), Tiles().WithKind("land", "plant-1")[0]);
    EXPECT_EQ(Cell(island.cells, 24, 60), 240);
    EXPECT_EQ(KindOf(Cell(island.cells, 26, 60)), "back");
    // each theme has a ladder of its own by default
    Source cave = WithHero();
    cave.header[1] = "theme cave";
    cave.Draw(20, 60, {"H"});
    EXPECT_TRUE(IsLadderCell(Cell(MustCompile(cave).cells, 20, 60)));
}

TEST(LevelCompiler, TheReportCountsTheIsland) {
    Source s = WithHero();
    s.Draw(5, 100, {"o.o.a.+", "H..FWBsc", "H......b", ".....H.."});
    s.Draw(30, 60, {".#.", "#o#", ".#."});  // a coin nobody can reach: compiled, but warned of
    const IslandReport r = MustCompile(s).report;
    EXPECT_EQ(r.coins, 3);
    EXPECT_EQ(r.ammo, 1);
    EXPECT_EQ(r.lives, 1);
    EXPECT_EQ(r.enemies, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(r.ladders, 2);
    EXPECT_EQ(r.ladderCells, 3);
    EXPECT_EQ(r.minCol, 0);
    EXPECT_EQ(r.maxCol, 32);
    EXPECT_EQ(r.minRow, 60);
    EXPECT_EQ(r.maxRow, 127);
    EXPECT_EQ(r.warnings, std::vector<std::string>{"coin at column 31, row 61 is walled in on all four sides"});
}

// ---- moving blocks

TEST(LevelCompiler, BlockGroupsSpawnBackIntoTheDrawnBlocks) {
    Source s = WithHero();
    s.header.push_back("block L lift up 2 5");
    s.header.push_back("block X ferry right 1 12");
    s.header.push_back("block P plug down-left 3 1");
    s.Draw(30, 80, {"LLL", "..L", "..L"});    // a hook shape, 3 x 3
    s.Draw(60, 90, {"XXXXXX", "XXXXXX"});    // wider than its settings group
    s.Draw(90, 40, {"P"});                    // one cell: its group reaches past it
    s.Draw(30, 77, {"#####"}).Draw(10, 0, {"o"});
    const Island island = MustCompile(s);
    ASSERT_EQ(island.blocks.size(), 3u);

    // what the spawn leaves of the map: the compiled cells with the groups and stores emptied
    std::vector<uint16_t> expected = island.cells;
    for (const BlockPlan& b : island.blocks) {
        for (int r = b.row; r <= b.row + 1; ++r)
            for (int c = b.col; c <= b.col + 3; ++c) expected[static_cast<size_t>(r * GRID + c)] = 0;
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c) expected[static_cast<size_t>((b.storeRow + r) * GRID + b.storeCol + c)] = 0;
    }
    expected[static_cast<size_t>(126 * GRID + 1)] = 0;  // the hero
    expected[static_cast<size_t>(10)] = 0;              // the coin

    SpawnCells(island.cells);
    const struct {
        int col, row, width, height, speed, dir, period;
        std::vector<std::string> shape;
    } want[3] = {  // in the spawn's scan order
        {90, 40, 1, 1, 3, 5, 16, {"#"}},
        {30, 80, 3, 3, 2, 0, 80, {"###", "..#", "..#"}},
        {60, 90, 6, 2, 1, 2, 192, {"######", "######"}},
    };
    for (int i = 0; i < 3; ++i) {
        const MovingBlock& b = Blocks[i];
        ASSERT_EQ(b.active, 1);
        EXPECT_EQ(b.x, 16 * want[i].col);
        EXPECT_EQ(b.y, 16 * want[i].row);
        EXPECT_EQ(b.width, want[i].width);
        EXPECT_EQ(b.height, want[i].height);
        EXPECT_EQ(b.speed, want[i].speed);
        EXPECT_EQ(b.dir, want[i].dir);
        EXPECT_EQ(b.period, want[i].period);
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c) {
                const uint16_t v = b.cells[r * b.width + c];
                const bool drawn = want[i].shape[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
                EXPECT_EQ(drawn, v != 0) << i << " " << c << "," << r;
                if (drawn) {
                    EXPECT_EQ(CellAttribute(v), TILE_SOLID);
                }
            }
    }
    EXPECT_EQ(Blocks[3].active, 0);
    EXPECT_EQ(KindOf(Blocks[0].cells[0]), "plate-tlrb");
    EXPECT_EQ(KindOf(Blocks[1].cells[0]), "plate-tlb");  // tiled as a shape of its own, in plates
    // the rest of the map is untouched, the block's old places and stores empty
    for (int i = 0; i < GRID * GRID; ++i)
        ASSERT_EQ(LevelMap[i], expected[static_cast<size_t>(i)]) << "column " << i % GRID << ", row " << i / GRID;
    FreeBlocks();
}

// ---- errors

TEST(LevelCompiler, ErrorsNameTheLineColumnAndProblem) {
    struct Case {
        const char* what;
        Source source;
        int row;       // map row of the error, or -1 for a header line / -2 for no line
        int line;      // header line when row is -1
        int column;
        const char* message;
    };
    const auto with = [](std::function<void(Source&)> change) {
        Source s = WithHero();
        change(s);
        return s;
    };
    std::vector<Case> cases = {
        {"unknown character", with([](Source& s) { s.Draw(7, 20, {"Q"}); }), 20, 0, 8, "unknown character 'Q'"},
        {"no hero", with([](Source& s) { s.Draw(1, 126, {"."}); }), -1, 3, 0, "no hero start"},
        {"two heroes", with([](Source& s) { s.Draw(50, 126, {"@"}); }), 126, 0, 51, "a second hero start"},
        {"too many pick-ups",
         with([](Source& s) {
             for (int i = 0; i < 257; ++i) s.rows[static_cast<size_t>(10 + i / 100)][static_cast<size_t>(i % 100)] = i % 2 ? 'o' : 'a';
         }),
         12, 0, 57, "more than 256 pick-ups"},
        {"too many enemies",
         with([](Source& s) {
             for (int i = 0; i < 257; ++i) s.rows[static_cast<size_t>(10 + i / 100)][static_cast<size_t>(i % 100)] = "FWBscb"[i % 6];
         }),
         12, 0, 57, "more than 256 enemies"},
        {"too many blocks",
         with([](Source& s) {
             const char* symbols = "0123456789ACDEGIJ";
             for (int i = 0; i < 17; ++i) {
                 s.header.push_back(std::string("block ") + symbols[i] + " b" + std::to_string(i) + " up 1 1");
                 s.rows[40][static_cast<size_t>(5 * i)] = symbols[i];
             }
         }),
         -1, 19, 1, "more than 16 moving blocks"},
        {"speed", with([](Source& s) { s.header.push_back("block L lift up 9 4"); }), -1, 3, 17, "block speed '9' is out of range"},
        {"time", with([](Source& s) { s.header.push_back("block L lift up 1 0"); }), -1, 3, 19, "block time '0' is out of range"},
        {"direction", with([](Source& s) { s.header.push_back("block L lift north 1 4"); }), -1, 3, 14, "unknown direction 'north'"},
        {"leaves the map",
         with([](Source& s) {
             s.header.push_back("block L lift up 2 4");
             s.Draw(20, 5, {"LL"});
         }),
         -1, 3, 0, "would leave the map"},
        {"group on a drawn cell",
         with([](Source& s) {
             s.header.push_back("block L lift up 1 4");
             s.Draw(20, 50, {"L.o"});
         }),
         50, 0, 23, "this cell must be empty"},
        {"nowhere to store",
         with([](Source& s) {
             s.header.push_back("block L big up 1 1");
             for (int r = 2; r < 120; ++r) s.rows[static_cast<size_t>(r)] = std::string(GRID, r < 66 ? 'L' : '#');
         }),
         -1, 3, 0, "no empty 128 x 64 area"},
        {"block not drawn", with([](Source& s) { s.header.push_back("block L lift up 1 4"); }), -1, 3, 0, "is not drawn"},
        {"too few rows", with([](Source& s) { s.rows.pop_back(); }), -2, 0, 1, "the map has 127 rows"},
        {"long row", with([](Source& s) { s.rows[5] += "#"; }), 5, 0, 129, "the row has 129 characters"},
        {"short row", with([](Source& s) { s.rows[6].pop_back(); }), 6, 0, 128, "the row has 127 characters"},
        {"other theme's tile", with([](Source& s) { s.header.push_back("tile x 44"); }), -1, 3, 8,
         "tile 44 belongs to the cave theme, not the land theme"},
        {"unknown kind", with([](Source& s) { s.header.push_back("tile x torch"); }), -1, 3, 8,
         "the land theme has no tile of kind 'torch'"},
        {"marker as a tile", with([](Source& s) { s.header.push_back("tile x 380"); }), -1, 3, 8, "not in the tile list"},
        {"shape the theme lacks",
         with([](Source& s) {
             s.header[1] = "theme tower";
             s.Draw(9, 30, {"^"});
         }),
         30, 0, 10, "the tower theme has no up tile"},
        {"character taken", with([](Source& s) { s.header.push_back("tile o 4"); }), -1, 3, 6, "already has a meaning"},
        {"faller of no creature", with([](Source& s) { s.header.push_back("faller S o"); }), -1, 3, 10,
         "'o' is no creature's character"},
        {"faller's character taken", with([](Source& s) { s.header.push_back("faller # s"); }), -1, 3, 8, "already has a meaning"},
        {"pit off the map", with([](Source& s) { s.header.push_back("pit 20 128"); }), -1, 3, 5, "pit needs the COLUMN and ROW"},
        {"pit without a row", with([](Source& s) { s.header.push_back("pit 20"); }), -1, 3, 5, "pit needs the COLUMN and ROW"},
    };
    for (const Case& c : cases) {
        Island island;
        std::vector<Diagnostic> errors;
        EXPECT_FALSE(Compile(c.source, island, errors)) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        const Diagnostic& d = errors[0];
        EXPECT_EQ(d.file, "test.txt");
        const int line = c.row >= 0 ? c.source.LineOf(c.row)
                         : c.row == -1 ? c.line
                                       : static_cast<int>(c.source.header.size()) + 2 + GRID - 1;
        EXPECT_EQ(d.line, line) << c.what << ": " << FormatDiagnostic(d);
        EXPECT_EQ(d.column, c.column) << c.what << ": " << FormatDiagnostic(d);
        EXPECT_NE(d.message.find(c.message), std::string::npos) << c.what << ": " << FormatDiagnostic(d);
    }
}

// ---- the reach check

TEST(LevelReach, FindsCoinsOutOfReachAndPitsWithNoWayOut) {
    Source s;
    for (int r = 100; r < GRID; ++r) s.rows[static_cast<size_t>(r)] = std::string(GRID, '#');
    s.Draw(4, 99, {"@"});
    s.Draw(20, 96, {"o"});       // three cells above the floor: a jump
    s.Draw(30, 94, {"o"});       // five: the top of a jump
    s.Draw(110, 93, {"o"});      // six: out of reach
    s.Draw(40, 80, {"o"});       // at the top of a ladder
    for (int r = 80; r < 100; ++r) s.Draw(41, r, {"H"});
    s.Draw(60, 100, {"....."});  // a pit seven deep with a coin at the bottom
    for (int r = 101; r < 107; ++r) s.Draw(60, r, {"....."});
    s.Draw(62, 106, {"o"});
    s.Draw(90, 100, {"..."});    // a pit three deep: a jump gets out
    s.Draw(90, 101, {"..."}).Draw(90, 102, {"..."});
    const Island island = MustCompile(s);
    SpawnCells(island.cells);
    const ReachResult r = CheckReach();
    ASSERT_EQ(r.missed.size(), 1u);
    EXPECT_EQ(Gold[r.missed[0]].x, 110 * 16 + 8);
    ASSERT_FALSE(r.traps.empty());
    for (const ReachPlace& p : r.traps) {
        EXPECT_GE(p.x / 16, 60);
        EXPECT_LE(p.x / 16, 64);
        EXPECT_EQ(p.y / 16, 107);
    }
}

// A lift that comes down over the floor pushes a hero standing there into the rock for good; one
// that stops above a standing hero's head, or a block that rises from the floor, does not.
TEST(LevelReach, FindsBlocksThatComeDownIntoTheGround) {
    struct Case {
        const char* block;
        int row;
        bool sinks;
    };
    for (const Case& c : {Case{"block L lift down 1 10", 90, true}, Case{"block L lift down 1 8", 90, false},
                          Case{"block L riser up 1 4", 98, false}}) {
        SCOPED_TRACE(c.block);
        Source s;
        for (int r = 100; r < GRID; ++r) s.rows[static_cast<size_t>(r)] = std::string(GRID, '#');
        s.Draw(4, 99, {"@"});
        s.header.push_back(c.block);
        s.Draw(20, c.row, {"LLLL"});
        if (c.row == 98) s.Draw(20, 99, {"LLLL"});  // resting on the floor: two rows tall
        SpawnCells(MustCompile(s).cells);
        const std::vector<SinkingBlock> sinking = SinkingBlocks();
        ASSERT_EQ(sinking.size(), c.sinks ? 1u : 0u);
        if (!c.sinks) continue;
        EXPECT_EQ(sinking[0].startX, 20 * 16);
        EXPECT_EQ(sinking[0].startY, 90 * 16);
        EXPECT_EQ(sinking[0].y, 100 * 16);  // the floor's top
        EXPECT_GE(sinking[0].x / 16, 20);
        EXPECT_LE(sinking[0].x / 16, 23);
    }
}

// ---- design checks

namespace {

// Solid ground in the last two rows across the width and the hero on it at the left.
Source Grounded() {
    Source s;
    for (int r = GRID - 2; r < GRID; ++r) s.rows[static_cast<size_t>(r)] = std::string(GRID, '#');
    s.Draw(4, GRID - 3, {"@"});
    return s;
}

std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace

TEST(LevelChecks, TheLastTwoRowsAreSolidGroundAndNoBlockTravelsIntoThem) {
    EXPECT_TRUE(MapWarnings(MustCompile(Grounded())).empty());

    Source pit = Grounded();
    pit.Draw(50, GRID - 2, {"...", "..."});  // a pit to the map's edge, under the HUD
    EXPECT_EQ(MapWarnings(MustCompile(pit)),
              (std::vector<std::string>{"row 126 is not solid ground under the HUD (columns 50-52)",
                                        "row 127 is not solid ground under the HUD (columns 50-52)"}));

    Source halves = Grounded();
    halves.Draw(90, GRID - 2, {"_"});  // a half cell is no ground to stand on down there
    EXPECT_EQ(Matching(MapWarnings(MustCompile(halves)), "row 126"),
              (std::vector<std::string>{"row 126 is not solid ground under the HUD (columns 90-90)"}));

    // a one-row lift from row 121: four cells down stops on row 125, five reach row 126
    for (const auto& [line, warned] : {std::pair{"block L lift down 1 4", false}, std::pair{"block L lift down 1 5", true},
                                       std::pair{"block L lift up 1 5", false}}) {
        SCOPED_TRACE(line);
        Source s = Grounded();
        s.header.push_back(line);
        s.Draw(20, 121, {"LLLL"});
        EXPECT_EQ(Matching(MapWarnings(MustCompile(s)), "block"),
                  warned ? std::vector<std::string>{"block 'lift' travels into the last two rows"} : std::vector<std::string>{});
    }
}

// A block shows tiles of its own; the same tile in the static map makes it look like a ledge.
TEST(LevelChecks, BlockTilesThatTheMapAlsoShowsAreWarnedOf) {
    Source s = Grounded();
    s.header.push_back("block L ferry right 1 4");
    s.Draw(20, 100, {"LLLL"});
    const Island clean = MustCompile(s);
    EXPECT_TRUE(Matching(MapWarnings(clean), "block").empty());

    const BlockPlan& b = clean.blocks[0];
    const uint16_t end = Cell(clean.cells, b.storeCol, b.storeRow);  // the block's left end
    s.header.push_back("tile x " + std::to_string(end));
    s.Draw(60, 110, {"x"});
    const std::vector<std::string> w = Matching(MapWarnings(MustCompile(s)), "block");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("tile " + std::to_string(end) + ", which the map also shows at column 60, row 110"), std::string::npos)
        << w[0];
}

TEST(LevelChecks, ScreenSizedStretchesLaidOutAlikeAreWarnedOf) {
    // a room of ledges, a ladder and a half wall, irregular enough to be unique
    const std::initializer_list<const char*> room = {
        "#....................",
        "#..###.......H.......",
        "#............H....##.",
        "#......__....H.......",
        "#............H.......",
        "#..]....###########..",
        "#..].................",
        "#..].....o...........",
        "#..###########....###",
        "#....................",
        "#.......##...........",
    };
    Source once = Grounded();
    once.Draw(10, 20, room);
    EXPECT_TRUE(RepeatedStretches(MustCompile(once)).empty());

    Source twice = once;
    twice.Draw(70, 90, room);
    const std::vector<std::string> w = RepeatedStretches(MustCompile(twice));
    // one line for the copy: the stretch of it that shows most, named with its twin
    EXPECT_EQ(w, std::vector<std::string>{"the 20 x 11 cells from column 10, row 19 are laid out as those from column 70, row 89"});

    // open sky, flat ground and a lone ledge repeat freely
    Source flat = Grounded();
    for (int r = 100; r < GRID; ++r) flat.rows[static_cast<size_t>(r)] = std::string(GRID, '#');
    flat.Draw(4, 99, {"@"});
    flat.Draw(30, 50, {"#####"}).Draw(60, 80, {"#####"});
    EXPECT_EQ(RepeatedStretches(MustCompile(flat)), std::vector<std::string>{});
}

// Every coin lies in sight of a place the hero gets to: on screen and not behind rock.
TEST(LevelChecks, CoinsInSightOfNoPlaceTheHeroGetsToAreWarnedOf) {
    Source s = Grounded();
    s.Draw(30, 125, {"o"});        // on the way
    s.Draw(40, 118, {"o"});        // far out of reach above the floor, but in sight
    s.Draw(60, 118, {"#######",    // a sealed room on the floor that the hero cannot get over
                     "#.....#",
                     "#.....#",
                     "#.....#",
                     "#..o..#",
                     "#.....#",
                     "#.....#",
                     "#######"});
    s.Draw(60, 110, {"#", "#", "#", "#", "#", "#", "#", "#"});
    s.Draw(100, 125, {"o"});       // beyond the room: out of sight of every place
    SpawnCells(MustCompile(s).cells);
    const std::vector<CoinPlace> coins = SpawnedCoins();
    ASSERT_EQ(coins.size(), 4u);
    const ReachResult reach = CheckReach();
    EXPECT_EQ(HiddenCoinWarnings(coins, reach.found),
              (std::vector<std::string>{"the coin at column 63, row 122 is in sight of no place the hero gets to",
                                        "the coin at column 100, row 125 is in sight of no place the hero gets to"}));
}

// A creature walks no more than two cells below a place the hero drops from: deeper, it is under
// the HUD when he steps off.
TEST(LevelChecks, CreaturesWalkingMoreThanTwoCellsBelowADropAreWarnedOf) {
    struct Case {
        int height;   // cells of the hero's step (columns 0 to 4) above the creature's floor
        bool walled;  // a wall between the step's foot and the creature's walk
        int end;      // the column of the wall that closes the walk on the right
        const char* warning;
    };
    for (const Case& c : {Case{2, false, 20, ""}, Case{3, false, 20, "a snail walks at column 14, row 125, 3 cells below"},
                          Case{3, true, 20, ""}, Case{6, false, 20, "a snail walks at column 14, row 125, 6 cells below"},
                          Case{6, false, 26, ""}}) {  // a walk wider than the screen: met face to face
        SCOPED_TRACE(testing::Message() << c.height << (c.walled ? " walled" : "") << " to " << c.end);
        Source s = Grounded();
        s.rows[GRID - 3][4] = '.';
        for (int r = GRID - 2 - c.height; r < GRID - 2; ++r) s.Draw(0, r, {"#####"});
        s.Draw(4, GRID - 3 - c.height, {"@"});
        s.Draw(14, GRID - 3, {"s"});  // in a pit narrower than the screen
        for (int r = GRID - 14; r < GRID - 2; ++r) s.Draw(c.end, r, {"#"});
        if (c.walled)
            for (int r = GRID - 14; r < GRID - 2; ++r) s.Draw(8, r, {"#"});
        SpawnCells(MustCompile(s).cells);
        const std::vector<CreaturePlace> creatures = SpawnedCreatures();
        ASSERT_EQ(creatures.size(), 1u);
        const std::vector<std::string> w = DeepCreatureWarnings(creatures, CheckReach().found);
        if (*c.warning == '\0') {
            EXPECT_EQ(w, std::vector<std::string>{});
        } else {
            ASSERT_EQ(w.size(), 1u);
            EXPECT_EQ(w[0].rfind(c.warning, 0), 0u) << w[0];
        }
    }
}

// Standing still at the start for five seconds costs no life: no creature gets there by then.
TEST(LevelChecks, CreaturesThatReachAStandingHeroAtTheStartAreWarnedOf) {
    struct Case {
        const char* picture;  // from column 2 on the floor row; the hero stands in column 4
        size_t warnings;
    };
    for (const Case& c : {Case{"#.@......W...#", 1}, Case{"#.@.....#..W.#", 0}, Case{"#.@.......#..........s#", 0},
                          Case{"#.@....s.....#", 1}}) {
        SCOPED_TRACE(c.picture);
        Source s = Grounded();
        s.rows[GRID - 3][4] = '.';
        s.Draw(2, GRID - 3, {c.picture});
        SpawnCells(MustCompile(s).cells);
        const std::vector<std::string> w = StartWarnings();
        ASSERT_EQ(w.size(), c.warnings);
        if (!w.empty()) {
            EXPECT_NE(w[0].find("reaches the hero standing at the start on tick "), std::string::npos) << w[0];
        }
    }
}

// ---- creatures over time

namespace {

// A ledge of earth in the air over solid ground, with the creature drawn on its middle; lips are
// half cells at its ends, which a creature takes for a wall.
Source Ledge(bool lips, char creature) {
    Source s = Grounded();
    s.Draw(20, 110, {lips ? "_........_" : ".........."});
    s.Draw(20, 111, {"##########"});
    s.rows[110][25] = creature;
    return s;
}

std::vector<Roamer> Followed(const Source& s, int32_t ticks) {
    const Island island = MustCompile(s);
    SpawnCells(island.cells);
    return FollowCreatures(island.fallers, ticks);
}

}  // namespace

// Followed for a while without the hero, a creature that keeps to its floor passes; one that
// walks off it is reported with where it landed and where it ended, unless the island marks it a
// faller.
TEST(LevelCreatures, CreaturesThatLeaveTheirFloorAreReportedUnlessTheyAreFallers) {
    constexpr int32_t kTicks = 3000;  // long enough to walk a screen and back
    Source pit = Grounded();
    pit.Draw(30, GRID - 2, {"....", "...."});  // a pit two cells deep in the ground the snail walks
    pit.Draw(40, GRID - 3, {"s"});
    Source faller = Ledge(false, 'S');
    faller.header.push_back("faller S s");
    Source flyer = Grounded();
    flyer.Draw(10, 100, {"#.........F........#"});
    struct Case {
        const char* what;
        Source source;
        const char* warning;  // the start of the one warning, or "" for none
    };
    const std::vector<Case> cases = {
        {"a ledge with lips", Ledge(true, 's'), ""},
        {"a big walker between lips", Ledge(true, 'B'), ""},
        {"a ledge without lips", Ledge(false, 's'),
         "a snail drawn at column 25, row 110 leaves its floor (columns 20-29) on tick "},
        {"a floor with a pit", pit, "a snail drawn at column 40, row 125 leaves its floor (columns 34-127) on tick "},
        {"a faller", faller, ""},
        {"a flyer between walls", flyer, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Roamer> roamers = Followed(c.source, kTicks);
        ASSERT_EQ(roamers.size(), 1u);
        const std::vector<std::string> w = RoamingWarnings(roamers, kTicks);
        if (*c.warning == '\0') {
            EXPECT_EQ(w, std::vector<std::string>{});
            EXPECT_NE(RoamingReport(roamers, kTicks)[0].find("every one keeps to its floor"), std::string::npos);
            continue;
        }
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0].rfind(c.warning, 0), 0u) << w[0];
    }

    // where they went: off the ledge onto the ground below, and into the pit
    const Roamer off = Followed(Ledge(false, 's'), kTicks)[0];
    EXPECT_EQ(off.homeY, 111 * 16);
    EXPECT_EQ(off.landY, 126 * 16);
    EXPECT_EQ(off.endY, 126 * 16);
    EXPECT_NE(RoamingWarnings({off}, kTicks)[0].find(", lands at column "), std::string::npos);
    EXPECT_NE(RoamingWarnings({off}, kTicks)[0].find(", 15 cells below its start"), std::string::npos);
    const Roamer fell = Followed(pit, kTicks)[0];
    EXPECT_EQ(fell.landY, GRID * 16);  // the pit's floor is the map's edge
    EXPECT_GE(fell.endX, 30 * 16);
    EXPECT_LT(fell.endX, 34 * 16);

    // the faller goes, and the report says where
    const std::vector<Roamer> let = Followed(faller, kTicks);
    EXPECT_TRUE(let[0].faller);
    EXPECT_GE(let[0].leftTick, 0);
    EXPECT_EQ(RoamingReport(let, kTicks),
              (std::vector<std::string>{"  creatures  1 followed for 3000 ticks without the hero: every one keeps to its floor; 1 faller let go",
                                        "    faller snail from column 25, row 110 to column " +
                                            std::to_string(let[0].endX / 16) + ", row 125"}));
}

// A marked pit to learn in is left by one jump from every place on its floor; a deeper one, or
// one under a ceiling, holds the hero, and a mark with no floor under it is named.
TEST(LevelCreatures, MarkedPitsAreLeftByOneJumpFromAnywhereOnTheirFloor) {
    struct Case {
        const char* what;
        int depth;        // cells
        bool roofed;      // a ceiling over the pit, one cell above the ground
        const char* mark;
        const char* warning;
    };
    for (const Case& c : {Case{"two cells deep", 2, false, "pit 32 101", ""},
                          Case{"six cells deep", 6, false, "pit 32 105", "the pit marked at column 32, row 105 holds the hero"},
                          Case{"under a ceiling", 2, true, "pit 32 101", "the pit marked at column 32, row 101 holds the hero"},
                          Case{"a mark in the rock", 2, false, "pit 32 110", "has no floor the hero stands on"}}) {
        SCOPED_TRACE(c.what);
        Source s;
        for (int r = 100; r < GRID; ++r) s.rows[static_cast<size_t>(r)] = std::string(GRID, '#');
        for (int r = 90; r < 100; ++r) s.rows[static_cast<size_t>(r)] = std::string(GRID, '.');
        s.Draw(4, 99, {"@"});
        for (int r = 100; r < 100 + c.depth; ++r) s.Draw(30, r, {"....."});
        if (c.roofed) s.Draw(26, 98, {"#############"});
        s.header.push_back(c.mark);
        const Island island = MustCompile(s);
        SpawnCells(island.cells);
        const std::vector<PitCheck> pits = CheckPits(island.pits);
        ASSERT_EQ(pits.size(), 1u);
        const std::vector<std::string> w = PitWarnings(pits);
        if (*c.warning == '\0') {
            EXPECT_EQ(w, std::vector<std::string>{});
            EXPECT_GT(pits[0].places, 20);  // the five cells less the hero's width
            EXPECT_NE(PitReport(pits)[0].find("one jump leaves each from anywhere on its floor"), std::string::npos);
            continue;
        }
        ASSERT_EQ(w.size(), 1u);
        EXPECT_NE(w[0].find(c.warning), std::string::npos) << w[0];
    }
}

// ---- the built islands

TEST(LevelFiles, BuiltIslandsAreTheirSourcesCompiled) {
    for (int n = 1; n <= 5; ++n) {
        const std::string source = std::string(ZEM_SOURCE_DIR) + "/assets/islands/island" + std::to_string(n) + ".txt";
        Island first, second;
        std::vector<Diagnostic> errors;
        ASSERT_TRUE(CompileIsland(ReadText(source), source, Tiles(), first, errors))
            << (errors.empty() ? "" : FormatDiagnostic(errors[0]));
        ASSERT_TRUE(CompileIsland(ReadText(source), source, Tiles(), second, errors));
        EXPECT_EQ(first.cells, second.cells);
        const std::string built = ReadText(std::string(ZEM_DATA_DIR) + "/lvl" + std::to_string(n) + ".dat");
        ASSERT_EQ(built.size(), LEVEL_FILE_BYTES) << n;
        const std::vector<uint8_t> bytes = LevelFileBytes(first.cells);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(built.data()))) << n;
        EXPECT_GT(first.report.coins, 0) << n;
    }
}
