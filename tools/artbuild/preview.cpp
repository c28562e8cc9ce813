// Renders what the built picture files look like, for people to judge:
//   artpreview DATA_GFX_DIR TILE_LIST OUTPUT_DIR
// writes contact sheets of both sprite sheets, the fonts, a mock play screen for each island theme
// and a mock intro screen.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "imageformats.h"
#include "platform/headless/headless.h"
#include "strip.h"
#include "video/game_sprites.h"

namespace {

// Drawing surface of palette indices; Set drops any write that falls outside it.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;  // palette indices
    Canvas(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    }
    void Fill(int x, int y, int fw, int fh, uint8_t c) {
        for (int j = y; j < y + fh; ++j)
            for (int i = x; i < x + fw; ++i) Set(i, j, c);
    }
    // With key set, index 0 is transparent; without it, the image's zeros overwrite the canvas.
    void Draw(const SheetImage& s, int x, int y, bool key = true) {
        for (int j = 0; j < s.height; ++j)
            for (int i = 0; i < s.width; ++i) {
                uint8_t c = s.pixels[size_t(j) * s.width + i];
                if (c || !key) Set(x + i, y + j, c);
            }
    }
};

// Returns the whole file as bytes; an unreadable file ends the program with status 1.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "artpreview: cannot read %s\n", path.c_str());
        exit(1);
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

PaletteRgb ReadPalette(const std::string& path) {
    std::vector<uint8_t> d = ReadAll(path);
    size_t i = 0;
    while (i < 64 && i < d.size() && d[i] != 0x1A) ++i;
    size_t pos = i + 3;
    PaletteRgb rgb{};
    // A short file leaves the remaining entries zero.
    for (int k = 0; k < 256 && pos + 3 * k + 2 < d.size(); ++k) {
        rgb[size_t(k) * 3 + 0] = d[pos + 3 * k + 2];
        rgb[size_t(k) * 3 + 1] = d[pos + 3 * k + 1];
        rgb[size_t(k) * 3 + 2] = d[pos + 3 * k + 0];
    }
    return rgb;
}

std::vector<SheetImage> ReadSheet(const std::string& path) {
    std::vector<uint8_t> d = ReadAll(path);
    std::vector<SheetImage> out;
    std::string err;
    if (!DecodeSpriteSheet(d.data(), d.size(), out, &err)) {
        fprintf(stderr, "artpreview: %s: %s\n", path.c_str(), err.c_str());
        exit(1);
    }
    return out;
}

// Reads the layout EncodeBmp8 writes: pixel offset at byte 10, width at 18, height at 22, one byte
// per pixel, bottom-up rows padded to four bytes. Rows are flipped back to top-down order, and
// pixels past the file's end stay 0.
SheetImage ReadBmp(const std::string& path) {
    std::vector<uint8_t> d = ReadAll(path);
    auto u32 = [&](size_t o) {
        return uint32_t(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | uint32_t(d[o + 3]) << 24);
    };
    SheetImage s;
    uint32_t off = u32(10);
    s.width = uint16_t(u32(18));
    s.height = uint16_t(u32(22));
    s.pixels.assign(size_t(s.width) * s.height, 0);
    size_t stride = (s.width + 3u) & ~3u;
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c) {
            size_t o = off + size_t(r) * stride + c;
            if (o < d.size()) s.pixels[size_t(s.height - 1 - r) * s.width + c] = d[o];
        }
    return s;
}

// Writes the canvas scaled up as a PNG image.
void Save(const Canvas& c, const PaletteRgb& rgb, int scale, const std::string& path) {
    // Nearest-neighbour enlargement: each canvas pixel becomes a scale x scale block of its
    // palette colour.
    int w = c.w * scale, h = c.h * scale;
    std::vector<uint8_t> out(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                out[(size_t(y) * w + x) * 3 + k] =
                    rgb[size_t(c.px[size_t(y / scale) * c.w + x / scale]) * 3 + k];
    if (!plat::headless::WritePng(path, w, h, out)) {
        fprintf(stderr, "artpreview: cannot write %s\n", path.c_str());
        exit(1);
    }
}

// Tiny 3 x 5 digits for sprite numbers on the contact sheets.
void Number(Canvas& c, int x, int y, int n, uint8_t colour) {
    // Digits are drawn 4 pixels apart, leaving one blank column between them.
    static const char* kRows[10][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
        {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
        {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
        {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"},
        {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};
    std::string s = std::to_string(n);
    for (size_t i = 0; i < s.size(); ++i)
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 3; ++k)
                if (kRows[s[i] - '0'][r][k] == '#') c.Set(x + int(i) * 4 + k, y + r, colour);
}

struct Font {
    std::map<char, SheetImage> glyphs;
};

// Found boxes are paired in order with the same character order the font builder uses, and boxes
// beyond the charset are ignored. '?' appears twice, so the later box replaces the earlier one.
// Box pixels outside the strip read as 0.
Font SliceFont(const SheetImage& strip) {
    static const char kCharset[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-!?@#$%^&*()=+[{]};:'\"\\|,<.>/?";
    Font f;
    std::vector<artstrip::Box> boxes =
        artstrip::SliceBoxes(strip.pixels.data(), strip.width, strip.width, 15);
    for (size_t i = 0; i < boxes.size() && kCharset[i]; ++i) {
        SheetImage g;
        g.width = uint16_t(boxes[i].w);
        g.height = uint16_t(boxes[i].h);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                int sx = boxes[i].x + x, sy = boxes[i].y + y;
                g.pixels.push_back(
                    sx < strip.width && sy < strip.height ? strip.pixels[size_t(sy) * strip.width + sx] : 0);
            }
        f.glyphs[kCharset[i]] = g;
    }
    return f;
}

// A space counts 10 pixels and a character without a glyph counts nothing, matching how Text
// advances.
int TextWidth(const Font& f, const std::string& t) {
    int w = 0;
    for (char ch : t) w += ch == ' ' ? 10 : f.glyphs.count(ch) ? f.glyphs.at(ch).width : 0;
    return w;
}

// With align 0 the text starts at x, with 1 it is centred on x, and with 2 it ends at x.
void Text(Canvas& c, const Font& f, const std::string& t, int x, int y, int align) {
    if (align == 1) x -= TextWidth(f, t) / 2;
    if (align == 2) x -= TextWidth(f, t);
    for (char ch : t) {
        if (ch == ' ') {
            x += 10;
        } else if (f.glyphs.count(ch)) {
            c.Draw(f.glyphs.at(ch), x, y);
            x += f.glyphs.at(ch).width;
        }
    }
}

void ContactSheet(const std::vector<SheetImage>& s, const PaletteRgb& rgb, int cols, int cw, int ch,
                  const std::string& path, int scale) {
    // The row count rounds up: 5 pictures in 2 columns need 3 rows.
    int rows = int(s.size() + cols - 1) / cols;
    Canvas c(cols * cw, rows * ch, 0);
    for (size_t i = 0; i < s.size(); ++i) {
        int x = int(i % cols) * cw, y = int(i / cols) * ch;
        for (int j = 0; j < ch - 1; ++j)
            for (int k = 0; k < cw - 1; ++k) c.Set(x + k, y + j, ((k / 4 + j / 4) & 1) ? 4 : 6);
        c.Draw(s[i], x + 1, y + 8);
        Number(c, x + 1, y + 1, int(i), 15);
    }
    Save(c, rgb, scale, path);
}

// Tile values of the list, by theme and kind.
std::map<std::string, std::vector<int>> ReadTileList(const std::string& path) {
    std::map<std::string, std::vector<int>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string range, theme, kind;
        if (!(ls >> range) || range[0] == '#' || !(ls >> theme >> kind)) continue;
        int first = atoi(range.c_str()), last = first;
        if (size_t d = range.find('-'); d != std::string::npos) last = atoi(range.c_str() + d + 1);
        for (int v = first; v <= last; ++v) {
            out[theme + " " + kind].push_back(v);
            // Each value is also filed under '*' plus the kind up to its first '-'. For example,
            // '12-14 cave solid-tl' adds 12, 13 and 14 to both 'cave solid-tl' and 'cave *solid'.
            std::string base = kind.substr(0, kind.find('-'));
            out[theme + " *" + base].push_back(v);
        }
    }
    return out;
}

// Everything the previews are drawn from, read from the built data.
struct Art {
    // pal goes with the game sheet and adPal with the intro sheet.
    PaletteRgb pal, adPal;
    std::vector<SheetImage> game, ad;
    SheetImage back;
    Font normal, high;
    std::map<std::string, std::vector<int>> tiles;
};

// The figures, large, on the sky colour they are mostly seen against.
void FiguresPreview(const Art& a, const std::string& out) {
    // Pictures flow left to right on background index 200 and wrap before x 298. Each row is as
    // tall as its tallest picture.
    Canvas c(300, 92, 200);
    int x = 2, y = 2, rowH = 0;
    for (int i : {378, 180, 394, 423, 424, 396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406,
                  407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422}) {
        const SheetImage& s = a.game[size_t(i)];
        if (x + s.width > 298) x = 2, y += rowH + 3, rowH = 0;
        c.Draw(s, x, y);
        x += s.width + 3;
        rowH = std::max(rowH, int(s.height));
    }
    Save(c, a.pal, 4, out + "/figures.png");
}

void FontsPreview(const Art& a, const std::string& out) {
    Canvas c(320, 120, 1);
    Text(c, a.normal, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, 4, 0);
    Text(c, a.normal, "0123456789-!?@#$%^&*()=+[{]};:'\"\\|,<.>/", 2, 22, 0);
    Text(c, a.high, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, 44, 0);
    Text(c, a.high, "0123456789-!?@#$%^&*()=+[{]};:'\"\\|,<.>/", 2, 62, 0);
    Text(c, a.normal, "ZEM'S LOOT", 160, 84, 1);
    Text(c, a.high, "START GAME", 160, 102, 1);
    Save(c, a.pal, 3, out + "/fonts.png");
}

using MockMap = std::array<std::array<int, 21>, 13>;  // tile values by row and column, 0 empty

// A made-up stretch of island in theme t: ground with a gap, a back wall with windows, a ledge, a
// ladder, platforms and the theme's decorations.
MockMap ThemeMap(const Art& a, int t, const std::string& th) {
    // Finds the tile for a kind, falling back first to the kind's family ('*' plus its base) and
    // then to the theme's solid tiles. n picks among the values cyclically, so neighbouring cells
    // vary.
    auto pick = [&](const std::string& kind, int n = 0) {
        auto it = a.tiles.find(th + " " + kind);
        if (it == a.tiles.end()) it = a.tiles.find(th + " *" + kind.substr(0, kind.find('-')));
        if (it == a.tiles.end()) it = a.tiles.find(th + " *solid");
        return it->second[size_t(n) % it->second.size()];
    };
    MockMap map{};
    // Ground fills rows 9 to 12 left of a gap at columns 13 and 14, and starts at row 10 right of
    // it. The cells beside the gap get edge and corner kinds.
    for (int x = 0; x < 21; ++x)
        for (int y = 9; y < 13; ++y) {
            if (x >= 13 && x <= 14) continue;
            int top = x >= 15 ? 10 : 9;
            if (y < top) continue;
            std::string k = y == top ? "solid-t" : "solid";
            if (y == top && x == 12) k = "solid-tr";
            if (y == top && x == 15) k = "solid-tl";
            if (y > top && x == 12) k = "solid-r";
            if (y > top && x == 15) k = "solid-l";
            map[y][x] = pick(k, x);
        }
    for (int y = 4; y < 9; ++y)
        for (int x = 1; x < 7; ++x) map[y][x] = pick("back", x + y);
    if (a.tiles.count(th + " window")) map[5][3] = map[5][5] = pick("window");
    for (int x = 8; x < 12; ++x)
        map[4][x] = pick(x == 8 ? "solid-tbl" : x == 11 ? "solid-tbr" : "solid-tb");
    // Ladder column: 216 + (18 * t) % 72 gives 216, 234, 252 and 270 for themes 0 to 3, and wraps
    // back to 216 for theme 4.
    for (int y = 4; y < 9; ++y) map[y][7] = 216 + (18 * t) % 72;
    map[7][16] = pick("low-l");
    map[7][17] = pick("low");
    map[7][18] = pick("low-r");
    map[3][17] = pick("up-l");
    map[3][18] = pick("up-r");
    for (int i = 0; i < 5; ++i) {
        static const char* decor[5][5] = {
            {"plant-1", "plant-3", "plant-0", "plant-4", "sign"},
            {"crystal-cyan", "stalagmite", "crystal-purple", "urn", "torch"},
            {"torch", "banner-red", "chain", "torch", "banner-blue"},
            {"vine-0", "plant-5", "urn", "column-1", "plant-3"},
            {"goldpile", "chest", "goblet", "gem-red", "candle"}};
        // Four decorations stand on row 8 at columns 8 to 11. The fifth stands on row 9 at column
        // 19, where the ground starts a row lower.
        static const int cols[5] = {8, 9, 10, 11, 19};
        int row = cols[i] == 19 ? 9 : 8;
        map[row][cols[i]] = pick(decor[t][i]);
    }
    // Only theme 0 gets the tree at the left edge.
    if (t == 0)
        map[8][0] = pick("trunk-roots"), map[7][0] = pick("trunk"), map[6][0] = pick("canopy-1"),
        map[5][0] = pick("canopy-3"), map[6][1] = pick("canopy-2");
    return map;
}

// A mock play screen of theme t: its backdrop and map, pick-ups, figures and the HUD.
void PlayPreview(const Art& a, int t, const std::string& out) {
    const char* themes[5] = {"land", "cave", "tower", "ruin", "gold"};
    const char* names[5] = {"ZEM'S LAND", "GOLDERN CAVERN", "TOWER OF GOLD", "ANCIENT LAND",
                            "WHATS GOLDING ON?"};
    const std::string th = themes[t];
    const MockMap map = ThemeMap(a, t, th);
    const std::vector<SheetImage>& game = a.game;
    Canvas c(320, 200);
    // The backdrop shifts 40 pixels left and 30 up per theme, so each screen shows a different
    // part of it. It is drawn unkeyed so that it covers the whole canvas.
    c.Draw(a.back, -40 * t, -30 * t, false);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 21; ++x)
            if (map[y][x]) c.Draw(game[size_t(map[y][x] - 1)], x * 16, y * 16);
    // pick-ups (drawn centred on their cells), figures with their drawing offsets
    auto pickup = [&](const SheetImage& s, int cx, int cy) {
        c.Draw(s, cx - s.width / 2, cy - s.height / 2);
    };
    for (int i = 0; i < 4; ++i) pickup(game[378], 9 * 16 + i * 16 - 8, 2 * 16 + 8);
    const SheetImage& crate = game[180];
    pickup(crate, 17 * 16 + 8, 6 * 16 + 8);
    c.Draw(game[423], 17 * 16 + 3, 6 * 16 + 3);
    pickup(crate, 18 * 16 + 8, 2 * 16 + 8 + 16);
    c.Draw(game[394], 18 * 16, 2 * 16 + 16);
    auto enemy = [&](int sprite, int x, int y, int w, int h, int ox, int oy) {
        // Draws the sprite at the top-left of a w x h box centred on (x, y), moved by (ox, oy).
        c.Draw(game[size_t(sprite)], ox + x - w / 2, oy + y - h / 2);
    };
    enemy(408, 11 * 16 + 8, 144, 30, 30, 0, -13);
    enemy(405, 17 * 16, 160, 44, 24, 0, -7);
    enemy(401, 14 * 16, 100, 24, 20, 0, 0);
    enemy(411, 9 * 16, 64, 16, 8, 0, -2);
    enemy(415 + 0, 16 * 16 + 8, 128, 16, 8, 0, -2);
    enemy(419, 3 * 16, 144, 16, 8, 0, -2);
    c.Draw(game[396 + (t % 3)], 5 * 16 + 8 - 8, 144 - 18);
    c.Draw(game[399 + (t % 2)], 7 * 16 + 8 - 8, 100 - 18);
    c.Draw(game[424], 6 * 16 + 4 - 5 - 20, 136 - 5);
    // HUD
    c.Fill(0, 184, 320, 16, 0);
    Text(c, a.normal, "X3 ", 17, 185, 0);
    c.Draw(game[396], 0, 184);
    // Right-aligned to the screen edge; the time shown drops by 21 per theme, from 99 to 15.
    Text(c, a.normal, "TIME LEFT:" + std::to_string(99 - t * 21) + " ", 320, 185, 2);
    c.Draw(game[378], 102, 185);
    Text(c, a.normal, "12/50", 120, 185, 0);
    c.Draw(game[423], 48, 188);
    Text(c, a.normal, "X20 ", 60, 185, 0);
    Text(c, a.normal, names[t], 160, 20, 1);
    Save(c, a.pal, 3, out + "/play_" + th + ".png");
}

// The intro at its first frame, clip band 80..143 for the bobbing pictures.
void IntroPreview(const Art& a, const std::string& out) {
    Canvas c(320, 200);
    // The bobbing pictures are drawn onto a full-screen scratch canvas first. Only rows 80 to 143
    // are then copied, so anything outside that band is clipped.
    Canvas band(320, 200);
    band.Draw(a.ad[4], 6, 58 + 40);
    // Placed 170 pixels after the first, which is the width of each scene, so the two scenes meet.
    band.Draw(a.ad[5], 176, 58 + 40);
    for (int y = 80; y < 144; ++y)
        for (int x = 0; x < 320; ++x) c.Set(x, y, band.px[size_t(y) * 320 + x]);
    c.Draw(a.game[378], 2, -9);
    c.Draw(a.ad[0], 0, 0);
    // Shows the right 260 columns of banner 2 beside the left 60 columns of banner 3.
    c.Draw(a.ad[2], -60, 144);
    c.Draw(a.ad[3], 260, 144);
    Save(c, a.adPal, 3, out + "/intro.png");
}

}  // namespace

// Exits with 2 on wrong usage and with 1 on unreadable input or short sheets; otherwise it writes
// every preview and returns 0.
int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: artpreview DATA_GFX_DIR TILE_LIST OUTPUT_DIR\n");
        return 2;
    }
    const std::string gfx = argv[1], out = argv[3];
    Art a;
    a.pal = ReadPalette(gfx + "/game.mpl");
    a.adPal = ReadPalette(gfx + "/ad.mpl");
    a.game = ReadSheet(gfx + "/game.mss");
    a.ad = ReadSheet(gfx + "/ad.mss");
    a.normal = SliceFont(ReadBmp(gfx + "/font1_8.bmp"));
    a.high = SliceFont(ReadBmp(gfx + "/font2_8.bmp"));
    a.back = ReadBmp(gfx + "/p_8.bmp");
    a.tiles = ReadTileList(argv[2]);
    // The mock screens index the sheets by the game's sprite numbers: a short sheet is reported,
    // not read past its end.
    if (a.game.size() < GameSprite::Count || a.ad.size() < 6) {
        std::fprintf(stderr, "artpreview: the sheets hold %zu game and %zu intro pictures; %u and 6 are needed\n",
                     a.game.size(), a.ad.size(), static_cast<unsigned>(GameSprite::Count));
        return 1;
    }

    // The game sheet uses 18 columns of 48 x 38 cells. The intro sheet uses 2 columns wide enough
    // for its 320-pixel banners. Both are doubled in size.
    ContactSheet(a.game, a.pal, 18, 48, 38, out + "/game_sheet.png", 2);
    ContactSheet(a.ad, a.adPal, 2, 322, 90, out + "/ad_sheet.png", 2);
    FiguresPreview(a, out);
    FontsPreview(a, out);
    for (int t = 0; t < 5; ++t) PlayPreview(a, t, out);
    IntroPreview(a, out);
    return 0;
}
