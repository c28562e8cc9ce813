// Reading the art's tile list and finding tiles by theme and kind.
#include "tile_list.h"

#include <fstream>
#include <sstream>

namespace levels {

// True for the bases whose letters after the dash are read as exposed sides; every other base
// keeps sides at 0.
bool IsShapedBase(const std::string& base) {
    return base == "solid" || base == "low" || base == "up" || base == "lefthalf" || base == "righthalf" ||
           base == "plate";
}

namespace {

// Letters other than t, l, r and b are ignored and repeats change nothing, so "tbl" gives 1 | 8 |
// 2 = 11.
uint8_t SideBits(const std::string& letters) {
    uint8_t bits = 0;
    for (char ch : letters) {
        if (ch == 't') bits |= SIDE_TOP;
        if (ch == 'l') bits |= SIDE_LEFT;
        if (ch == 'r') bits |= SIDE_RIGHT;
        if (ch == 'b') bits |= SIDE_BOTTOM;
    }
    return bits;
}

int BitCount(uint8_t v) {
    int n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 11 (binary 1011)
    // takes three passes.
    for (; v != 0; v &= static_cast<uint8_t>(v - 1)) ++n;
    return n;
}

}  // namespace

bool TileList::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The whole file is read as bytes and handed to Parse, so parse errors name the path given
    // here.
    return Parse(text.str(), path, error);
}

bool TileList::Parse(const std::string& text, const std::string& fileName, std::string& error) {
    // Entries are cleared first; a parse that fails midway keeps the entries of the lines before
    // the failing one.
    entries_.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string range, theme, kind;
        // Blank lines (no token at all) and lines whose first token starts with '#' are skipped.
        if (!(ls >> range) || range[0] == '#') continue;
        const std::string where = fileName + ":" + std::to_string(lineNo) + ": ";
        if (!(ls >> theme >> kind)) {
            error = where + "need VALUE THEME KIND";
            return false;
        }
        long first = 0, last = 0;
        char* end = nullptr;
        first = std::strtol(range.c_str(), &end, 10);
        last = first;
        // "12-15" gives first 12 and last 15; "12-" leaves last at 0, below first, so the check
        // below rejects it.
        if (*end == '-') last = std::strtol(end + 1, &end, 10);
        if (*end != '\0' || first < 1 || last < first || last > 511) {
            error = where + "bad value '" + range + "'";
            return false;
        }
        std::string option;
        // Only a fourth token equal to "mix" sets mix; any other trailing token is ignored.
        const bool mix = (ls >> option) && option == "mix";
        const size_t dash = kind.find('-');
        // Without a dash, substr(0, npos) makes the base the whole kind.
        const std::string base = kind.substr(0, dash);
        for (long v = first; v <= last; ++v) {
            // A value listed again on a later line overwrites its earlier entry.
            TileEntry& e = entries_[static_cast<uint16_t>(v)];
            e.value = static_cast<uint16_t>(v);
            e.theme = theme;
            e.kind = kind;
            e.base = base;
            e.mix = mix;
            // Sides are read only for shaped bases with a dash: "solid-tbl" gets 11, while
            // "ladder-0" gets 0.
            e.sides = IsShapedBase(base) && dash != std::string::npos ? SideBits(kind.substr(dash + 1)) : 0;
        }
    }
    if (entries_.empty()) {
        error = fileName + ": no tiles listed";
        return false;
    }
    return true;
}

const TileEntry* TileList::Find(uint16_t value) const {
    auto it = entries_.find(value);
    return it == entries_.end() ? nullptr : &it->second;
}

std::vector<uint16_t> TileList::WithKind(const std::string& theme, const std::string& kind) const {
    std::vector<uint16_t> out;
    // The map is walked in ascending value order, so the values come back sorted.
    for (const auto& [value, e] : entries_)
        if (e.theme == theme && e.kind == kind) out.push_back(value);
    return out;
}

std::vector<uint16_t> TileList::Shaped(const std::string& theme, const std::string& base, uint8_t sides) const {
    // 99 is above any real distance (at most four bits differ) and marks that no entry of this
    // theme and base was seen.
    int bestDistance = 99;
    uint8_t bestSides = 0;
    for (const auto& [value, e] : entries_) {
        if (e.theme != theme || e.base != base) continue;
        // The distance is the number of side bits that differ. Asking for top and left (3), a tile
        // with top only (1) and one with top, left and right (7) are both one apart; the tie goes
        // to the lower set, 1.
        const int d = BitCount(static_cast<uint8_t>(e.sides ^ sides));
        if (d < bestDistance || (d == bestDistance && e.sides < bestSides)) {
            bestDistance = d;
            bestSides = e.sides;
        }
    }
    std::vector<uint16_t> out;
    if (bestDistance == 99) return out;
    // The second pass collects every value with the winning side set, so several variants can come
    // back.
    for (const auto& [value, e] : entries_)
        if (e.theme == theme && e.base == base && e.sides == bestSides) out.push_back(value);
    return out;
}

bool TileList::HasTheme(const std::string& theme) const {
    for (const auto& [value, e] : entries_)
        if (e.theme == theme) return true;
    return false;
}

}  // namespace levels
