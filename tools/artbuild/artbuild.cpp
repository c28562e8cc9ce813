// Builds the game's picture files from the sources in assets/art:
//   artbuild ASSET_DIR OUTPUT_DIR
// writes game.mpl, ad.mpl, game.mss, ad.mss, font1_8.bmp, font2_8.bmp and p_8.bmp;
//   artbuild --icons ASSET_DIR ICON_DIR SIZE...
// writes the desktop icon as ICON_DIR/SIZE.png (RGBA) for each size.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "build.h"
#include "draw.h"
#include "imageformats.h"
#include "platform/headless/headless.h"
#include "video/game_sprites.h"

using namespace art;

namespace {

// Returns a reference into set and aborts with the missing name instead of inserting an empty
// entry.
const Pixmap& Need(const ArtSet& set, const std::string& name) {
    auto it = set.find(name);
    if (it == set.end()) Die("no picture named " + name + " in the sprite sources");
    return it->second;
}

// The picture on the moving-block marker: four arrows.
Pixmap Arrows(const Palette& pal) {
    Pixmap p(12, 12);
    int c = pal.At("gold", 7);
    // The cross through row 6 and column 6 forms the shafts; the loop below adds two diagonal
    // pixels either side of each end as arrowheads, for example (1,5) and (1,7) beside the left
    // tip.
    for (int i = 0; i < 12; ++i) p.Set(i, 6, c), p.Set(6, i, c);
    for (int i = 1; i < 3; ++i) {
        p.Set(i, 6 - i, c), p.Set(i, 6 + i, c);
        p.Set(11 - i, 6 - i, c), p.Set(11 - i, 6 + i, c);
        p.Set(6 - i, i, c), p.Set(6 + i, i, c);
        p.Set(6 - i, 11 - i, c), p.Set(6 + i, 11 - i, c);
    }
    return p;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!WriteFileBytes(path, bytes)) Die("cannot write " + path);
}

// Index 0 becomes fully transparent RGBA and every other index opaque, with colours looked up in
// the main palette; the coin is made once and reused for every size.
int WriteIcons(const Palette& pal, const ArtSet& art, const std::string& dst,
               const std::vector<int>& sizes) {
    const Pixmap coin = MakeCoin(pal);
    for (int size : sizes) {
        const Pixmap p = MakeIcon(Need(art, "hero_walk0"), coin, size);
        std::vector<uint8_t> rgba;
        for (uint8_t c : p.px) {
            rgba.insert(rgba.end(), {pal.rgb[c * 3u], pal.rgb[c * 3u + 1], pal.rgb[c * 3u + 2],
                                     uint8_t(c == 0 ? 0 : 255)});
        }
        const std::string path = dst + "/" + std::to_string(size) + ".png";
        if (!plat::headless::WritePng(path, p.w, p.h, rgba, 4)) Die("cannot write " + path);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Icon mode needs at least one size, so argc must be 5 or more; any other form except exactly
    // two arguments prints usage and returns 2.
    const bool icons = argc >= 5 && std::string(argv[1]) == "--icons";
    if (argc != 3 && !icons) {
        fprintf(stderr, "usage: artbuild ASSET_DIR OUTPUT_DIR\n"
                        "       artbuild --icons ASSET_DIR ICON_DIR SIZE...\n");
        return 2;
    }
    const std::string src = argv[icons ? 2 : 1], dst = argv[icons ? 3 : 2];
    Palette pal = LoadPalette(src + "/palette.txt");
    // The intro palette is applied over the main one, so entries it does not name keep the main
    // palette's colours.
    Palette adPal = LoadPalette(src + "/palette_intro.txt", &pal);
    // Checks only the three RGB bytes of entry 0.
    if (pal.rgb[0] || pal.rgb[1] || pal.rgb[2]) Die("colour 0 must be black");

    ArtSet art;
    // A name defined in items.txt replaces the same name from hero.txt.
    for (const char* file : {"hero.txt", "items.txt"})
        for (auto& [name, p] : LoadPixelArt(src + "/sprites/" + file, pal)) art[name] = p;
    // Icon mode returns before tiles are built, so it does not read tiles.txt.
    if (icons) {
        std::vector<int> sizes;
        for (int i = 4; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
        return WriteIcons(pal, art, dst, sizes);
    }

    // Tiles are indexed by cell value minus one; the predicate marks 1..378, 389..394 and 396 as
    // required, so cell 396 ends up in sheet slot 395.
    std::vector<Pixmap> tiles = MakeTiles(pal, art, src + "/tiles.txt", 396, [](int v) {
        return v <= 378 || (v >= 389 && v <= 394) || v == 396;
    });
    // Every slot of the sheet must be filled by a tile or a named sprite below; the check before
    // encoding aborts on any slot still zero wide.
    std::vector<Pixmap> sheet(GameSprite::Count);
    for (int v = 1; v <= 378; ++v) sheet[size_t(v - 1)] = tiles[size_t(v - 1)];
    for (int v = 389; v <= 394; ++v) sheet[size_t(v - 1)] = tiles[size_t(v - 1)];
    sheet[395] = tiles[395];

    Pixmap coin = MakeCoin(pal);
    // The fifth frame mirrors the climbing picture, so one source picture gives both climbing
    // frames.
    std::vector<Pixmap> hero = {Need(art, "hero_walk0"), Need(art, "hero_walk1"), Need(art, "hero_walk2"),
                                Need(art, "hero_climb0"), FlipX(Need(art, "hero_climb0"))};
    using namespace GameSprite;
    sheet[Coin] = coin;
    for (int i = 0; i < HeroFrames; ++i) sheet[size_t(Hero + i)] = hero[size_t(i)];
    for (int i = 0; i < 4; ++i) sheet[size_t(Flyer + i)] = MakeFlyer(pal, i);
    for (int i = 0; i < 3; ++i) sheet[size_t(BigWalker + i)] = MakeBoar(pal, i);
    for (int i = 0; i < 3; ++i) sheet[size_t(Walker + i)] = MakeGoblin(pal, i);
    const char* crawlers[3] = {"snail", "worm", "beetle"};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i)
            sheet[size_t(Snail + c * 4 + i)] = Need(art, crawlers[c] + std::to_string(i));
    sheet[LifeOverlay] = Need(art, "life");
    sheet[AmmoIcon] = Need(art, "ammo");
    sheet[Shot] = Need(art, "shot");

    // Marker pictures for an island viewer: hero start, the six enemies, moving block, ammunition.
    sheet[HeroMarker] = MakeMarker(pal, "grass", hero[0]);
    const int enemyFirst[6] = {Flyer, Walker, BigWalker, Snail, Caterpillar, Beetle};  // types 0 to 5
    const int markerType[6] = {0, 2, 1, 3, 4, 5};              // types of the markers 381 to 386
    for (int i = 0; i < 6; ++i) {
        int type = markerType[i];
        // Reads creature frames already stored in sheet, so this must stay after the loops that
        // fill them; marker 1, for instance, has type 2 and shows the BigWalker frame.
        sheet[size_t(FirstEnemyMarker + i)] = MakeMarker(pal, "red", sheet[size_t(enemyFirst[type])]);
    }
    sheet[BlockMarker] = MakeMarker(pal, "blue", Arrows(pal));
    Pixmap ammoBox = Need(art, "crate");
    // The ammo picture is drawn over the crate at offset (3,3), its index-0 pixels leaving the
    // crate visible.
    ammoBox.Blit(Need(art, "ammo"), 3, 3);
    sheet[AmmoMarker] = MakeMarker(pal, "gold", ammoBox);

    std::vector<SheetImage> images;
    for (size_t i = 0; i < sheet.size(); ++i) {
        if (sheet[i].w == 0) Die("sprite " + std::to_string(i) + " was not made");
        images.push_back(sheet[i].ToSheet());
    }
    Write(dst + "/game.mss", EncodeSpriteSheet(images, "Zem's Loot game sprites"));
    Write(dst + "/game.mpl", EncodePaletteFile(pal.rgb, "Zem's Loot game palette"));
    Write(dst + "/ad.mpl", EncodePaletteFile(adPal.rgb, "Zem's Loot intro palette"));

    // The intro is drawn in the intro palette but reuses the first BigWalker and Flyer frames
    // already in the sheet.
    std::vector<Pixmap> intro =
        MakeIntro(adPal, art, src + "/font.txt", hero[0], coin, sheet[BigWalker], sheet[Flyer]);
    std::vector<SheetImage> adImages;
    for (const Pixmap& p : intro) adImages.push_back(p.ToSheet());
    Write(dst + "/ad.mss", EncodeSpriteSheet(adImages, "Zem's Loot intro sprites"));

    Pixmap f1 = MakeFontStrip(pal, src + "/font.txt", false);
    Pixmap f2 = MakeFontStrip(pal, src + "/font.txt", true);
    // Both font strips and the backdrop are written as 8-bit images with the main palette.
    Write(dst + "/font1_8.bmp", EncodeBmp8(f1.w, f1.h, f1.px, pal.rgb));
    Write(dst + "/font2_8.bmp", EncodeBmp8(f2.w, f2.h, f2.px, pal.rgb));
    Pixmap back = MakeBackdrop(pal);
    Write(dst + "/p_8.bmp", EncodeBmp8(back.w, back.h, back.px, pal.rgb));
    return 0;
}
