// Fuzzes the palette reader: the game's reader and the tools' decoder must agree.
#include "fuzz_common.h"
#include "imageformats.h"
#include "video/imagefiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzGraphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DataSource source(data, size);
    // Each entry starts with a known mark, so a rejected file can be seen to change nothing and an
    // accepted one to keep the flags value 4.
    for (auto& e : WorkingPalette) e = {1, 2, 3, 4};
    // Zeroed for each input, so the game's reader rejects a file exactly when it reports at least
    // one data error here.
    FuzzDataErrors = 0;
    LoadPaletteFile(source);
    PaletteRgb rgb{};
    const bool decoded = DecodePaletteFile(data, size, rgb, nullptr);
    FUZZ_CHECK(decoded == (FuzzDataErrors == 0));
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = WorkingPalette[i];
        if (decoded) {
            // The decoder returns 768 bytes, three per entry in red, green, blue order.
            FUZZ_CHECK(e.red == rgb[3 * i] && e.green == rgb[3 * i + 1] &&
                       e.blue == rgb[3 * i + 2]);
            FUZZ_CHECK(e.flags == 4);
        } else {
            FUZZ_CHECK(e.red == 1 && e.green == 2 && e.blue == 3);  // a bad file changes nothing
        }
    }
    return 0;
}
