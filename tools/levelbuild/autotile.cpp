// Auto-tiling: each drawn shape becomes the theme's tile whose edges match its exposed sides.
#include "island.h"
#include "game/level.h"

namespace levels {
namespace {

uint8_t ShapeAttribute(const ShapeCell& s) {
    switch (s.shape) {
        case Shape::Solid: return TILE_SOLID;
        case Shape::LowerHalf: return TILE_LOWER_HALF;
        case Shape::UpperHalf: return TILE_UPPER_HALF;
        case Shape::LeftHalf: return TILE_LEFT_HALF;
        case Shape::RightHalf: return TILE_RIGHT_HALF;
        case Shape::Tile: return CellAttribute(s.value);
        default: return TILE_OPEN;
    }
}

// True when a cell of attribute a is solid all along its side `side`.
bool Covers(uint8_t a, uint8_t side) {
    return a == TILE_SOLID || (a == TILE_LOWER_HALF && side == SIDE_BOTTOM) ||
           (a == TILE_UPPER_HALF && side == SIDE_TOP) || (a == TILE_LEFT_HALF && side == SIDE_LEFT) ||
           (a == TILE_RIGHT_HALF && side == SIDE_RIGHT);
}

// A fixed scatter of the variants of a kind over the map (the same on every build): the first
// tile of the kind in most cells, the others now and then, so that large areas stay calm. Kinds
// listed to mix come up evenly instead, never the same variant as the cell to the left or above,
// so that no tile repeats on a grid.
uint32_t CellHash(int col, int row) {
    uint32_t h = static_cast<uint32_t>(col) * 0x9E3779B1u ^ static_cast<uint32_t>(row) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

uint16_t Variant(const std::vector<uint16_t>& choice, int col, int row) {
    const uint32_t h = CellHash(col, row);
    if (choice.size() == 1 || h % 4 != 0) return choice[0];
    return choice[1 + (h >> 8) % (choice.size() - 1)];
}

uint16_t MixedVariant(const std::vector<uint16_t>& choice, int col, int row, uint16_t left, uint16_t up) {
    const uint32_t h = CellHash(col, row);
    for (size_t k = 0; k < choice.size(); ++k) {
        const uint16_t v = choice[(h + k) % choice.size()];
        if (v != left && v != up) return v;
    }
    return choice[h % choice.size()];
}

const char* BaseOf(Shape s) {
    switch (s) {
        case Shape::Solid: return "solid";
        case Shape::LowerHalf: return "low";
        case Shape::UpperHalf: return "up";
        case Shape::LeftHalf: return "lefthalf";
        case Shape::RightHalf: return "righthalf";
        default: return nullptr;
    }
}

}  // namespace

bool AutoTile(const std::vector<ShapeCell>& shapes, int width, int height, const std::string& theme,
              bool edgeSolid, const TileList& tiles, std::vector<uint16_t>& out, int& badIndex,
              std::string& reason) {
    out.assign(shapes.size(), 0);
    const auto attribute = [&](int c, int r) -> uint8_t {
        if (c < 0 || r < 0 || c >= width || r >= height) return edgeSolid ? TILE_SOLID : TILE_OPEN;
        return ShapeAttribute(shapes[static_cast<size_t>(r * width + c)]);
    };
    const std::vector<uint16_t> backs = tiles.WithKind(theme, "back");
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int i = r * width + c;
            const Shape shape = shapes[static_cast<size_t>(i)].shape;
            const uint8_t up = attribute(c, r - 1), down = attribute(c, r + 1);
            const uint8_t left = attribute(c - 1, r), right = attribute(c + 1, r);
            if (shape == Shape::Back) {
                if (backs.empty()) {
                    badIndex = i;
                    reason = "the " + theme + " theme has no back wall tile";
                    return false;
                }
                out[static_cast<size_t>(i)] = Variant(backs, c, r);
                continue;
            }
            const char* base = BaseOf(shape);
            if (base == nullptr) continue;
            const uint8_t own = ShapeAttribute(shapes[static_cast<size_t>(i)]);
            uint8_t sides = 0;
            switch (shape) {
                case Shape::Solid:
                    if (!Covers(up, SIDE_BOTTOM)) sides |= SIDE_TOP;
                    if (!Covers(left, SIDE_RIGHT)) sides |= SIDE_LEFT;
                    if (!Covers(right, SIDE_LEFT)) sides |= SIDE_RIGHT;
                    if (!Covers(down, SIDE_TOP)) sides |= SIDE_BOTTOM;
                    break;
                case Shape::LowerHalf:
                case Shape::UpperHalf:  // the ends join a solid wall or the same half
                    if (!Covers(left, SIDE_RIGHT) && left != own) sides |= SIDE_LEFT;
                    if (!Covers(right, SIDE_LEFT) && right != own) sides |= SIDE_RIGHT;
                    break;
                default:  // the half columns join a solid floor or ceiling or the same half
                    if (!Covers(up, SIDE_BOTTOM) && up != own) sides |= SIDE_TOP;
                    if (!Covers(down, SIDE_TOP) && down != own) sides |= SIDE_BOTTOM;
                    break;
            }
            const std::vector<uint16_t> choice = tiles.Shaped(theme, base, sides);
            if (choice.empty()) {
                badIndex = i;
                reason = std::string("the ") + theme + " theme has no " + base + " tile";
                return false;
            }
            const TileEntry* first = tiles.Find(choice[0]);
            const uint16_t value =
                first != nullptr && first->mix
                    ? MixedVariant(choice, c, r, c > 0 ? out[static_cast<size_t>(i - 1)] : 0,
                                   r > 0 ? out[static_cast<size_t>(i - width)] : 0)
                    : Variant(choice, c, r);
            if (CellAttribute(value) != own) {
                badIndex = i;
                reason = "tile " + std::to_string(value) + " (" + tiles.Find(value)->kind +
                         ") does not collide as its kind says";
                return false;
            }
            out[static_cast<size_t>(i)] = value;
        }
    }
    return true;
}

}  // namespace levels
