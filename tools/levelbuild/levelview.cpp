// levelview: draws a built island through the game's own drawing code.
//
//   levelview DATA_DIR LEVEL.dat OUT_PREFIX [--view COL ROW]...
//
// Writes OUT_PREFIX.png (the whole 2048 x 2048 island after the spawn: map, pick-ups, blocks,
// enemies and the hero as the play scene draws them, block paths as lines, a faint line every
// 16 cells), OUT_PREFIX_overview.png (a quarter of the size) and, with --view, OUT_PREFIX_view.png:
// the 320 x 200 screen of the play scene with the camera on each cell given, backdrop included,
// two to a row.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/blocks.h"
#include "game/camera.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/island.h"
#include "game/level.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "reach.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/imagefiles.h"
#include "video/palette.h"
#include "video/sprite.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    }
    void Blend(int x, int y, uint8_t r, uint8_t g, uint8_t b) {  // half and half with what is there
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = static_cast<uint8_t>((p[0] + r) / 2), p[1] = static_cast<uint8_t>((p[1] + g) / 2),
        p[2] = static_cast<uint8_t>((p[2] + b) / 2);
    }
    void Line(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = steps ? x0 + (x1 - x0) * i / steps : x0, y = steps ? y0 + (y1 - y0) * i / steps : y0;
            Set(x, y, r, g, b), Set(x + 1, y, r, g, b), Set(x, y + 1, r, g, b);
        }
    }
    void Frame(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        for (int i = 0; i < w; i += 2) Set(x + i, y, r, g, b), Set(x + i, y + h - 1, r, g, b);
        for (int i = 0; i < h; i += 2) Set(x, y + i, r, g, b), Set(x + w - 1, y + i, r, g, b);
    }
};

// Copies the back page into the image at (x, y), through the game palette.
void CopyBackPage(Image& image, int x, int y) {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    plat::LockSurface(BackPage, &pixels, &pitch);
    for (int j = 0; j < 200; ++j)
        for (int i = 0; i < 320; ++i) {
            const PaletteEntry& p = WorkingPalette[pixels[j * pitch + i]];
            image.Set(x + i, y + j, p.red, p.green, p.blue);
        }
    plat::UnlockSurface(BackPage);
}

Image WholeIsland(uint8_t sky) {
    Image image(WORLD_SIZE, WORLD_SIZE);
    SetTarget(BackPage);
    for (int y = 0;; y = std::min(y + 200, WORLD_SIZE - 200)) {
        for (int x = 0;; x = std::min(x + 320, WORLD_SIZE - 320)) {
            CameraX = x, CameraY = y;
            FillRect(0, 0, 320, 200, sky);
            DrawWorld();
            CopyBackPage(image, x, y);
            if (x == WORLD_SIZE - 320) break;
        }
        if (y == WORLD_SIZE - 200) break;
    }
    for (int k = 256; k < WORLD_SIZE; k += 256)
        for (int i = 0; i < WORLD_SIZE; i += 4) image.Blend(k, i, 255, 255, 255), image.Blend(i, k, 255, 255, 255);
    // Block paths: from the start to the far end of the travel, with the block's outline there.
    for (const MovingBlock& b : Blocks) {
        if (b.active == 0 || b.dir > 7) continue;
        const int reach = b.speed * b.period;
        const int w = b.width * CELL_SIZE, h = b.height * CELL_SIZE;
        const int ex = b.x + BlockDirections[b.dir][0] * reach, ey = b.y + BlockDirections[b.dir][1] * reach;
        image.Line(b.x + w / 2, b.y + h / 2, ex + w / 2, ey + h / 2, 255, 60, 255);
        image.Frame(ex, ey, w, h, 255, 60, 255);
    }
    return image;
}

Image Overview(const Image& full, int factor) {
    Image small(full.width / factor, full.height / factor);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i)
                    for (int k = 0; k < 3; ++k)
                        sum[k] += full.rgb[((static_cast<size_t>(y * factor + j)) * full.width + x * factor + i) * 3 + k];
            const int n = factor * factor;
            small.Set(x, y, static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                      static_cast<uint8_t>(sum[2] / n));
        }
    return small;
}

bool Save(const Image& image, const std::string& path) {
    if (plat::headless::WritePng(path, image.width, image.height, image.rgb)) return true;
    std::fprintf(stderr, "levelview: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<int, int>> views;
    bool usage = argc < 4;
    for (int i = 4; i < argc && !usage; i += 3) {
        usage = i + 2 >= argc || std::string(argv[i]) != "--view";
        if (!usage) views.emplace_back(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
    }
    if (usage) {
        std::fprintf(stderr, "usage: levelview DATA_DIR LEVEL.dat OUT_PREFIX [--view COL ROW]...\n");
        return 2;
    }
    const std::string data = argv[1], level = argv[2], prefix = argv[3];
    plat::headless::Reset();
    SheetSpriteCapacity = 1024;
    InitGraphics();
    SetVideoMode(320, 200, 8);
    InitPalette();
    LoadPaletteFile((data + "/gfx/game.mpl").c_str());
    ApplyPalette();
    if (LoadSpriteSheet((data + "/gfx/game.mss").c_str(), SHEET_FLAGS) == 0 && SheetSpriteCount == 0) {
        std::fprintf(stderr, "levelview: no sprites in %s/gfx/game.mss\n", data.c_str());
        return 1;
    }
    AdFirstSprite = SheetSpriteCount;  // no intro sheet here: the whole sheet is the game's
    BuildSpinSprites();
    BuildTileTables();
    BuildMirroredSprites();
    BuildColourTables();
    CreateBackdrop();
    LoadBackdrop((data + "/gfx/p_8.bmp").c_str());

    ClearHeroes();
    ClearGold();
    ClearEnemies();
    ClearParticles();
    ClearShots();
    ClearBlocks();
    LoadLevel(level.c_str());
    SpawnObjects();
    FrameCounter = 0;

    const uint8_t sky = FindNearestColour(70, 110, 170);
    Image full = WholeIsland(sky);
    bool ok = true;
    if (!views.empty()) {
        const int across = views.size() > 1 ? 2 : 1;
        const int down = static_cast<int>((views.size() + static_cast<size_t>(across) - 1) / static_cast<size_t>(across));
        Image sheet(320 * across + 4 * (across - 1), 200 * down + 4 * (down - 1));
        for (size_t i = 0; i < views.size(); ++i) {
            CameraX = std::clamp(views[i].first * CELL_SIZE + 8 - 160, 0, WORLD_SIZE - 1 - 320);
            CameraY = std::clamp(views[i].second * CELL_SIZE + 8 - 100, 0, WORLD_SIZE - 1 - 200);
            UpdateBackdropOffset();
            SetTarget(BackPage);
            DrawBackdrop();
            DrawWorld();
            CopyBackPage(sheet, static_cast<int>(i % 2) * 324, static_cast<int>(i / 2) * 204);
        }
        ok = Save(sheet, prefix + "_view.png");
    }
    // The reach check, drawn over the island: red rings round the pick-ups it missed, orange
    // crosses where the hero could get stuck.
    const levels::ReachResult reach = levels::CheckReach();
    for (const std::string& line : levels::ReachReport(reach)) std::printf("%s\n", line.c_str());
    for (int32_t i : reach.missed)
        for (int a = 0; a < 64; ++a) {
            const double t = a * 6.2831853 / 64;
            full.Set(Gold[i].x + static_cast<int>(14 * std::cos(t)), Gold[i].y + static_cast<int>(14 * std::sin(t)),
                     255, 0, 0);
        }
    for (const levels::ReachPlace& p : reach.traps)
        for (int k = -4; k <= 4; ++k) full.Set(p.x + k, p.y - 8 + k, 255, 140, 0), full.Set(p.x + k, p.y - 8 - k, 255, 140, 0);
    ok = Save(full, prefix + ".png") && Save(Overview(full, 4), prefix + "_overview.png") && ok;
    return ok ? 0 : 1;
}
