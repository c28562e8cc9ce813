// Island sources: parsing the text, checking it, and laying out the level file's cells.
#include "island.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "game/blocks.h"
#include "game/level.h"

namespace levels {

const uint16_t EnemyMarkers[6] = {CELL_FLYER, CELL_WALKER, CELL_BIG_WALKER,
                                  CELL_SNAIL, CELL_CATERPILLAR, CELL_BEETLE};
const char* const EnemyNames[6] = {"flyer", "walker", "big walker", "snail", "caterpillar", "beetle"};
const char* const DirectionNames[8] = {"up",   "up-right",  "right", "down-right",
                                       "down", "down-left", "left",  "up-left"};

std::string FormatDiagnostic(const Diagnostic& d) {
    std::string s = d.file;
    if (d.line > 0) s += ":" + std::to_string(d.line);
    if (d.column > 0) s += ":" + std::to_string(d.column);
    return s + ": " + d.message;
}

// Writes each cell as two bytes, low byte first, in the same row-major order as the cells. For
// example, a cell value of 300 (0x012C) becomes the bytes 44 then 1, so the output is always
// exactly twice as long as the cell vector.
std::vector<uint8_t> LevelFileBytes(const std::vector<uint16_t>& cells) {
    std::vector<uint8_t> bytes;
    bytes.reserve(cells.size() * 2);
    for (uint16_t v : cells) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

std::vector<std::string> IslandReport::text() const {
    std::vector<std::string> lines;
    lines.push_back(name + " (" + theme + ")");
    // This line is printed only when the column bounds form a range, and Report's scan makes them
    // one as soon as it meets any non-empty design cell.
    if (maxCol >= minCol) {
        lines.push_back("  playfield  " + std::to_string(maxCol - minCol + 1) + " x " +
                        std::to_string(maxRow - minRow + 1) + " cells (columns " + std::to_string(minCol) +
                        "-" + std::to_string(maxCol) + ", rows " + std::to_string(minRow) + "-" +
                        std::to_string(maxRow) + ")");
    }
    lines.push_back("  coins      " + std::to_string(coins));
    // The total counts only coins, ammunition and extra lives; treasures and the hero start are
    // not pick-ups here.
    lines.push_back("  pick-ups   " + std::to_string(coins + ammo + lives) + ": " + std::to_string(coins) +
                    " coins, " + std::to_string(ammo) + " ammunition, " + std::to_string(lives) +
                    (lives == 1 ? " extra life" : " extra lives"));
    int total = 0;
    std::string byType;
    // The index t is the creature type, and it lines up with EnemyMarkers and EnemyNames.
    for (int t = 0; t < 6; ++t) {
        total += enemies[static_cast<size_t>(t)];
        byType += std::string(t ? ", " : "") + EnemyNames[t] + " " + std::to_string(enemies[static_cast<size_t>(t)]);
    }
    lines.push_back("  enemies    " + std::to_string(total) + ": " + byType);
    lines.push_back("  blocks     " + std::to_string(blocks));
    lines.push_back("  ladders    " + std::to_string(ladders) + " (" + std::to_string(ladderCells) + " cells)");
    for (const std::string& w : warnings) lines.push_back("  warning    " + w);
    return lines;
}

namespace {

struct Token {
    std::string text;
    int column = 0;  // from 1
};

// Splits only on spaces and tabs and records 1-based columns for error messages. For example,
// "tile x 12" gives ("tile", 1), ("x", 6) and ("12", 8).
std::vector<Token> Tokens(const std::string& line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        out.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return out;
}

// Accepts only plain digits, with no sign, no spaces and at most 6 characters, so the value stays
// at or below 999999. An empty string, "-1" and "1e3" all fail.
bool ParseNumber(const std::string& s, long& value) {
    if (s.empty() || s.size() > 6) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    value = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

// This is the ladder tile an island gets when it has no ladder line; Run parses the returned text
// with atoi. Any theme not named here gets the last value.
const char* ThemeLadder(const std::string& theme) {
    if (theme == "cave" || theme == "gold") return "252";
    if (theme == "ruin") return "270";
    return "216";
}

std::string ObjectName(uint16_t marker);

// The position of each character is the creature type, matching EnemyMarkers, so 'F' is type 0 and
// 'b' is type 5.
constexpr char kEnemyChars[6] = {'F', 'W', 'B', 's', 'c', 'b'};  // the creatures' map characters, by type

class Compiler {
public:
    // Fills the built-in legend first, so NewSymbol refuses to let a tile, block or faller line
    // redefine any of these characters, '#' and '.' included. Treasure values are
    // CELL_FIRST_TREASURE plus 0 to 5 in the order of treasureChars.
    Compiler(const std::string& fileName, const TileList& tiles, std::vector<Diagnostic>& errors)
        : file_(fileName), tiles_(tiles), errors_(errors) {
        Define('.', {Shape::Empty});
        Define('#', {Shape::Solid});
        Define('_', {Shape::LowerHalf});
        Define('^', {Shape::UpperHalf});
        Define('[', {Shape::LeftHalf});
        Define(']', {Shape::RightHalf});
        Define(':', {Shape::Back});
        Define('H', {Shape::Ladder});
        Define('@', {Shape::Object, CELL_HERO});
        Define('o', {Shape::Object, CELL_COIN});
        Define('a', {Shape::Object, CELL_AMMO});
        Define('+', {Shape::Object, CELL_LIFE});
        for (int t = 0; t < 6; ++t) Define(kEnemyChars[t], {Shape::Object, EnemyMarkers[t]});
        const char treasureChars[6] = {'$', '&', '*', 'Y', '!', '%'};
        for (int i = 0; i < 6; ++i)
            Define(treasureChars[i], {Shape::Object, static_cast<uint16_t>(CELL_FIRST_TREASURE + i)});
    }

    bool Run(const std::string& text, Island& out);

private:
    void Error(int line, int column, const std::string& message) {
        // The cap counts everything in the caller's vector. Messages past 50 are dropped, but the
        // vector is already non-empty, so compilation still fails.
        if (errors_.size() < 50) errors_.push_back({file_, line, column, message});
    }
    // The legend is indexed through uint8_t so that characters above 127 don't produce a negative
    // index. defined_ separates a character that was given a meaning, even Shape::Empty, from one
    // that is still default-initialised.
    void Define(char ch, Symbol s) {
        legend_[static_cast<uint8_t>(ch)] = s;
        defined_[static_cast<uint8_t>(ch)] = true;
    }
    void ParseHeader(int lineNo, const std::string& line);
    void ParseTile(int lineNo, const std::vector<Token>& t);
    void ParseBlock(int lineNo, const std::vector<Token>& t);
    void ParseFaller(int lineNo, const std::vector<Token>& t);
    void ParsePit(int lineNo, const std::vector<Token>& t);
    bool NewSymbol(int lineNo, const Token& t);
    void PlaceBlocks(std::vector<uint16_t>& cells);
    void Report(IslandReport& report) const;
    bool Buried(int c, int r) const;
    const Symbol& At(int c, int r) const { return grid_[static_cast<size_t>(r * GRID + c)]; }

    std::string file_;
    const TileList& tiles_;
    std::vector<Diagnostic>& errors_;
    std::array<Symbol, 256> legend_{};
    std::array<bool, 256> defined_{};
    std::string name_, theme_;
    // A value of 0 means no ladder line was seen; Run then fills it in from ThemeLadder once the
    // header is parsed.
    uint16_t ladder_ = 0;
    int ladderLine_ = 0;
    std::vector<BlockPlan> blocks_;
    // Indexed by map character, like legend_. The grid_ keeps only the creature's marker, so this
    // flag is what tells a faller apart from a creature drawn with its own character.
    std::array<bool, 256> faller_{};  // characters that draw a faller
    std::vector<CellPlace> pits_;
    std::vector<std::string> rows_;
    std::vector<int> rowLines_;
    // Holds one Symbol per cell in row-major order (row * GRID + col), and is filled only after
    // every row has been checked to have GRID characters.
    std::vector<Symbol> grid_;
};

bool Compiler::NewSymbol(int lineNo, const Token& t) {
    // Only characters from '!' to '~' are accepted, so a space, a tab or a multi-character token
    // is refused.
    if (t.text.size() != 1 || t.text[0] <= ' ' || t.text[0] > '~') {
        Error(lineNo, t.column, "'" + t.text + "' is not a single printable character");
        return false;
    }
    if (defined_[static_cast<uint8_t>(t.text[0])]) {
        Error(lineNo, t.column, "character '" + t.text + "' already has a meaning");
        return false;
    }
    return true;
}

void Compiler::ParseTile(int lineNo, const std::vector<Token>& t) {
    // t[0] always exists here, because Run skips blank lines before calling ParseHeader.
    if (t.size() != 3) {
        Error(lineNo, t[0].column, "tile needs CHAR and a VALUE or KIND");
        return;
    }
    // The tile's theme is checked against the theme in force at this line, so a theme line has to
    // come before the tile lines that rely on it.
    if (theme_.empty()) {
        Error(lineNo, t[0].column, "a tile line needs the theme line first");
        return;
    }
    if (!NewSymbol(lineNo, t[1])) return;
    long value = 0;
    uint16_t tile = 0;
    if (ParseNumber(t[2].text, value)) {
        // Values above 511 are not looked up at all and end up in the "not in the tile list"
        // error. Treasures and ladder tiles can come from any theme.
        const TileEntry* e = value <= 511 ? tiles_.Find(static_cast<uint16_t>(value)) : nullptr;
        const bool neutral = (value >= CELL_FIRST_TREASURE && value <= CELL_LAST_TREASURE) ||
                             IsLadderCell(static_cast<uint16_t>(value));
        if (e == nullptr) {
            Error(lineNo, t[2].column, "tile " + t[2].text + " is not in the tile list");
            return;
        }
        if (!neutral && e->theme != theme_) {
            Error(lineNo, t[2].column,
                  "tile " + t[2].text + " belongs to the " + e->theme + " theme, not the " + theme_ + " theme");
            return;
        }
        tile = static_cast<uint16_t>(value);
    } else {
        // A non-numeric third token is taken as a kind name, and the first tile of that kind in
        // the theme is used.
        const std::vector<uint16_t> found = tiles_.WithKind(theme_, t[2].text);
        if (found.empty()) {
            Error(lineNo, t[2].column, "the " + theme_ + " theme has no tile of kind '" + t[2].text + "'");
            return;
        }
        tile = found[0];
    }
    // A ladder tile gets Shape::Ladder so that Report counts it as a ladder and Run keeps its own
    // value instead of the island's default ladder.
    Define(t[1].text[0], {IsLadderCell(tile) ? Shape::Ladder : Shape::Tile, tile});
}

void Compiler::ParseBlock(int lineNo, const std::vector<Token>& t) {
    if (t.size() != 6) {
        Error(lineNo, t[0].column, "block needs CHAR NAME DIRECTION SPEED TIME");
        return;
    }
    if (!NewSymbol(lineNo, t[1])) return;
    BlockPlan b;
    b.symbol = t[1].text[0];
    b.name = t[2].text;
    b.line = lineNo;
    b.dir = -1;
    // The index of the matching name becomes b.dir, which later indexes BlockDirections. A name
    // that matches nothing leaves it at -1.
    for (int d = 0; d < 8; ++d)
        if (t[3].text == DirectionNames[d]) b.dir = d;
    if (b.dir < 0) {
        Error(lineNo, t[3].column, "unknown direction '" + t[3].text + "' (up, up-right, right, down-right, "
                                   "down, down-left, left, up-left)");
        return;
    }
    long speed = 0, time = 0;
    if (!ParseNumber(t[4].text, speed) || speed < MIN_BLOCK_SPEED || speed > MAX_BLOCK_SPEED) {
        Error(lineNo, t[4].column, "block speed '" + t[4].text + "' is out of range (" +
                                       std::to_string(MIN_BLOCK_SPEED) + " to " +
                                       std::to_string(MAX_BLOCK_SPEED) + " pixels a tick)");
        return;
    }
    if (!ParseNumber(t[5].text, time) || time < MIN_BLOCK_TIME || time > MAX_BLOCK_TIME) {
        Error(lineNo, t[5].column, "block time '" + t[5].text + "' is out of range (" +
                                       std::to_string(MIN_BLOCK_TIME) + " to " +
                                       std::to_string(MAX_BLOCK_TIME) + " units of 16 ticks)");
        return;
    }
    b.speed = static_cast<int>(speed);
    b.time = static_cast<int>(time);
    // The limit is checked only after every field has parsed, so a bad field is reported before
    // the count.
    if (static_cast<int>(blocks_.size()) == MAX_BLOCK_MARKERS) {
        Error(lineNo, t[0].column, "more than " + std::to_string(MAX_BLOCK_MARKERS) + " moving blocks");
        return;
    }
    // The block's index is its position in blocks_, and PlaceBlocks finds the block's drawn cells
    // by that index.
    Symbol s{Shape::Block, 0, static_cast<int>(blocks_.size())};
    Define(b.symbol, s);
    blocks_.push_back(b);
}

void Compiler::ParseFaller(int lineNo, const std::vector<Token>& t) {
    if (t.size() != 3) {
        Error(lineNo, t[0].column, "faller needs CHAR and the creature's own character (F, W, B, s, c or b)");
        return;
    }
    if (!NewSymbol(lineNo, t[1])) return;
    for (int type = 0; type < 6; ++type)
        if (t[2].text.size() == 1 && t[2].text[0] == kEnemyChars[type]) {
            // The faller keeps the creature's own marker, so it is counted and reported like that
            // creature; faller_ is what marks it for out.fallers.
            Define(t[1].text[0], {Shape::Object, EnemyMarkers[type]});
            faller_[static_cast<uint8_t>(t[1].text[0])] = true;
            return;
        }
    Error(lineNo, t[2].column, "'" + t[2].text + "' is no creature's character (F, W, B, s, c or b)");
}

void Compiler::ParsePit(int lineNo, const std::vector<Token>& t) {
    long col = 0, row = 0;
    // Only the range is checked here: ParseNumber refuses negative numbers, and the comparison
    // with GRID caps each value at GRID - 1.
    if (t.size() != 3 || !ParseNumber(t[1].text, col) || !ParseNumber(t[2].text, row) || col >= GRID || row >= GRID) {
        Error(lineNo, t.size() > 1 ? t[1].column : t[0].column,
              "pit needs the COLUMN and ROW (0 to " + std::to_string(GRID - 1) + ") of an open cell on its floor");
        return;
    }
    pits_.push_back({static_cast<int>(col), static_cast<int>(row)});
}

void Compiler::ParseHeader(int lineNo, const std::string& line) {
    const std::vector<Token> t = Tokens(line);
    const std::string& key = t[0].text;
    if (key == "name") {
        // The name is the rest of the line after the keyword and the blanks that follow it, with
        // inner spaces kept. For example, "name  Sunny   Cove" gives "Sunny   Cove", and a bare
        // "name" gives an empty name.
        const size_t at = line.find_first_not_of(" \t", static_cast<size_t>(t[0].column - 1) + key.size());
        name_ = at == std::string::npos ? "" : line.substr(at);
    } else if (key == "theme") {
        // The line needs exactly one theme token, and the theme must exist in the tile list. A
        // later theme line replaces an earlier one.
        if (t.size() != 2 || !tiles_.HasTheme(t[1].text)) {
            Error(lineNo, t.size() > 1 ? t[1].column : t[0].column, "theme needs one of the tile list's themes");
            return;
        }
        theme_ = t[1].text;
    } else if (key == "ladder") {
        long value = 0;
        if (t.size() != 2 || !ParseNumber(t[1].text, value) || value > 511 ||
            !IsLadderCell(static_cast<uint16_t>(value))) {
            Error(lineNo, t.size() > 1 ? t[1].column : t[0].column, "ladder needs a ladder tile (216, 234, 252 or 270)");
            return;
        }
        ladder_ = static_cast<uint16_t>(value);
        ladderLine_ = lineNo;
    } else if (key == "tile") {
        ParseTile(lineNo, t);
    } else if (key == "block") {
        ParseBlock(lineNo, t);
    } else if (key == "faller") {
        ParseFaller(lineNo, t);
    } else if (key == "pit") {
        ParsePit(lineNo, t);
    } else {
        Error(lineNo, t[0].column, "unknown statement '" + key + "'");
    }
}

// Header lines are read until "map", and the map rows are read verbatim until "end". Each later
// stage runs only if no errors are stored: counts of rows and characters, the legend, the limits
// on objects, auto-tiling, then blocks. Header errors do not stop the scan, so all of them are
// reported together.
bool Compiler::Run(const std::string& text, Island& out) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0, mapLine = 0, endLine = 0;
    bool inMap = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Strips the carriage return left by CRLF files, so that "end" and the row lengths compare
        // correctly.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inMap) {
            if (line == "end") {
                inMap = false;
                endLine = lineNo;
            } else {
                // Map rows are not tokenised, so blanks and '#' in them are map characters, not
                // separators or comments. Only a line that is exactly "end" closes the map.
                rows_.push_back(line);
                rowLines_.push_back(lineNo);
            }
            continue;
        }
        const std::vector<Token> t = Tokens(line);
        // Outside the map, blank lines and lines whose first token starts with '#' are skipped.
        if (t.empty() || t[0].text[0] == '#') continue;
        if (t[0].text == "map" && t.size() == 1) {
            if (mapLine != 0) {
                Error(lineNo, 1, "a second map");
                return false;
            }
            mapLine = lineNo;
            inMap = true;
            continue;
        }
        ParseHeader(lineNo, line);
    }
    if (theme_.empty()) Error(0, 0, "no theme line");
    if (mapLine == 0) {
        Error(0, 0, "no map");
        return false;
    }
    if (inMap) {
        Error(lineNo, 0, "the map has no closing 'end'");
        return false;
    }
    // A missing theme is reported above but doesn't stop the run until this point, so "no map" can
    // be reported with it.
    if (!errors_.empty()) return false;
    if (ladder_ == 0) ladder_ = static_cast<uint16_t>(std::atoi(ThemeLadder(theme_)));

    // The grid: 128 rows of 128 characters, each one with a meaning.
    if (rows_.size() != GRID) {
        // With too many rows the error points at the first extra row; with too few it points at
        // the "end" line.
        Error(rows_.size() > GRID ? rowLines_[GRID] : endLine, 1,
              "the map has " + std::to_string(rows_.size()) + " rows; it needs " + std::to_string(GRID));
        return false;
    }
    for (int r = 0; r < GRID; ++r) {
        const std::string& row = rows_[static_cast<size_t>(r)];
        // The column points just past a short row's last character, or at GRID + 1 for a long row.
        // For example, a 120-character row is reported at column 121.
        if (row.size() != GRID)
            Error(rowLines_[static_cast<size_t>(r)], static_cast<int>(std::min(row.size(), size_t{GRID})) + 1,
                  "the row has " + std::to_string(row.size()) + " characters; it needs " + std::to_string(GRID));
    }
    if (!errors_.empty()) return false;
    grid_.resize(GRID * GRID);
    for (int r = 0; r < GRID; ++r) {
        for (int c = 0; c < GRID; ++c) {
            const auto ch = static_cast<uint8_t>(rows_[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            // Every unknown character is reported before returning, up to the cap on errors.
            if (!defined_[ch]) {
                Error(rowLines_[static_cast<size_t>(r)], c + 1,
                      std::string("unknown character '") + static_cast<char>(ch) + "'");
                continue;
            }
            grid_[static_cast<size_t>(r * GRID + c)] = legend_[ch];
        }
    }
    if (!errors_.empty()) return false;

    // The objects: one hero, and no more pick-ups or enemies than the game's tables hold.
    int heroLine = 0, heroColumn = 0, pickups = 0, enemies = 0;
    for (int r = 0; r < GRID; ++r) {
        for (int c = 0; c < GRID; ++c) {
            const Symbol& s = At(c, r);
            if (s.shape != Shape::Object) continue;
            const int line = rowLines_[static_cast<size_t>(r)];
            if (s.value == CELL_HERO) {
                // Each further hero is reported with the position of the previous one, because
                // heroLine moves on to the latest start.
                if (heroLine != 0)
                    Error(line, c + 1, "a second hero start (the first is at line " + std::to_string(heroLine) +
                                           ", column " + std::to_string(heroColumn) + ")");
                heroLine = line;
                heroColumn = c + 1;
            } else if (s.value == CELL_COIN || s.value == CELL_AMMO || s.value == CELL_LIFE) {
                // The comparison with MAX_PICKUPS + 1 fires only once, on the first pick-up over
                // the limit, so there is one message and not one for each extra.
                if (++pickups == MAX_PICKUPS + 1)
                    Error(line, c + 1, "more than " + std::to_string(MAX_PICKUPS) +
                                           " pick-ups (coins, ammunition and extra lives)");
            } else if (s.value >= CELL_FLYER && s.value <= CELL_BEETLE) {
                if (++enemies == MAX_ENEMY_MARKERS + 1)
                    Error(line, c + 1, "more than " + std::to_string(MAX_ENEMY_MARKERS) + " enemies");
            }
        }
    }
    if (heroLine == 0) Error(mapLine, 0, "the map has no hero start ('@')");
    if (!errors_.empty()) return false;

    // Terrain: shapes become the theme's tiles; the other characters put their values on top.
    std::vector<ShapeCell> shapes(GRID * GRID);
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Symbol& s = grid_[i];
        // Block and object cells stay default-constructed here, so only terrain, ladder and tile
        // symbols reach AutoTile.
        if (s.shape != Shape::Block && s.shape != Shape::Object) shapes[i] = {s.shape, s.value};
    }
    std::vector<uint16_t> cells;
    int bad = 0;
    std::string reason;
    if (!AutoTile(shapes, GRID, GRID, theme_, true, tiles_, cells, bad, reason)) {
        // AutoTile reports a failing cell by its row-major index, which is turned back into the
        // source line and a 1-based column.
        Error(rowLines_[static_cast<size_t>(bad / GRID)], bad % GRID + 1, reason);
        return false;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const Symbol& s = grid_[i];
        // This overwrites AutoTile's output: ladders take their own tile or the island's ladder,
        // and tile and object cells take their exact values. Block cells keep AutoTile's output
        // until PlaceBlocks writes over parts of them.
        if (s.shape == Shape::Ladder) cells[i] = s.value != 0 ? s.value : ladder_;
        if (s.shape == Shape::Tile || s.shape == Shape::Object) cells[i] = s.value;
    }
    PlaceBlocks(cells);
    if (!errors_.empty()) return false;

    out.cells = cells;
    out.blocks = blocks_;
    out.designRows = rows_;
    out.fallers.clear();
    for (int r = 0; r < GRID; ++r)
        for (int c = 0; c < GRID; ++c)
            if (faller_[static_cast<uint8_t>(rows_[static_cast<size_t>(r)][static_cast<size_t>(c)])]) out.fallers.push_back({c, r});
    out.pits = pits_;
    Report(out.report);
    return true;
}

// Handles each block in the order of its block lines: it finds the block's bounding box, checks
// the 4 x 2 settings group and the travel path, auto-tiles the block's shape on its own, finds a
// store area, then writes the settings. taken carries over between blocks, so a later block can't
// reuse an earlier block's settings or store.
void Compiler::PlaceBlocks(std::vector<uint16_t>& cells) {
    // Cells that hold a block's settings or its stored cells; nothing else may go there.
    std::vector<bool> taken(GRID * GRID, false);
    for (BlockPlan& b : blocks_) {
        const int index = static_cast<int>(&b - blocks_.data());
        int minC = GRID, minR = GRID, maxC = -1, maxR = -1;
        for (int r = 0; r < GRID; ++r)
            for (int c = 0; c < GRID; ++c)
                if (At(c, r).shape == Shape::Block && At(c, r).block == index) {
                    minC = std::min(minC, c), maxC = std::max(maxC, c);
                    minR = std::min(minR, r), maxR = std::max(maxR, r);
                }
        if (maxC < 0) {
            Error(b.line, 0, "block '" + b.name + "' ('" + std::string(1, b.symbol) + "') is not drawn in the map");
            continue;
        }
        // The block may be drawn in any shape; only its bounding box is stored, and the cells
        // inside the box that aren't its own stay open in its tiles.
        b.col = minC, b.row = minR, b.width = maxC - minC + 1, b.height = maxR - minR + 1;
        const int firstLine = rowLines_[static_cast<size_t>(minR)];

        // The settings group: 4 x 2 cells from the block's top-left corner.
        if (minC + 3 >= GRID || minR + 1 >= GRID) {
            Error(firstLine, minC + 1, "block '" + b.name + "' is too near the map's edge for its 4 x 2 settings");
            continue;
        }
        bool groupFree = true;
        for (int r = minR; r <= minR + 1 && groupFree; ++r)
            for (int c = minC; c <= minC + 3 && groupFree; ++c) {
                const Symbol& s = At(c, r);
                const bool own = s.shape == Shape::Block && s.block == index;
                if ((!own && s.shape != Shape::Empty) || taken[static_cast<size_t>(r * GRID + c)]) {
                    Error(rowLines_[static_cast<size_t>(r)], c + 1,
                          "block '" + b.name + "' keeps its settings in the 4 x 2 cells at its top-left corner; "
                          "this cell must be empty");
                    groupFree = false;
                }
            }
        if (!groupFree) continue;

        // The path: the block must stay inside the world at both ends of its travel.
        const int reach = b.speed * 16 * b.time;
        const int dx = BlockDirections[b.dir][0] * reach, dy = BlockDirections[b.dir][1] * reach;
        const int x0 = minC * CELL_SIZE, y0 = minR * CELL_SIZE;
        if (std::min(x0, x0 + dx) < 0 || std::max(x0, x0 + dx) + b.width * CELL_SIZE > WORLD_SIZE ||
            std::min(y0, y0 + dy) < 0 || std::max(y0, y0 + dy) + b.height * CELL_SIZE > WORLD_SIZE) {
            Error(b.line, 0, "block '" + b.name + "' would leave the map: it travels " + std::to_string(reach) +
                                 " pixels " + DirectionNames[b.dir] + " from column " + std::to_string(minC) +
                                 ", row " + std::to_string(minR));
            continue;
        }

        // The block's own tiles: its shape auto-tiled on its own, open all round.
        std::vector<ShapeCell> shape(static_cast<size_t>(b.width * b.height));
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c) {
                const Symbol& s = At(minC + c, minR + r);
                if (s.shape == Shape::Block && s.block == index) shape[static_cast<size_t>(r * b.width + c)].shape = Shape::Solid;
            }
        std::vector<uint16_t> own;
        int bad = 0;
        std::string reason;
        if (!AutoTile(shape, b.width, b.height, theme_, false, tiles_, own, bad, reason)) {
            Error(b.line, 0, reason);
            continue;
        }
        // Then the theme's plates for the same sides where it has them: blocks look like nothing
        // that stays put.
        for (uint16_t& v : own) {
            // Each own tile with an entry is swapped for the theme's first "plate" tile with the
            // same sides, when there is one; otherwise the auto-tiled value stays.
            const TileEntry* e = v != 0 ? tiles_.Find(v) : nullptr;
            if (e == nullptr) continue;
            const std::vector<uint16_t> plates = tiles_.Shaped(theme_, "plate", e->sides);
            if (!plates.empty()) v = plates[0];
        }

        // A store for those tiles: the first area, from the top-left, that is empty in the design.
        for (int r = minR; r <= minR + 1; ++r)
            for (int c = minC; c <= minC + 3; ++c) taken[static_cast<size_t>(r * GRID + c)] = true;
        const auto freeArea = [&](int c0, int r0) {
            for (int r = r0; r < r0 + b.height; ++r)
                for (int c = c0; c < c0 + b.width; ++c)
                    if (At(c, r).shape != Shape::Empty || taken[static_cast<size_t>(r * GRID + c)]) return false;
            return true;
        };
        bool stored = false;
        // The search runs row by row from the top and left to right, and takes the first area that
        // is empty in the design and not claimed by a group or an earlier store. The bounds of the
        // loops keep the area inside the map.
        for (int r = 0; r + b.height <= GRID && !stored; ++r)
            for (int c = 0; c + b.width <= GRID && !stored; ++c)
                if (freeArea(c, r)) {
                    b.storeCol = c, b.storeRow = r;
                    stored = true;
                }
        if (!stored) {
            Error(b.line, 0, "no empty " + std::to_string(b.width) + " x " + std::to_string(b.height) +
                                 " area is left in the map to store the cells of block '" + b.name + "'");
            continue;
        }
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c) {
                const size_t at = static_cast<size_t>((b.storeRow + r) * GRID + b.storeCol + c);
                taken[at] = true;
                // Store cells replace whatever AutoTile put in those empty design cells.
                cells[at] = own[static_cast<size_t>(r * b.width + c)];
            }
        // The group holds CELL_BLOCK and then store column, store row and speed on its first row,
        // and width, height, direction and time on its second, each stored as a raw uint16 value.
        // These writes cover the auto-tiled values.
        const auto set = [&](int c, int r, int v) { cells[static_cast<size_t>(r * GRID + c)] = static_cast<uint16_t>(v); };
        set(minC, minR, CELL_BLOCK);
        set(minC + 1, minR, b.storeCol);
        set(minC + 2, minR, b.storeRow);
        set(minC + 3, minR, b.speed);
        set(minC, minR + 1, b.width);
        set(minC + 1, minR + 1, b.height);
        set(minC + 2, minR + 1, b.dir);
        set(minC + 3, minR + 1, b.time);
    }
}

// True when all four neighbours of a cell are solid in the design (the map's border counts).
bool Compiler::Buried(int c, int r) const {
    // Cells outside the map count as solid, so an object in a corner needs only two solid
    // neighbours inside the map. Only Solid shapes and solid tiles count, not ladders, blocks or
    // objects.
    const auto solid = [this](int col, int row) {
        if (col < 0 || row < 0 || col >= GRID || row >= GRID) return true;
        const Symbol& s = At(col, row);
        return s.shape == Shape::Solid || (s.shape == Shape::Tile && CellAttribute(s.value) == TILE_SOLID);
    };
    return solid(c - 1, r) && solid(c + 1, r) && solid(c, r - 1) && solid(c, r + 1);
}

std::string ObjectName(uint16_t marker) {
    switch (marker) {
        case CELL_COIN: return "coin";
        case CELL_HERO: return "hero start";
        case CELL_AMMO: return "ammunition";
        case CELL_LIFE: return "extra life";
        default: break;
    }
    for (int t = 0; t < 6; ++t)
        if (marker == EnemyMarkers[t]) return EnemyNames[t];
    // Report calls this only for object cells, so any marker not matched above is one of the
    // treasure markers.
    return "treasure";
}

void Compiler::Report(IslandReport& report) const {
    // Starts from a fresh report; minCol and minRow start at GRID so that the first non-empty cell
    // sets them.
    report = IslandReport{};
    report.name = name_;
    report.theme = theme_;
    report.minCol = GRID, report.minRow = GRID;
    for (int r = 0; r < GRID; ++r) {
        for (int c = 0; c < GRID; ++c) {
            const Symbol& s = At(c, r);
            // The bounds cover every non-empty design cell, back cells (':') included.
            if (s.shape == Shape::Empty) continue;
            report.minCol = std::min(report.minCol, c), report.maxCol = std::max(report.maxCol, c);
            report.minRow = std::min(report.minRow, r), report.maxRow = std::max(report.maxRow, r);
            if (s.shape == Shape::Ladder) {
                ++report.ladderCells;
                // A ladder is counted at its top cell, the one with no ladder cell directly above
                // it. For example, a ladder in column 5 over rows 10 to 14 gives 5 ladder cells
                // and 1 ladder, while two touching columns of ladder count as 2.
                if (r == 0 || At(c, r - 1).shape != Shape::Ladder) ++report.ladders;
            }
            if (s.shape != Shape::Object) continue;
            if (Buried(c, r))
                report.warnings.push_back(ObjectName(s.value) + " at column " + std::to_string(c) + ", row " +
                                          std::to_string(r) + " is walled in on all four sides");
            if (s.value == CELL_COIN) ++report.coins;
            if (s.value == CELL_AMMO) ++report.ammo;
            if (s.value == CELL_LIFE) ++report.lives;
            for (int t = 0; t < 6; ++t)
                if (s.value == EnemyMarkers[t]) ++report.enemies[static_cast<size_t>(t)];
        }
    }
    report.blocks = static_cast<int>(blocks_.size());
}

}  // namespace

bool CompileIsland(const std::string& text, const std::string& fileName, const TileList& tiles, Island& out,
                   std::vector<Diagnostic>& errors) {
    // Builds the tables first, because CellAttribute and IsLadderCell are called while tile lines
    // are parsed, and again during auto-tiling and reporting.
    BuildTileTables();  // the game's own solidity and ladder tables
    Compiler compiler(fileName, tiles, errors);
    // Success needs both a successful Run and an empty error vector.
    return compiler.Run(text, out) && errors.empty();
}

}  // namespace levels
