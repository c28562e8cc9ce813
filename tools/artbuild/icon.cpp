// The program's icon for the desktop: Zem in front of a coin, kept as pixel art at every size.
#include "build.h"

namespace art {

Pixmap MakeIcon(const Pixmap& hero, const Pixmap& coin, int size) {
    // Drawn at 16, 24 or 32 pixels, then enlarged by a whole number.
    int base = 0;
    for (int b : {32, 24, 16}) {
        if (size % b == 0) {
            base = b;
            break;
        }
    }
    if (base == 0) Die("no icon can be drawn at " + std::to_string(size) + " pixels");
    Pixmap p(base, base);
    if (base == 16) {
        p.Blit(coin, 0, 0);  // too small for two figures: the loot alone
    } else if (base == 24) {
        p.Blit(coin, 8, 0);
        p.Blit(hero, 0, 6);
    } else {
        p.Blit(coin, 15, 2);
        p.Blit(coin, 10, 15);
        p.Blit(hero, 1, 13);
    }
    return Scale(p, size / base, size / base);
}

}  // namespace art
