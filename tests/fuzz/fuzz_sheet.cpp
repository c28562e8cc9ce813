// Fuzzes the sprite-sheet reader: the game's reader and the tools' decoder must agree on every
// input, and what decodes must encode and decode again to the same pixels.
#include <cstring>
#include <vector>

#include "fuzz_common.h"
#include "imageformats.h"
#include "video/imagefiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzGraphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DataSource source(data, size);
    FuzzDataErrors = 0;
    const uint16_t first = LoadSpriteSheet(source, 7);
    FUZZ_CHECK(first == 0);

    std::vector<SheetImage> sheet;
    const bool decoded = DecodeSpriteSheet(data, size, sheet, nullptr);
    // The game's table takes 1024 sprites; the tools have no such limit.
    if (!decoded || sheet.size() <= SheetSpriteCapacity) {
        FUZZ_CHECK(decoded == (FuzzDataErrors == 0));
        if (decoded) FUZZ_CHECK(SheetSpriteCount == sheet.size());
    }
    for (uint16_t i = 0; i < SheetSpriteCount && decoded && i < sheet.size(); ++i) {
        Sprite* s = &SheetSprites[i];
        if (s->surface == nullptr) continue;  // no pixels
        LockSprite(s);
        for (int y = 0; y < s->height; ++y)
            FUZZ_CHECK(std::memcmp(s->pixels + y * s->pitch,
                                   sheet[i].pixels.data() + static_cast<size_t>(y) * s->width,
                                   s->width) == 0);
        UnlockSprite(s);
    }
    if (decoded) {
        const std::vector<uint8_t> again = EncodeSpriteSheet(sheet, "fuzz");
        std::vector<SheetImage> back;
        FUZZ_CHECK(DecodeSpriteSheet(again.data(), again.size(), back, nullptr));
        FUZZ_CHECK(back.size() == sheet.size());
        for (size_t i = 0; i < sheet.size(); ++i) FUZZ_CHECK(back[i].pixels == sheet[i].pixels);
    }
    while (SheetSpriteCount > 0) DestroySprite(&SheetSprites[--SheetSpriteCount]);
    return 0;
}
