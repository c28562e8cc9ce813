// Map tiles, generated from the tile list: each line names a cell value, an island theme and a kind.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "build.h"
#include "draw.h"

namespace art {
namespace {

struct Theme {
    const char* name;
    const char* fill;  // body material
    const char* top;   // surface layer
    const char* back;  // dim back-wall material
};

// The order here is the theme index that ThemeIndex returns and that the switches in Texel and
// SolidRegion select on: 0 land, 1 cave, 2 tower, 3 ruin, 4 gold; any entry added after these
// would take their default cases.
const Theme kThemes[] = {
    {"land", "earth", "grass", "bearth"},  {"cave", "rock", "rock", "bcave"},
    {"tower", "brick", "stone", "bbrick"}, {"ruin", "sand", "moss", "bsand"},
    {"gold", "stone", "gold", "btreas"},
};

// A linear search by exact name; a name not in kThemes stops the build through Die with the name
// quoted.
const Theme& FindTheme(const std::string& name) {
    for (const Theme& t : kThemes)
        if (name == t.name) return t;
    Die("unknown tile theme '" + name + "'");
}

// A pointer difference into kThemes, so the reference must be one of its elements, as FindTheme
// returns; a Theme from anywhere else gives a meaningless index.
int ThemeIndex(const Theme& t) { return int(&t - kThemes); }

// Periodic noise so that neighbouring tiles of the same kind join without seams.
float TileNoise(int x, int y, int seed, float scale) {
    float s = 0.f;
    // x & 15 folds any coordinate into one tile, so x = 20 gives fx = 0.25, the same as x = 4, and
    // every tile of a theme samples the same pattern.
    const float fx = float(x & 15) / 16.f, fy = float(y & 15) / 16.f;
    // blend four shifted samples so the pattern wraps at 16 pixels
    float a = SmoothNoise(fx * scale, fy * scale, seed);
    float b = SmoothNoise((fx - 1.f) * scale, fy * scale, seed);
    float c = SmoothNoise(fx * scale, (fy - 1.f) * scale, seed);
    float d = SmoothNoise((fx - 1.f) * scale, (fy - 1.f) * scale, seed);
    // A bilinear blend: at fx = 0 all weight is on a, sampled at 0; as fx nears 1 the weight moves
    // to b, whose argument (fx - 1) * scale also nears 0, so both ends of a row draw on the same
    // sample point, and c and d do the same for y.
    s = (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
    return s;
}

// 1 in the middle of a tile, falling to 0 at its borders.
float InnerWeight(int x, int y) {
    const float kPi = 3.14159265f;
    // Half-pixel centres keep the weight above zero: at x = 0 each sine is about 0.098 and at x =
    // 7 or 8 about 0.995, so a corner pixel weighs about 0.01 and a central one about 0.99.
    return std::sin(kPi * (float(x) + 0.5f) / 16.f) * std::sin(kPi * (float(y) + 0.5f) / 16.f);
}

// Which of eight looks a variant of the cave rock or the marble takes, scattered by its seed.
int VariantLook(int seed) { return int((uint32_t(seed) * 2654435761u) >> 29); }
// These name values of VariantLook, which keeps the top three bits of a wrapped 32-bit product and
// so gives 0 to 7: seed 2 gives 5308871522, which wraps to 1013904226, and 1013904226 >> 29 is 1,
// the nugget look.
enum RockLook { kRockCrack = 0, kRockNugget = 1, kRockVein = 7 };
// Only looks 1 and 6 of a marble tile carry an inlay; the other six looks stay plain.
enum MarbleLook { kMarbleBand = 1, kMarbleStud = 6 };

// A gold nugget or a short vein of gold in cave rock, chosen by the tile's seed; 0 where there is
// none. Kept clear of the tile's borders, so neighbours never have to continue it.
int GoldInRock(const Palette& pal, int x, int y, int seed) {
    // Gold appears for look 7 with any seed, or for look 1 with an even seed: seed 2 (look 1,
    // even) gets a nugget, while a look-1 tile with an odd seed is plain rock.
    const int look = VariantLook(seed);
    // Gold in a few variants only: the others are plain rock for it to stand out against.
    if (!(look == kRockNugget && seed % 2 == 0) && look != kRockVein) return 0;
    // Tests the pixel's normalised distance d from an ellipse of radii rx, ry centred at (cx, cy):
    // beyond 1.6 nothing, from 1 to 1.6 a ring of the darkest rock shade, and inside it gold that
    // darkens toward the lower right, with a highlight in the upper-left core.
    auto nugget = [&](float cx, float cy, float rx, float ry) {
        float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
        float d = dx * dx + dy * dy;
        if (d > 1.6f) return 0;
        if (d > 1.f) return pal.At("rock", 0);  // the rock cut back around it
        if (dx < -0.2f && dy < -0.2f && d < 0.35f) return 15;
        // k grows as dx + dy falls: at the centre it is 3 + int(2) = 5, at dx = dy = 0.8 it is 3 +
        // int(0.4) = 3, at dx = dy = -0.5 it is 3 + int(3) = 6; the clamp keeps it within shades 2
        // to 7.
        int k = 3 + int((1.f - (dx + dy) * 0.5f) * 2.f);
        return pal.At("gold", std::clamp(k, 2, 7));
    };
    // If Hash yields 0 to 1, the centre lies between 4.5 and 11.5 on each axis; with a largest
    // reach of about 3 pixels (2.4 times the root of 1.6), the gold and its ring stay inside the
    // tile.
    const float cx = 4.5f + Hash(seed, 2, 5) * 7.f, cy = 4.5f + Hash(seed, 3, 5) * 7.f;
    if (look == kRockNugget) {
        // A nonzero result means the pixel is in the main nugget or its rim, which then wins over
        // the smaller second nugget.
        if (int c = nugget(cx, cy, 2.4f, 1.9f)) return c;
        // The second nugget sits 4.5 pixels across and 3 up or down, toward the tile's middle: a
        // first centre at (6, 10) puts it at (10.5, 7).
        return nugget(cx + (cx < 8.f ? 4.5f : -4.5f), cy + (cy < 8.f ? 3.f : -3.f), 1.7f, 1.4f);
    }
    // A vein: a run of small nuggets along a slanting line.
    for (int i = 0; i < 4; ++i) {
        // t runs -1.5, -0.5, 0.5, 1.5, spacing the four nuggets 1.8 pixels across and 0.9 up or
        // down, the slant's direction set by the seed's parity.
        float t = float(i) - 1.5f;
        if (int c = nugget(cx + t * 1.8f, cy + t * (seed % 2 ? 0.9f : -0.9f), 1.7f, 1.4f)) return c;
    }
    // 0 makes Texel fall through to plain rock.
    return 0;
}

// Gold set into a marble block at block pixel (bx, by), chosen by the tile's seed; 0 where there is
// none: a band along the block or a stud at its centre.
int GoldInlay(const Palette& pal, int bx, int by, int seed) {
    const int look = VariantLook(seed);
    // Both looks keep to block columns 2 to 12, away from the block's bevel and mortar.
    if ((look != kMarbleBand && look != kMarbleStud) || bx < 2 || bx > 12) return 0;
    if (look == kMarbleBand) {
        // The band is two rows: row 3 is lit, with a darker start at column 2; row 4 is darker
        // still, with its darkest pixel at column 12.
        if (by == 3) return pal.At("gold", bx == 2 ? 5 : 7);
        if (by == 4) return pal.At("gold", bx == 12 ? 2 : 4);
        return 0;
    }
    // The stud is a diamond around block pixel (7, 3), measured by the Manhattan distance d.
    int dx = bx - 7, dy = by - 3;
    int d = std::abs(dx) + std::abs(dy);
    // One step outside the diamond only the lower-right quadrant gets a stone shadow pixel, such
    // as (8, 5) with dx 1 and dy 2; everything else returns 0 and the marble shows.
    if (d > 2) return d == 3 && dx >= 0 && dy >= 0 ? pal.At("stone", 3) : 0;
    if (d == 0) return 15;
    // Facets with dx + dy < 0 take the bright shade 7, the diagonal through the centre 5, the
    // lower right 3, so the stud is lit from the upper left.
    return pal.At("gold", dx + dy < 0 ? 7 : dx + dy == 0 ? 5 : 3);
}

// The body texture of a theme at tile pixel (x, y); back walls use the dim ramp, two shades lower.
int Texel(const Palette& pal, int theme, const std::string& ramp, int x, int y, int seed, bool back) {
    // Back walls start their ramp one shade lower than front tiles.
    int lo = back ? 1 : 2, hi = back ? 5 : 5;
    // Every ramp index goes through this clamp, so offsets such as lo - 1 or base + 1 never leave
    // shades 0 to 7.
    auto at = [&](int k) { return pal.At(ramp, std::clamp(k, 0, 7)); };
    // theme is a kThemes index; 4 and any higher value take the marble default case.
    switch (theme) {
        case 0: {  // earth with pebbles and roots
            float n = TileNoise(x, y, seed, 4.f);
            // The 0.99 keeps n = 1 from stepping one past hi: for the front (lo 2, hi 5) n = 1
            // gives 2 + int(3.96) = 5.
            int k = lo + int(n * float(hi - lo + 1) * 0.99f);
            // Pebbles are placed per 4 x 3 cell; skipping each cell's last column and row leaves a
            // gap between neighbours, and the cell's first column or row is drawn lit.
            float h = Hash(x / 4, y / 3, seed + 7);
            if (h > 0.86f && (x % 4) != 3 && (y % 3) != 2) {
                bool lit = (x % 4) == 0 || (y % 3) == 0;
                return back ? at(lit ? 4 : 3) : pal.At("rock", lit ? 5 : 3);
            }
            // Rare single specks, one shade below the body's lowest.
            if (Hash(x, y, seed + 3) > 0.93f) return at(lo - 1);
            return at(k);
        }
        case 1: {  // cave rock: fine-grained so a repeated tile shows no blotches; gold in some
            float n = TileNoise(x, y, seed, 3.f);
            float m = TileNoise(x, y, seed + 50, 6.f);
            if (back) {
                // Back cave rock spans shades 2 to 6 before the min caps it at 5; where the second
                // noise is near 0.5 a thin dark crack runs.
                int k = lo + 1 + int(n * float(hi - lo + 1) * 0.99f);
                if (std::fabs(m - 0.5f) < 0.025f) return at(1);
                return at(std::min(k, 5));
            }
            if (int g = GoldInRock(pal, x, y, seed)) return g;
            // The rock all variants share, with each variant's own grain faded in away from the
            // borders, so that any two variants join without a seam.
            const float w = InnerWeight(x, y);
            if (VariantLook(seed) == kRockCrack && w > 0.3f && std::fabs(m - 0.5f) < 0.02f) return at(2);
            // Near the borders w is almost 0, so rock comes only from the noise with the fixed
            // seed 101, which is the same in every cave tile; the tile's own noise n fades in
            // toward the middle. For rock = 0.5 the next line gives k = 3 + int(1.5) = 4.
            float rock = 0.5f + (TileNoise(x, y, 101, 4.f) - 0.5f) * 0.6f + (n - 0.5f) * w * 0.8f;
            // k is 3 to 5 here; the grain below widens it to 2 to 6.
            int k = 3 + int(std::clamp(rock, 0.f, 0.99f) * 3.f);
            float grain = Hash(x, y, seed + 3);
            if (grain > 0.88f) ++k;
            if (grain < 0.1f) --k;
            // Checked after the grain, so a fleck can land on any shade.
            if (Hash(x, y, seed + 9) > 0.993f) return pal.At("gold", 6);  // a fleck catching the light
            return at(k);
        }
        case 2: {  // bricks 8 x 4 in a running bond
            // Odd rows shift by 4 pixels to stagger the bricks; bx and by are the place inside a
            // brick, with column 7 and row 3 the mortar. For x = 5, y = 6: row 1, bx 1, by 2.
            int row = y / 4, bx = (x + (row % 2) * 4) % 8, by = y % 4;
            if (by == 3 || bx == 7) return at(back ? 0 : 1);
            // A number per brick for the hash, so a whole brick shares one tone: in the example (5
            // + 4) / 8 + 1 * 3 = 4.
            int brick = ((x + (row % 2) * 4) / 8) + row * 3;
            int base = (back ? 2 : 3) + (Hash(brick, row, seed) > 0.6f ? 1 : 0);
            // Each brick's top row and left column are lit one shade, and one pixel at (6, 2) sits
            // a shade darker.
            if (by == 0 || bx == 0) return at(base + 1);
            if (by == 2 && bx == 6) return at(base - 1);
            return at(base);
        }
        case 3: {  // big sandstone blocks with carved lines and moss
            // The same running bond with 16 x 8 blocks shifted 8 pixels on odd rows, so a tile
            // holds one whole block per even row and two halves per odd row.
            int row = y / 8, bx = (x + (row % 2) * 8) % 16, by = y % 8;
            if (by == 7 || bx == 15) return at(back ? 0 : 1);
            float moss = TileNoise(x, y, seed + 9, 3.f);
            // On front tiles, moss noise above 0.66 covers the stone, the densest patches above
            // 0.72 a shade lighter.
            if (!back && moss > 0.66f) return pal.At("moss", moss > 0.72f ? 4 : 3);
            if (by == 0 || bx == 0) return at(back ? 4 : 6);
            // Odd seeds carve a horizontal groove across the block's middle.
            if (!back && seed % 2 == 1 && by == 3 && bx > 3 && bx < 12) return at(2);
            if (!back && seed % 3 == 0 && row % 2 == 0) {  // a carved ring on some blocks
                // The ring is an ellipse with dy weighed twice: block pixel (5, 3) gives dx -2.5,
                // dy -0.5, r about 2.6, inside the 1.8 to 3 band; its upper-left half is dark and
                // its lower right lit, so it reads as cut in.
                float dx = float(bx) - 7.5f, dy = float(by) - 3.5f, r = std::sqrt(dx * dx + dy * dy * 2.f);
                if (r > 1.8f && r < 3.f) return at(dx + dy < 0.f ? 2 : 6);
            }
            return at((back ? 3 : 4) + (Hash(x, y, seed) > 0.8f ? -1 : 0));
        }
        default: {  // marble blocks 16 x 8 in a running bond, veined, some inlaid with gold
            if (back) {
                // A vault's dressed stone: long courses in a running bond, dim and veined, so a
                // hall reads as indoors and the wall never as a grid of squares.
                const int row = y / 8, bx = (x + (row % 2) * 8) % 16, by = y % 8;
                // Mortar is shade 1 and each course's top row shade 4, the lit edge of the stone.
                if (by == 7 || bx == 15) return at(1);
                if (by == 0) return at(4);
                const float v = TileNoise(x, y, seed, 3.f);
                // Where the noise crosses 0.5 a thin darker vein runs; elsewhere a hash scatters
                // shade 2 over a base of 3.
                if (std::fabs(v - 0.5f) < 0.03f) return at(2);
                return at(Hash(x, y, seed) > 0.85f ? 2 : 3);
            }
            int row = y / 8, bx = (x + (row % 2) * 8) % 16, by = y % 8;
            // The front uses the same bond as the back wall, with lighter mortar.
            if (by == 7 || bx == 15) return at(2);
            if (row % 2 == 0)  // only blocks that lie wholly in this tile carry gold
                if (int g = GoldInlay(pal, bx, by, seed)) return g;
            // A bevel: top and left edges in the brightest shade, the row and column just inside
            // the mortar in shade 4.
            if (by == 0 || bx == 0) return at(7);
            if (by == 6 || bx == 14) return at(4);
            // Veins meander across the face, with soft clouds of a lighter and a darker tone; a
            // block running on into the next tile stays plain near the tile's border, so the two
            // halves of it always meet.
            if (row % 2 == 1 && (x < 4 || x > 11)) return at(Hash(x, y, seed + 2) > 0.85f ? 7 : 6);
            // Two noises summed, the second at half weight, give 0 to 1.5 if each noise gives 0 to
            // 1; a vein runs where the sum passes 0.75, dark within 0.03 of it and a lighter halo
            // within 0.07.
            float v = TileNoise(x, y, seed, 2.f) + 0.5f * TileNoise(x, y, seed + 1, 5.f);
            if (std::fabs(v - 0.75f) < 0.03f) return at(3);
            if (std::fabs(v - 0.75f) < 0.07f) return at(5);
            // Soft clouds: above 0.62 the lightest shade, below 0.3 a darker one, else the base
            // tone 6.
            float cloud = TileNoise(x, y, seed + 7, 3.f);
            return at(cloud > 0.62f ? 7 : cloud < 0.3f ? 5 : 6);
        }
    }
}

// Which sides of a solid region are open and get dressed; a side left false is plain body, so it
// joins the next tile.
struct Edges {
    bool top = false, left = false, right = false, bottom = false;
};

// Fills the region with the theme's body and dresses its exposed sides.
void SolidRegion(Pixmap& p, const Palette& pal, const Theme& th, int x0, int y0, int x1, int y1, Edges e,
                 int seed) {
    int t = ThemeIndex(th);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) p.Set(x, y, Texel(pal, t, th.fill, x, y, seed, false));
    // Side dressing: the outermost pixel is shade 0, the one inside it shade 6 on the left (lit)
    // and shade 1 on the right and bottom.
    int dark = pal.At(th.fill, 0), shade = pal.At(th.fill, 1), lit = pal.At(th.fill, 6);
    if (e.left)
        for (int y = y0; y < y1; ++y) p.Set(x0, y, dark), p.Set(x0 + 1, y, lit);
    if (e.right)
        for (int y = y0; y < y1; ++y) p.Set(x1 - 1, y, dark), p.Set(x1 - 2, y, shade);
    if (e.bottom)
        for (int x = x0; x < x1; ++x) p.Set(x, y1 - 1, dark), p.Set(x, y1 - 2, shade);
    // The top is drawn after the sides, so its rows overwrite the side columns where they meet;
    // the rounded corners below come last of all.
    if (e.top) {
        for (int x = x0; x < x1; ++x) {
            switch (t) {
                case 0: {  // grass with an uneven fringe
                    // The fringe is 3 to 5 rows deep if Hash stays below 1, varying per column
                    // with x and the tile seed.
                    int depth = 3 + int(Hash(x, 0, seed + 11) * 2.5f);
                    p.Set(x, y0, pal.At("grass", 7));
                    p.Set(x, y0 + 1, pal.At("grass", 6));
                    p.Set(x, y0 + 2, pal.At("grass", 5));
                    // The y < y1 checks keep the deeper rows within the region.
                    for (int y = y0 + 3; y < y0 + depth && y < y1; ++y) p.Set(x, y, pal.At("grass", 4));
                    if (y0 + depth < y1) p.Set(x, y0 + depth, pal.At("grass", 2));
                    break;
                }
                case 1:
                    p.Set(x, y0, pal.At("rock", 7));
                    p.Set(x, y0 + 1, pal.At("rock", 6));
                    // Every fifth column gets a dark notch in the third row of the cave rim.
                    p.Set(x, y0 + 2, pal.At("rock", (x % 5) ? 5 : 2));
                    break;
                case 2:
                    p.Set(x, y0, pal.At("stone", 7));
                    // Every eighth column is dark, in step with the bricks' mortar at bx = 7 on
                    // unshifted rows.
                    for (int y = y0 + 1; y < y0 + 3; ++y) p.Set(x, y, pal.At("stone", (x % 8 == 7) ? 2 : 5));
                    p.Set(x, y0 + 3, pal.At("stone", 2));
                    break;
                case 3: {
                    // The moss fringe is 2 to 4 rows deep if Hash stays below 1.
                    int depth = 2 + int(Hash(x, 1, seed + 5) * 2.2f);
                    p.Set(x, y0, pal.At("moss", 7));
                    for (int y = y0 + 1; y < y0 + depth && y < y1; ++y) p.Set(x, y, pal.At("moss", 5));
                    p.Set(x, y0 + depth, pal.At("moss", 2));
                    break;
                }
                default:  // a polished gold rim: lit edge, glints, then darker towards its base
                    p.Set(x, y0, pal.At("gold", 5));
                    p.Set(x, y0 + 1, Hash(x, 2, seed) > 0.85f ? 15 : pal.At("gold", 7));
                    p.Set(x, y0 + 2, pal.At("gold", 6));
                    p.Set(x, y0 + 3, pal.At("gold", 4));
                    p.Set(x, y0 + 4, pal.At("gold", 1));
                    break;
            }
        }
    }
    // Rounded outer corners.
    auto corner = [&](int cx, int cy, int dx, int dy) {
        // Each open corner clears its own pixel and the two beside it to 0, the value the window
        // opening also writes for a clear pixel, and darkens the diagonal neighbour so the edge
        // turns the corner.
        p.Set(cx, cy, 0);
        p.Set(cx + dx, cy, 0);
        p.Set(cx, cy + dy, 0);
        p.Set(cx + dx, cy + dy, dark);
    };
    if (e.top && e.left) corner(x0, y0, 1, 1);
    if (e.top && e.right) corner(x1 - 1, y0, -1, 1);
    if (e.bottom && e.left) corner(x0, y1 - 1, 1, -1);
    if (e.bottom && e.right) corner(x1 - 1, y1 - 1, -1, -1);
}

void BackWall(Pixmap& p, const Palette& pal, const Theme& th, int seed) {
    // The whole 16 x 16 tile comes from Texel's back branch, in the theme's dim ramp.
    int t = ThemeIndex(th);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.Set(x, y, Texel(pal, t, th.back, x, y, seed, true));
}

// A moving block's plate: a riveted steel girder with a gold-and-black trim, like nothing else
// in any theme, so that what moves reads at once. Each row of a block is a girder of its own;
// the open ends get an end cap.
void Plate(Pixmap& p, const Palette& pal, const Edges& e) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Body shading by row: shade 6 for rows 0 to 2, 5 for rows 3 to 10, 4 below; the rows
            // that follow override some of these.
            int c = pal.At("stone", y < 3 ? 6 : y < 11 ? 5 : 4);
            // Rows 0 and 15 are the outline, row 1 the highlight, row 12 a shadow, and rows 13 and
            // 14 the trim of diagonal 2 x 2 checks: at y = 13, x = 3 gives 8, even, gold, while x
            // = 1 gives 7, grey.
            if (y == 0 || y == 15) c = pal.At("grey", 0);
            else if (y == 1) c = pal.At("stone", 7);
            else if (y == 13 || y == 14) c = ((x + y) / 2) % 2 == 0 ? pal.At("gold", 6) : pal.At("grey", 1);
            else if (y == 12) c = pal.At("stone", 2);
            p.Set(x, y, c);
        }
    // One rivet on each side of the joint at x 8, each 2 x 2: light upper left, dark lower right.
    for (int x : {3, 12}) {  // two rivets a cell, lit from the upper left
        p.Set(x, 5, pal.At("stone", 7));
        p.Set(x + 1, 5, pal.At("stone", 6));
        p.Set(x, 6, pal.At("stone", 6));
        p.Set(x + 1, 6, pal.At("stone", 2));
    }
    for (int y = 3; y < 11; ++y) p.Set(8, y, pal.At("stone", 3));  // the joint between girder cells
    // Only the left and right caps are read from the edges; a plate's top and bottom are always
    // the girder's own rows.
    if (e.left)
        for (int y = 0; y < 16; ++y) p.Set(0, y, pal.At("grey", 0)), p.Set(1, y, y > 0 && y < 15 ? pal.At("stone", 7) : pal.At("grey", 0));
    if (e.right)
        for (int y = 0; y < 16; ++y) p.Set(15, y, pal.At("grey", 0)), p.Set(14, y, y > 0 && y < 15 ? pal.At("stone", 3) : pal.At("grey", 0));
}

// --- decorations -------------------------------------------------------------------------

void Plant(Pixmap& p, const Palette& pal, int variant) {
    int K = pal.At("grey", 0);
    // Any number in the list picks one of six plants through the modulo; a negative number leaves
    // a negative remainder and takes the fern default.
    switch (variant % 6) {
        case 0:  // grass tuft
            for (int i = 0; i < 7; ++i) {
                // Seven blades, 2 pixels apart from x 3 to 15, 4 to 8 pixels tall if Hash is 0 to
                // 1, each leaning -1, 0 or +1.
                int x = 3 + i * 2, h = 4 + int(Hash(i, 3, variant) * 5.f);
                Line(p, x, 15, x + (i % 3) - 1, 15 - h, pal.At("grass", 3 + i % 4));
            }
            break;
        case 1:
        case 2: {  // flowers
            const char* ramp = variant % 6 == 1 ? "red" : "gold";
            for (int f = 0; f < 2; ++f) {
                int x = 4 + f * 7, top = 6 + f * 3;
                Line(p, x, 15, x, top + 2, pal.At("leaf", 4));
                p.Set(x - 1, 12, pal.At("leaf", 5));
                p.Set(x + 1, 11, pal.At("leaf", 5));
                FillEllipse(p, float(x) + 0.5f, float(top) + 0.5f, 2.6f, 2.6f, pal.At(ramp, 5));
                p.Set(x - 1, top - 1, pal.At(ramp, 7));
                p.Set(x, top, pal.At("gold", 7));
            }
            break;
        }
        case 3:  // a leafy bush on twigs, with berries: a plant, not a blob
            Line(p, 8, 15, 8, 10, pal.At("wood", 3));
            Line(p, 8, 13, 5, 10, pal.At("wood", 3));
            Line(p, 8, 13, 11, 9, pal.At("wood", 3));
            for (int i = 0; i < 5; ++i) {
                const float x = 3.5f + float(i) * 2.3f, y = 6.5f + float((i * 3) % 4);
                ShadedEllipse(p, pal, "leaf", x, y, 2.4f, 2.f, 3, 7);
            }
            p.Set(5, 8, pal.At("red", 6)), p.Set(10, 6, pal.At("red", 6)), p.Set(12, 9, pal.At("red", 6));
            break;
        case 4:  // mushroom pair
            ShadedEllipse(p, pal, "red", 6.f, 9.f, 5.f, 3.5f, 2, 7);
            p.Fill(5, 10, 3, 6, pal.At("skin", 6));
            p.Set(4, 8, 15), p.Set(7, 7, 15), p.Set(8, 9, 15);
            ShadedEllipse(p, pal, "gold", 12.f, 12.f, 3.f, 2.f, 2, 7);
            p.Fill(11, 13, 2, 3, pal.At("skin", 6));
            break;
        default:  // fern
            for (int i = 0; i < 3; ++i) {
                int x = 4 + i * 4;
                for (int y = 15; y > 5 + i; --y) {
                    p.Set(x + (15 - y) / 5, y, pal.At("leaf", 4));
                    if (y % 2)
                        p.Set(x + (15 - y) / 5 - 1, y, pal.At("leaf", 6));
                    else
                        p.Set(x + (15 - y) / 5 + 1, y, pal.At("leaf", 3));
                }
            }
            break;
    }
    // Outline builds a new pixmap, which replaces the drawing.
    Pixmap o = Outline(p, K);
    p = o;
}

void Crystal(Pixmap& p, const Palette& pal, const std::string& ramp, bool hanging) {
    auto shard = [&](float x, float w, float h, float lean) {
        // A standing shard grows up from row 16, a hanging one down from row 0; its tip is h rows
        // out, its shoulders 2 rows short of that, all shifted sideways by lean.
        float base = hanging ? 0.f : 16.f, dir = hanging ? 1.f : -1.f;
        ShadedPolygon(p, pal, ramp,
                      {{x - w, base},
                       {x + w, base},
                       {x + w + lean, base + dir * (h - 2.f)},
                       {x + lean, base + dir * h},
                       {x - w + lean, base + dir * (h - 2.f)}},
                      2, 7);
    };
    shard(5.f, 2.f, 9.f, -1.f);
    shard(11.f, 2.f, 8.f, 1.5f);
    // The tallest shard is drawn last, so it covers the two beside it.
    shard(8.f, 2.5f, 14.f, 0.f);
    p = Outline(p, pal.At(ramp, 0));
}

void Spike(Pixmap& p, const Palette& pal, bool hanging) {
    // A hanging spike's base sits at -1, one row above the tile, so its blunt end runs off the
    // top.
    float base = hanging ? -1.f : 16.f, dir = hanging ? 1.f : -1.f;
    ShadedPolygon(p, pal, "rock", {{2.f, base}, {13.f, base}, {8.f, base + dir * 14.f}}, 2, 6);
    ShadedPolygon(p, pal, "rock", {{10.f, base}, {16.f, base}, {13.f, base + dir * 8.f}}, 1, 5);
    p = Outline(p, pal.At("rock", 0));
}

// A stalagmite worn round: a lumpy mound of rock with a wet shine, no point to it.
void Mound(Pixmap& p, const Palette& pal) {
    ShadedEllipse(p, pal, "rock", 8.f, 13.f, 6.5f, 4.f, 2, 6);
    ShadedEllipse(p, pal, "rock", 7.f, 9.5f, 3.5f, 3.f, 2, 7);
    ShadedEllipse(p, pal, "rock", 11.f, 11.f, 2.5f, 2.f, 2, 6);
    // A single cyan pixel gives the wet shine.
    p.Set(6, 8, pal.At("cyan", 6));
    p = Outline(p, pal.At("rock", 0));
}

void Torch(Pixmap& p, const Palette& pal) {
    p.Fill(7, 8, 2, 7, pal.At("wood", 4));
    p.Fill(7, 8, 1, 7, pal.At("wood", 6));
    p.Fill(6, 7, 4, 2, pal.At("stone", 4));
    FillEllipse(p, 8.f, 4.5f, 2.8f, 3.6f, pal.At("red", 5));
    FillEllipse(p, 8.f, 5.f, 1.8f, 2.4f, pal.At("gold", 6));
    p.Set(8, 5, 15);
    p = Outline(p, pal.At("grey", 0));
}

void Chain(Pixmap& p, const Palette& pal) {
    for (int y = 0; y < 16; y += 4) {
        FillEllipse(p, 8.f, float(y) + 2.f, 2.f, 2.5f, pal.At("stone", 5));
        // Each link's centre is set back to 0, so the links are open rings.
        FillEllipse(p, 8.f, float(y) + 2.f, 0.8f, 1.2f, 0);
        p.Set(7, y, pal.At("stone", 7));
    }
}

void Banner(Pixmap& p, const Palette& pal, const std::string& ramp) {
    p.Fill(1, 0, 14, 1, pal.At("wood", 5));
    ShadedPolygon(p, pal, ramp, {{3.f, 1.f}, {13.f, 1.f}, {13.f, 15.f}, {8.f, 11.f}, {3.f, 15.f}}, 2, 6);
    FillEllipse(p, 8.f, 6.f, 2.5f, 2.5f, pal.At("gold", 6));
    p.Set(7, 5, pal.At("gold", 7));
    p = Outline(p, pal.At("grey", 0));
}

// A round-topped window in a back wall; the opening is left clear so the sky shows through.
void Window(Pixmap& p, const Palette& pal, const Theme& th, int seed) {
    BackWall(p, pal, th, seed);
    // The opening is a half circle of radius 4.5 + grow about (8, 7) above row 7, and below it a
    // rectangle of the same half width down to row 13, or 14 with the frame's grow of 1.2, since
    // int(1.2) is 1.
    auto inside = [](int x, int y, float grow) {
        float dx = float(x) + 0.5f - 8.f, dy = float(y) + 0.5f - 7.f;
        if (y >= 7) return std::fabs(dx) < 4.5f + grow && y < 14 + int(grow);
        return dx * dx + dy * dy < (4.5f + grow) * (4.5f + grow);
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The opening is tested first, so the frame is only the band between the two shapes.
            if (inside(x, y, 0.f)) {
                p.Set(x, y, 0);
            } else if (inside(x, y, 1.2f)) {
                bool lit = x < 8 && y < 10;
                p.Set(x, y, pal.At("stone", lit ? 6 : 3));
            }
        }
    // The sill is drawn after the frame, over rows 14 and 15.
    for (int x = 3; x < 13; ++x) p.Set(x, 14, pal.At("stone", 7)), p.Set(x, 15, pal.At("stone", 2));
    // The mullions cross over the opening, so it shows as four panes.
    for (int y = 3; y < 14; ++y) p.Set(8, y, pal.At("grey", 3));
    for (int x = 4; x < 13; ++x) p.Set(x, 8, pal.At("grey", 3));
}

void Vine(Pixmap& p, const Palette& pal, int variant) {
    for (int y = 0; y < 16; ++y) {
        // The stem sways up to 2.5 pixels either side of column 8; variant shifts the phase by 5
        // rows' worth.
        int x = 8 + int(std::lround(2.5 * std::sin((y + variant * 5) * 0.45)));
        p.Set(x, y, pal.At("leaf", 3));
        p.Set(x + 1, y, pal.At("leaf", 2));
        // A leaf every fourth row, which rows set by variant, alternating left and right by 4-row
        // band.
        if ((y + variant) % 4 == 0) {
            int side = ((y / 4) % 2) ? 1 : -1;
            FillEllipse(p, float(x + side * 3) + 0.5f, float(y) + 0.5f, 2.2f, 1.4f, pal.At("leaf", 5));
            p.Set(x + side * 3 - 1, y - 1, pal.At("leaf", 7));
        }
    }
    p = Outline(p, pal.At("leaf", 0));
}

void TreeTrunk(Pixmap& p, const Palette& pal, bool roots) {
    for (int y = 0; y < 16; ++y)
        for (int x = 5; x < 11; ++x) {
            // Shading across the trunk: dark left edge, a lit column, a core of 3 or 4 in 3-row
            // bands (the bool adds 1), then shade 2 and a dark right edge.
            int k = x == 5 ? 0 : x == 6 ? 5 : x == 10 ? 0 : x == 9 ? 2 : 3 + (Hash(x, y / 3, 4) > 0.6f);
            p.Set(x, y, pal.At("wood", k));
        }
    if (roots)
        for (int i = 0; i < 4; ++i) {
            p.Set(4 - i, 12 + i, pal.At("wood", 3)), p.Set(11 + i, 12 + i, pal.At("wood", 2));
            p.Set(4 - i, 13 + i, pal.At("wood", 0)), p.Set(11 + i, 13 + i, pal.At("wood", 0));
        }
}

// Tree crown pieces: 0 left, 1 middle, 2 right, 3 the top above the middle.
void Canopy(Pixmap& p, const Palette& pal, int part) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // All parts cut one ellipse on a 3 x 2 tile grid: parts 0 to 2 are the lower row at
            // columns 0, 1 and 2, part 3 the upper row's middle. Centred at (24, 17) with radii 23
            // and 14.5, it spans x 1 to 47 and y 2.5 to 31.5.
            float gx = float(x) + 16.f * float(part == 0 ? 0 : part == 2 ? 2 : 1);
            float gy = float(y) + (part == 3 ? 0.f : 16.f);
            float dx = (gx - 24.f) / 23.f, dy = (gy - 17.f) / 14.5f;
            // The hash on 2 x 2 cells roughens the rim by up to 0.125 either way if Hash is 0 to
            // 1. Part 0, pixel (0, 0): gx 0, gy 16, dx about -1.04, d about 1.09 before that term,
            // so mostly outside.
            float d = dx * dx + dy * dy + (Hash(x / 2, y / 2, part) - 0.5f) * 0.25f;
            if (d > 1.f) continue;
            if (Hash(x, y, part + 20) > 0.9f) continue;  // gaps in the leaves
            // Crowns are scenery the hero passes through: kept in the deep leaf shades.
            float b = Lambert(dx * 0.9f, dy * 0.9f);
            int k = ShadeDither(pal, "leaf", b, x, y, 0, 3);
            if (((x + y * 3) % 7 == 0) && b > 0.55f) k = pal.At("leaf", 4);
            p.Set(x, y, k);
        }
}

void Column(Pixmap& p, const Palette& pal, const std::string& ramp, int piece) {
    for (int y = 0; y < 16; ++y)
        for (int x = 3; x < 13; ++x) {
            // A shaft from x 3 to 12: dark edges, then shades 3, 2 and 1 across, lit from the
            // left.
            int k = x == 3 || x == 12 ? 0 : x < 6 ? 3 : x < 9 ? 2 : 1;
            if ((x == 5 || x == 8 || x == 10) && piece != 0) k = 0;
            p.Set(x, y, pal.At(ramp, k));
        }
    // Piece 0 is the capital: four rows 14 wide, lighter toward the top, with a dark base row.
    if (piece == 0)  // capital
        for (int y = 0; y < 4; ++y)
            for (int x = 1; x < 15; ++x) p.Set(x, y, pal.At(ramp, y == 3 || x == 1 || x == 14 ? 0 : 4 - y));
}

// An old clay urn with a painted band: something left behind, harmless.
void Urn(Pixmap& p, const Palette& pal) {
    ShadedEllipse(p, pal, "brick", 8.f, 10.5f, 5.f, 4.5f, 2, 6);
    p.Fill(6, 4, 4, 3, pal.At("brick", 4));
    p.Fill(5, 3, 6, 1, pal.At("brick", 6));
    for (int x = 4; x <= 12; ++x) p.Set(x, 10, pal.At("gold", 6));
    for (int x = 5; x <= 11; x += 2) p.Set(x, 11, pal.At("gold", 4));
    p.Set(5, 8, pal.At("brick", 7));
    p = Outline(p, pal.At("grey", 0));
}

void GoldPile(Pixmap& p, const Palette& pal, int variant) {
    // Fourteen coins at x 2 to 14 if Hash is 0 to 1; y sinks by 0.3 per pixel from the middle, so
    // they heap highest at x 8.
    for (int i = 0; i < 14; ++i) {
        float x = 2.f + Hash(i, 1, variant) * 12.f;
        float y = 10.f + Hash(i, 2, variant) * 4.f + std::fabs(x - 8.f) * 0.3f;
        ShadedEllipse(p, pal, "gold", x, y, 2.6f, 1.6f, 2, 7);
    }
    p.Set(5, 9, 15);
    p = Outline(p, pal.At("gold", 0));
}

void Chest(Pixmap& p, const Palette& pal) {
    p.Fill(3, 9, 10, 6, pal.At("wood", 4));
    for (int y = 5; y < 9; ++y) {
        // The lid tapers upward: at y = 5 w is 3.5 and fills x 4 to 10, at y = 8 w is 5 and fills
        // x 3 to 12.
        float w = 5.f - float(8 - y) * 0.5f;
        for (int x = int(8 - w); x < int(8 + w); ++x) p.Set(x, y, pal.At("wood", y < 7 ? 6 : 5));
    }
    p.Fill(3, 9, 10, 1, pal.At("gold", 5));
    p.Fill(5, 5, 1, 10, pal.At("gold", 6));
    p.Fill(10, 5, 1, 10, pal.At("gold", 4));
    p.Fill(7, 9, 2, 3, pal.At("gold", 7));
    p.Set(7, 11, pal.At("grey", 0));
    // coins spilling over the rim
    p.Set(6, 4, pal.At("gold", 7)), p.Set(7, 4, pal.At("gold", 6)), p.Set(9, 4, pal.At("gold", 5));
    p = Outline(p, pal.At("grey", 0));
}

void Gem(Pixmap& p, const Palette& pal, const std::string& ramp) {
    ShadedPolygon(p, pal, ramp, {{4.f, 8.f}, {7.f, 5.f}, {11.f, 5.f}, {14.f, 8.f}, {9.f, 15.f}}, 2, 7);
    p.Set(7, 6, 15);
    p.Set(8, 6, pal.At(ramp, 7));
    p = Outline(p, pal.At(ramp, 0));
}

void Goblet(Pixmap& p, const Palette& pal) {
    ShadedPolygon(p, pal, "gold", {{3.f, 3.f}, {13.f, 3.f}, {11.f, 8.f}, {5.f, 8.f}}, 3, 7);
    p.Fill(7, 8, 2, 5, pal.At("gold", 5));
    p.Fill(4, 13, 8, 2, pal.At("gold", 4));
    p.Set(6, 5, pal.At("red", 5)), p.Set(9, 5, pal.At("cyan", 5));
    p = Outline(p, pal.At("gold", 0));
}

void Candle(Pixmap& p, const Palette& pal) {
    p.Fill(6, 7, 4, 8, pal.At("sand", 7));
    p.Fill(8, 7, 2, 8, pal.At("sand", 5));
    p.Fill(4, 14, 8, 2, pal.At("gold", 5));
    FillEllipse(p, 8.f, 4.f, 1.6f, 2.5f, pal.At("gold", 6));
    p.Set(8, 4, 15);
    p = Outline(p, pal.At("grey", 0));
}

void Sign(Pixmap& p, const Palette& pal) {
    p.Fill(7, 9, 2, 7, pal.At("wood", 3));
    ShadedPolygon(p, pal, "wood", {{1.f, 2.f}, {12.f, 2.f}, {15.f, 5.5f}, {12.f, 9.f}, {1.f, 9.f}}, 3, 7);
    p.Fill(3, 5, 8, 1, pal.At("wood", 1));
    p = Outline(p, pal.At("grey", 0));
}

void Ladder(Pixmap& p, const Palette& pal, int style) {
    // Style 0 is wood, 1 earth with rope knots, 2 gold, any other leaf with leaves on the rails.
    const char* ramp = style == 0 ? "wood" : style == 1 ? "earth" : style == 2 ? "gold" : "leaf";
    for (int y = 0; y < 16; ++y) {
        p.Set(2, y, pal.At(ramp, 1)), p.Set(3, y, pal.At(ramp, 6)), p.Set(4, y, pal.At(ramp, 3));
        p.Set(11, y, pal.At(ramp, 1)), p.Set(12, y, pal.At(ramp, 6)), p.Set(13, y, pal.At(ramp, 3));
        if (style == 3 && (y % 5) == 2) {
            p.Set(1, y, pal.At("leaf", 6)), p.Set(14, y, pal.At("leaf", 6));
        }
    }
    // Rungs at rows 2, 7 and 12, each a lit row above a dark one.
    for (int r = 2; r < 16; r += 5)
        for (int x = 5; x < 11; ++x) {
            p.Set(x, r, pal.At(ramp, 6));
            p.Set(x, r + 1, pal.At(ramp, 2));
            if (style == 1 && x % 2) p.Set(x, r, pal.At(ramp, 4));
        }
    if (style == 1)  // rope knots
        for (int r = 2; r < 16; r += 5) p.Set(3, r, pal.At(ramp, 7)), p.Set(12, r, pal.At(ramp, 7));
}

}  // namespace

// Builds a 16 x 16 button in the given ramp with the picture shrunk and centred on it.
Pixmap MakeMarker(const Palette& pal, const std::string& ramp, const Pixmap& picture) {
    Pixmap p(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A bevel with shade 6 on the top and left edges and shade 1 on the bottom and right,
            // and a checker of 3 and 4 inside.
            int k = (x == 0 || y == 0) ? 6 : (x == 15 || y == 15) ? 1 : ((x + y) % 2 ? 3 : 4);
            p.Set(x, y, pal.At(ramp, k));
        }
    // shrink the picture to fit 12 x 12 by nearest sampling
    int w = picture.w, h = picture.h;
    // The factor is never below 1, so a small picture keeps its size and is only centred. A 24 x
    // 18 picture gives f = 2, a 12 x 9 image placed at (2, 3).
    float f = std::max(1.f, std::max(float(w) / 12.f, float(h) / 12.f));
    int ow = int(float(w) / f), oh = int(float(h) / f);
    int ox = (16 - ow) / 2, oy = (16 - oh) / 2;
    // Nearest sampling; pixels of 0 are skipped, so the checker shows through.
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x)
            if (uint8_t c = picture.Get(int(float(x) * f), int(float(y) * f))) p.Set(ox + x, oy + y, c);
    return p;
}

// Draws each tile the list names into slot value - 1 of count tiles; required says which values
// must end up with a tile.
std::vector<Pixmap> MakeTiles(const Palette& pal, const ArtSet& art, const std::string& listPath, int count,
                              const std::function<bool(int)>& required) {
    std::vector<Pixmap> tiles(static_cast<size_t>(count));
    // Marks the slots that got a tile; a value named again on a later line is redrawn and replaces
    // the earlier tile.
    std::vector<bool> have(static_cast<size_t>(count), false);
    std::ifstream in(listPath);
    if (!in) Die("cannot read " + listPath);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string range, themeName, kind;
        // A blank line fails the first read, and a line starting with '#' is a comment; both are
        // skipped.
        if (!(ls >> range) || range[0] == '#') continue;
        if (!(ls >> themeName >> kind))
            Die(listPath + ":" + std::to_string(lineNo) + ": need VALUE THEME KIND");
        std::string option;
        // Only a fourth word of exactly "walled" sets it; any other fourth word is ignored.
        const bool walled = (ls >> option) && option == "walled";
        // "5" gives first and last 5, "5-9" the values 5 to 9; atoi of a word that is no number
        // gives 0, which the range check rejects.
        int first = atoi(range.c_str()), last = first;
        if (size_t dash = range.find('-'); dash != std::string::npos) last = atoi(range.c_str() + dash + 1);
        // The theme is looked up once per line, before any value is drawn.
        const Theme& th = FindTheme(themeName);
        for (int v = first; v <= last; ++v) {
            if (v < 1 || v > count) Die(listPath + ":" + std::to_string(lineNo) + ": value out of range");
            // seed is the value itself, so tiles of one range differ, while a given value draws
            // the same on every build.
            int seed = v;
            Pixmap p(16, 16);
            Edges e;
            // The letters are searched anywhere in the options, so "solid-tl" opens top and left;
            // options meant for other kinds, such as a ramp name, can also set flags, which only
            // the solid shapes and plate read.
            auto sides = [&](const std::string& s) {
                e.top = s.find('t') != std::string::npos;
                e.left = s.find('l') != std::string::npos;
                e.right = s.find('r') != std::string::npos;
                e.bottom = s.find('b') != std::string::npos;
            };
            // kinds: solid[-tlrb], low[-lr], up[-lr], lefthalf[-t], righthalf[-t], back, window, ...
            std::string base = kind, opts;
            if (size_t dash = kind.find('-'); dash != std::string::npos)
                base = kind.substr(0, dash), opts = kind.substr(dash + 1);
            sides(opts);
            if (base == "solid") {
                SolidRegion(p, pal, th, 0, 0, 16, 16, e, seed);
            } else if (base == "low") {
                // A low tile is the lower half, rows 8 to 15, its top always open; the options can
                // only add sides.
                e.top = true;
                SolidRegion(p, pal, th, 0, 8, 16, 16, e, seed);
            } else if (base == "up") {
                e.bottom = true;
                SolidRegion(p, pal, th, 0, 0, 16, 8, e, seed);
            } else if (base == "lefthalf") {
                e.right = true;
                SolidRegion(p, pal, th, 0, 0, 8, 16, e, seed);
            } else if (base == "righthalf") {
                e.left = true;
                SolidRegion(p, pal, th, 8, 0, 16, 16, e, seed);
            } else if (base == "back") {
                BackWall(p, pal, th, seed);
            } else if (base == "plate") {
                Plate(p, pal, e);
            } else if (base == "window") {
                Window(p, pal, th, seed);
            } else if (base == "plant") {
                Plant(p, pal, atoi(opts.c_str()));
            } else if (base == "crystal") {
                Crystal(p, pal, opts.empty() ? "cyan" : opts, false);
            } else if (base == "icicle") {
                Crystal(p, pal, opts.empty() ? "cyan" : opts, true);
            } else if (base == "stalagmite") {
                Mound(p, pal);
            } else if (base == "stalactite") {
                Spike(p, pal, true);
            } else if (base == "torch") {
                Torch(p, pal);
            } else if (base == "chain") {
                Chain(p, pal);
            } else if (base == "banner") {
                Banner(p, pal, opts.empty() ? "red" : opts);
            } else if (base == "vine") {
                Vine(p, pal, atoi(opts.c_str()));
            } else if (base == "trunk") {
                TreeTrunk(p, pal, opts == "roots");
            } else if (base == "canopy") {
                Canopy(p, pal, atoi(opts.c_str()));
            } else if (base == "column") {
                Column(p, pal, th.back, atoi(opts.c_str()));
            } else if (base == "urn") {
                Urn(p, pal);
            } else if (base == "goldpile") {
                GoldPile(p, pal, seed);
            } else if (base == "chest") {
                Chest(p, pal);
            } else if (base == "gem") {
                Gem(p, pal, opts.empty() ? "red" : opts);
            } else if (base == "goblet") {
                Goblet(p, pal);
            } else if (base == "candle") {
                Candle(p, pal);
            } else if (base == "sign") {
                Sign(p, pal);
            } else if (base == "ladder") {
                Ladder(p, pal, atoi(opts.c_str()));
            } else if (base == "art") {
                // The picture comes from the art set by name and stands in for a drawn tile; the
                // size check below still applies to it.
                auto it = art.find(opts);
                if (it == art.end()) Die(listPath + ": no picture named " + opts);
                p = it->second;
            } else {
                Die(listPath + ":" + std::to_string(lineNo) + ": unknown tile kind " + kind);
            }
            // Every kind, named pictures included, must come out 16 x 16.
            if (p.w != 16 || p.h != 16) Die(listPath + ": tile " + std::to_string(v) + " is not 16 x 16");
            if (walled) {  // hung on the theme's back wall, so no sky shows round it indoors
                // The theme's back wall is drawn first and the finished tile laid over it with
                // Blit.
                Pixmap wall(16, 16);
                BackWall(wall, pal, th, seed);
                wall.Blit(p, 0, 0);
                p = wall;
            }
            tiles[size_t(v - 1)] = p;
            have[size_t(v - 1)] = true;
        }
    }
    // A missing required value stops the build; any other missing value keeps its default Pixmap.
    for (int v = 1; v <= count; ++v)
        if (!have[size_t(v - 1)] && required(v)) Die(listPath + ": no tile for value " + std::to_string(v));
    return tiles;
}

}  // namespace art
