// Cutting a font strip into glyphs the way the game does: bands of inked rows, then runs of inked
// columns; each box takes in the first empty column to its right and the first empty row below.
#pragma once

#include <cstdint>
#include <vector>

namespace artstrip {

struct Box {
    int x, y, w, h;
};

inline std::vector<Box> SliceBoxes(const uint8_t* px, int pitch, int width, int height) {
    std::vector<Box> out;
    auto rowInk = [&](int r) {
        for (int c = 0; c < width; ++c)
            if (px[r * pitch + c]) return true;
        return false;
    };
    int r = 0;
    while (r < height) {
        int top = r;
        while (top < height && !rowInk(top)) ++top;
        if (top >= height) break;
        int bottom = top + 1;
        while (bottom < height && rowInk(bottom)) ++bottom;
        auto colInk = [&](int c) {
            for (int y = top; y < bottom; ++y)
                if (px[y * pitch + c]) return true;
            return false;
        };
        int c = 0;
        while (c < width) {
            int left = c;
            while (left < width && !colInk(left)) ++left;
            if (left >= width) break;
            int right = left + 1;
            while (right < width && colInk(right)) ++right;
            out.push_back({left, top, right - left + 1, bottom - top + 1});
            c = right + 1;
        }
        r = bottom + 1;
    }
    return out;
}

}  // namespace artstrip
