/*
 * Reads the palette text file into RGB entries and named ramps, reads pixel-art text grids into
 * indexed Pixmaps, and supplies value noise and simple Pixmap transforms. LoadPixelArt resolves
 * each legend token through Palette::Parse, so a palette must be loaded before any art file is
 * read. Every malformed line, unreadable file or unknown name ends the process through Die rather
 * than returning an error.
 */
#include "art.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace art {

// Prints the message to stderr after an "artbuild:" prefix and exits with status 1, so callers
// such as At can carry on after a failed lookup as if it had succeeded.
void Die(const std::string& message) {
    fprintf(stderr, "artbuild: %s\n", message.c_str());
    exit(1);
}

int Palette::At(const std::string& ramp, int k) const {
    auto it = ramps.find(ramp);
    if (it == ramps.end()) Die("unknown colour ramp '" + ramp + "'");
    // Out-of-range shades are clamped rather than refused: for a ramp with first 40 and count 8, k
    // = 10 gives 47 and k = -2 gives 40.
    if (k < 0) k = 0;
    if (k >= it->second.count) k = it->second.count - 1;
    return it->second.first + k;
}

// A token with no colon that starts with a digit is a raw palette index ("12" gives 12); any other
// bare name means shade 0 of that ramp; "sky:5" gives At("sky", 5), and a non-numeric shade reads
// as 0 through atoi.
int Palette::Parse(const std::string& token) const {
    size_t colon = token.find(':');
    if (colon == std::string::npos) {
        if (!token.empty() && isdigit(static_cast<unsigned char>(token[0]))) return atoi(token.c_str());
        return At(token, 0);
    }
    return At(token.substr(0, colon), atoi(token.c_str() + colon + 1));
}

// Splits on whitespace and stops at the first word beginning with '#', so a trailing "# note" is
// dropped; words are never empty, so w[0] is always readable.
static std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) {
        if (w[0] == '#') break;
        out.push_back(w);
    }
    return out;
}

Palette LoadPalette(const std::string& path, const Palette* base) {
    std::ifstream in(path);
    if (!in) Die("cannot read " + path);
    Palette pal;
    // Starting from a copy of base means a variant file only overrides the colours and ramps it
    // names; everything else keeps the base values.
    if (base) pal = *base;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        auto bad = [&]() { Die(path + ":" + std::to_string(lineNo) + ": bad line"); };
        // A single colour is also registered as a one-entry ramp, so its name works with At and
        // Parse; the RGB numbers are cast to uint8_t without clamping.
        if (w[0] == "colour" && w.size() == 6) {
            int i = atoi(w[1].c_str());
            if (i < 0 || i > 255) bad();
            for (int c = 0; c < 3; ++c) pal.rgb[i * 3 + c] = uint8_t(atoi(w[3 + c].c_str()));
            pal.ramps[w[2]] = {i, 1};
        } else if (w[0] == "ramp" && (w.size() == 7 || w.size() == 10 || w.size() == 13)) {
            int first = atoi(w[1].c_str()), count = atoi(w[2].c_str());
            if (first < 0 || count < 1 || first + count > 256) bad();
            // Word counts 7, 10 and 13 give 1, 2 and 3 colour stops.
            int stops = int(w.size() - 4) / 3;
            float key[3][3];
            for (int s = 0; s < stops; ++s)
                for (int c = 0; c < 3; ++c) key[s][c] = float(atof(w[4 + s * 3 + c].c_str()));
            for (int k = 0; k < count; ++k) {
                // t runs from 0 at the first shade to 1 at the last; a one-entry ramp uses t = 0,
                // avoiding division by zero.
                float t = count == 1 ? 0.f : float(k) / float(count - 1);
                for (int c = 0; c < 3; ++c) {
                    float v;
                    if (stops == 1) {
                        v = key[0][c];
                    } else if (stops == 2) {
                        v = key[0][c] + (key[1][c] - key[0][c]) * t;
                    } else if (t < 0.5f) {
                        v = key[0][c] + (key[1][c] - key[0][c]) * t * 2.f;
                    } else {
                        v = key[1][c] + (key[2][c] - key[1][c]) * (t - 0.5f) * 2.f;
                    }
                    // Each component is clamped to 0..255 and rounded to the nearest integer
                    // before storing.
                    pal.rgb[(first + k) * 3 + c] = uint8_t(std::lround(std::fmin(255.f, std::fmax(0.f, v))));
                }
            }
            pal.ramps[w[3]] = {first, count};
        } else {
            bad();
        }
    }
    return pal;
}

SheetImage Pixmap::ToSheet() const {
    SheetImage s;
    s.width = uint16_t(w);
    s.height = uint16_t(h);
    s.pixels = px;
    return s;
}

std::map<std::string, Pixmap> LoadPixelArt(const std::string& path, const Palette& pal) {
    std::ifstream in(path);
    if (!in) Die("cannot read " + path);
    std::map<std::string, Pixmap> out;
    // Maps each character byte to a palette index, with -1 meaning undefined; '.' starts as index
    // 0, which Blit and Outline treat as transparent.
    int legend[256];
    for (int& l : legend) l = -1;
    legend[uint8_t('.')] = 0;
    std::string line, name;
    std::vector<std::string> rows;
    enum { kNone, kLegend, kSprite } mode = kNone;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        std::string where = path + ":" + std::to_string(lineNo) + ": ";
        // Inside a sprite, lines are kept whole rather than split into words, so rows may contain
        // '#' or spaces; only a line that is exactly "end" closes the block.
        if (mode == kSprite) {
            if (line == "end") {
                if (rows.empty()) Die(where + "empty sprite " + name);
                // The first row fixes the width; any row of another length aborts.
                Pixmap p(int(rows[0].size()), int(rows.size()));
                for (int y = 0; y < p.h; ++y) {
                    if (int(rows[y].size()) != p.w) Die(path + ": ragged rows in sprite " + name);
                    for (int x = 0; x < p.w; ++x) {
                        int c = legend[uint8_t(rows[y][x])];
                        if (c < 0)
                            Die(path + ": sprite " + name + " uses '" + rows[y][x] +
                                "' without a legend entry");
                        p.Set(x, y, c);
                    }
                }
                if (out.count(name)) Die(where + "sprite " + name + " defined twice");
                out[name] = p;
                mode = kNone;
            } else {
                rows.push_back(line);
            }
            continue;
        }
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (mode == kLegend) {
            if (w[0] == "end") {
                mode = kNone;
            } else if (w.size() == 3 && w[0].size() == 1 && w[1] == "=") {
                // A legend entry overwrites any earlier one for the same character and stays in
                // force for all later sprites in the file.
                legend[uint8_t(w[0][0])] = pal.Parse(w[2]);
            } else {
                Die(where + "bad legend line");
            }
        } else if (w[0] == "legend") {
            mode = kLegend;
        } else if (w[0] == "sprite" && w.size() == 2) {
            mode = kSprite;
            name = w[1];
            rows.clear();
        } else {
            Die(where + "expected 'legend' or 'sprite NAME'");
        }
    }
    // A file that ends while still inside a legend or sprite block aborts.
    if (mode != kNone) Die(path + ": missing 'end'");
    return out;
}

float Hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only the low 24 bits are kept and divided by their maximum, so the result spans 0..1
    // inclusive.
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

float SmoothNoise(float x, float y, int seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    // The smoothstep curve 3f² − 2f³ flattens the blend at lattice points; at integer coordinates
    // the result equals that corner's Hash.
    fx = fx * fx * (3.f - 2.f * fx);
    fy = fy * fy * (3.f - 2.f * fy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// Each octave doubles the frequency, halves the weight and offsets the seed by 101; dividing by
// the weight total keeps the result in 0..1. For three octaves the weights are 0.5, 0.25 and
// 0.125, totalling 0.875.
float Fractal(float x, float y, int octaves, int seed) {
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    for (int o = 0; o < octaves; ++o) {
        sum += SmoothNoise(x, y, seed + o * 101) * amp;
        norm += amp;
        x *= 2.f;
        y *= 2.f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Neighbours are read from src while writing into a copy, so newly inked pixels do not grow the
// outline further; the size is unchanged, so opaque pixels on the border get no outline outside
// the picture.
Pixmap Outline(const Pixmap& src, int c) {
    Pixmap out = src;
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            if (!src.Get(x, y) &&
                (src.Get(x - 1, y) || src.Get(x + 1, y) || src.Get(x, y - 1) || src.Get(x, y + 1)))
                out.Set(x, y, c);
    return out;
}

Pixmap FlipX(const Pixmap& src) {
    Pixmap out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) out.Set(src.w - 1 - x, y, src.Get(x, y));
    return out;
}

Pixmap Scale(const Pixmap& src, int fx, int fy) {
    Pixmap out(src.w * fx, src.h * fy);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.Set(x, y, src.Get(x / fx, y / fy));
    return out;
}

}  // namespace art
