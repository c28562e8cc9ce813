// Test fixture: a started display whose sheet holds patterned stand-ins for the map tiles, and
// the screen a drawing of the world is expected to give.
#pragma once

#include <cstdint>
#include <functional>

#include "game/level.h"
#include "game/state.h"
#include "video_fixture.h"
#include "world_fixture.h"

class TileTest : public VideoTest {
public:
    static constexpr int kTiles = 220;        // sheet sprites loaded: cell values 1 to 220 draw
    static constexpr uint8_t kBackdrop = 250;  // what the screen holds where nothing is drawn

    void SetUp() override {
        VideoTest::SetUp();
        for (int i = 0; i < kTiles; ++i)
            MakeSprite(&SheetSprites[i], 16, 16, SPRITE_COLOURKEY, [i](int x, int y) { return TilePixel(i + 1, x, y); });
        SheetSpriteCount = kTiles;
        CameraX = CameraY = 0;
    }
    void TearDown() override {
        FreeLevelMap();
        VideoTest::TearDown();
    }

    // Pixel (fx, fy) of the stand-in for cell value v: a see-through diagonal, the rest in the
    // tile's own colour.
    static uint8_t TilePixel(int v, int fx, int fy) { return fx == fy ? 0 : uint8_t(1 + v % 240); }

    // What a screen pixel shows for the cell value found there, at (fx, fy) inside the cell.
    static uint8_t Expected(uint16_t cell, int fx, int fy) {
        if (cell == 0 || cell > kTiles) return kBackdrop;
        const uint8_t p = TilePixel(cell, fx, fy);
        return p == 0 ? kBackdrop : p;
    }

    // Compares the whole back page with expect(x, y); reports the first few differences.
    static int CountMismatches(const std::function<uint8_t(int, int)>& expect) {
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        plat::LockSurface(BackPage, &px, &pitch);
        int bad = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t want = expect(x, y);
                if (px[y * pitch + x] == want) continue;
                if (++bad <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(px[y * pitch + x]) << ", not " << int(want);
            }
        plat::UnlockSurface(BackPage);
        return bad;
    }
};
