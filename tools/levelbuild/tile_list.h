// The map tiles of the art's tile list: theme and kind of every cell value, looked up by kind.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace levels {

// Which sides of a shaped tile are drawn as exposed (solid: t l r b; low and up: l r; the
// half columns: t b).
enum : uint8_t { SIDE_TOP = 1, SIDE_LEFT = 2, SIDE_RIGHT = 4, SIDE_BOTTOM = 8 };

struct TileEntry {
    uint16_t value = 0;
    std::string theme;
    std::string kind;  // as written: "solid-tbl", "torch", "ladder-0"
    std::string base;  // the kind up to its first '-': "solid", "torch", "ladder"
    uint8_t sides = 0; // side letters of shaped kinds (solid, low, up, lefthalf, righthalf)
    bool mix = false;  // "mix" after the kind: the variants of its kind come up evenly, not as accents
};

class TileList {
public:
    // Reads the list; false with a reason (file:line) when it cannot be read or parsed.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& fileName, std::string& error);

    const TileEntry* Find(uint16_t value) const;
    // Values of a theme with this exact kind text, in list order.
    std::vector<uint16_t> WithKind(const std::string& theme, const std::string& kind) const;
    // Values of a theme with a shaped base and these sides; when the theme has none with exactly
    // these sides, those of the nearest side set (fewest sides different, then the lowest set).
    // Empty when the theme has no tile of that base at all.
    std::vector<uint16_t> Shaped(const std::string& theme, const std::string& base, uint8_t sides) const;
    bool HasTheme(const std::string& theme) const;

private:
    std::map<uint16_t, TileEntry> entries_;
};

bool IsShapedBase(const std::string& base);

}  // namespace levels
