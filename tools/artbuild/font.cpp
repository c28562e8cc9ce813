// The two font strips and big lettering, from the glyph source.
#include <fstream>
#include <map>

#include "build.h"

namespace art {
namespace {

// The characters of the strip, in the order the game's character map expects them.
const char kCharset[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-!?@#$%^&*()=+[{]};:'\"\\|,<.>/?";

using GlyphRows = std::vector<std::string>;

std::map<char, GlyphRows> LoadGlyphs(const std::string& path) {
    std::ifstream in(path);
    if (!in) Die("cannot read " + path);
    std::map<char, GlyphRows> glyphs;
    std::string line;
    char current = 0;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r')) line.pop_back();
        if (line.empty() || (line[0] == '#' && line.size() > 1 && line[1] == ' ')) continue;
        if (line.compare(0, 6, "glyph ") == 0 && line.size() == 7) {
            current = line[6];
            glyphs[current] = {};
        } else if (current) {
            glyphs[current].push_back(line);
        }
    }
    for (auto& [c, rows] : glyphs)
        if (rows.size() != 7) Die(path + ": glyph '" + std::string(1, c) + "' needs 7 rows");
    return glyphs;
}

// Thickened glyph: each ink pixel covers itself and the pixel to its right; rows 0, 3 and 6 are
// doubled, so 7 rows become 10.
Pixmap Thicken(const GlyphRows& rows) {
    static const int kRowStart[7] = {0, 2, 3, 4, 6, 7, 8};
    static const int kRowCount[7] = {2, 1, 1, 2, 1, 1, 2};
    int w = int(rows[0].size());
    Pixmap p(w + 1, 10);
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < int(rows[j].size()); ++i)
            if (rows[j][i] == '#')
                for (int r = 0; r < kRowCount[j]; ++r)
                    p.Set(i, kRowStart[j] + r, 1), p.Set(i + 1, kRowStart[j] + r, 1);
    return p;
}

}  // namespace

Pixmap MakeFontStrip(const Palette& pal, const std::string& glyphPath, bool gold) {
    std::map<char, GlyphRows> glyphs = LoadGlyphs(glyphPath);
    Pixmap strip(2048, 16);
    // Shade by row: bright at the top, deeper towards the base, like light from above.
    static const int kLight[10] = {7, 7, 7, 6, 6, 6, 5, 5, 4, 4};
    static const int kGold[10] = {7, 7, 6, 6, 6, 5, 5, 4, 4, 3};
    int x = 1;
    for (const char* c = kCharset; *c; ++c) {
        auto it = glyphs.find(*c);
        if (it == glyphs.end()) Die(glyphPath + ": no glyph for '" + std::string(1, *c) + "'");
        Pixmap g = Thicken(it->second);
        int shadow = gold ? pal.At("gold", 0) : pal.At("grey", 1);
        for (int y = 0; y < g.h; ++y)
            for (int i = 0; i < g.w; ++i)
                if (g.Get(i, y)) {
                    if (!g.Get(i + 1, y + 1)) strip.Set(x + i + 1, 1 + y + 1, shadow);
                }
        for (int y = 0; y < g.h; ++y)
            for (int i = 0; i < g.w; ++i)
                if (g.Get(i, y)) {
                    int k = gold ? pal.At("gold", kGold[y]) : (y < 2 ? 15 : pal.At("stone", kLight[y]));
                    strip.Set(x + i, 1 + y, k);
                }
        x += g.w + 1 + 1;  // ink, shadow column, one empty column
    }
    return strip;
}

Pixmap MakeBigText(const Palette& pal, const std::string& glyphPath, const std::string& text, int scale,
                   const std::string& ramp) {
    std::map<char, GlyphRows> glyphs = LoadGlyphs(glyphPath);
    int width = 0;
    for (char c : text) width += c == ' ' ? 4 : int(glyphs.at(c)[0].size()) + 2;
    int pw = width * scale + 4, ph = 10 * scale + 4;
    Pixmap ink(pw, ph);
    int x = 1;
    for (char c : text) {
        if (c == ' ') {
            x += 4 * scale;
            continue;
        }
        Pixmap g = Thicken(glyphs.at(c));
        for (int y = 0; y < g.h * scale; ++y)
            for (int i = 0; i < g.w * scale; ++i)
                if (g.Get(i / scale, y / scale)) {
                    int row = y * 8 / (g.h * scale);
                    int k = 7 - row * 5 / 8;
                    if (i % scale == 0 && !g.Get(i / scale - 1, y / scale)) k = 7;  // lit left edges
                    ink.Set(x + i, 1 + y, pal.At(ramp, k));
                }
        x += (g.w + 1) * scale;
    }
    // A heavy dark outline and a shadow to the lower right.
    Pixmap out = Outline(ink, pal.At(ramp, 0));
    Pixmap shadowed(pw, ph);
    for (int y = 0; y < ph; ++y)
        for (int i = 0; i < pw; ++i)
            if (out.Get(i, y)) shadowed.Set(i + 2, y + 2, pal.At("grey", 0));
    shadowed.Blit(out, 0, 0);
    return shadowed;
}

}  // namespace art
