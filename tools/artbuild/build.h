// The art builder's generators.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art.h"

namespace art {

using ArtSet = std::map<std::string, Pixmap>;

Pixmap MakeCoin(const Palette& pal);
Pixmap MakeFlyer(const Palette& pal, int pose);
Pixmap MakeBoar(const Palette& pal, int pose);
Pixmap MakeGoblin(const Palette& pal, int pose);

// Map tiles for cell values 1..count from the tile list (one entry per value, index value - 1).
// Values for which required() is false may be left out of the list (their entries stay empty).
std::vector<Pixmap> MakeTiles(const Palette& pal, const ArtSet& art, const std::string& listPath, int count,
                              const std::function<bool(int)>& required);
// A 16 x 16 marker picture: a framed plate of the given ramp with a picture shrunk onto it.
Pixmap MakeMarker(const Palette& pal, const std::string& ramp, const Pixmap& picture);

// The 2048 x 16 font strip; gold selects the highlight colours.
Pixmap MakeFontStrip(const Palette& pal, const std::string& glyphPath, bool gold);
// Big title lettering from the same glyph source, scale pixels per glyph pixel.
Pixmap MakeBigText(const Palette& pal, const std::string& glyphPath, const std::string& text, int scale,
                   const std::string& ramp);

Pixmap MakeBackdrop(const Palette& pal);

// The desktop icon at size x size (a multiple of 16 or 24), transparent (0) around the figures.
Pixmap MakeIcon(const Pixmap& hero, const Pixmap& coin, int size);

// The six intro pictures, drawn in the intro palette.
std::vector<Pixmap> MakeIntro(const Palette& pal, const ArtSet& art, const std::string& glyphPath,
                              const Pixmap& hero, const Pixmap& coin, const Pixmap& boar,
                              const Pixmap& flyer);

}  // namespace art
