// Display, page flipping, drawing targets and clip lists.
#include "video/display.h"

#include <cstring>
#include <new>

#include "video/palette.h"

Surface* FrontPage = nullptr;
Surface* BackPage = nullptr;
Clipper* ScreenClipper = nullptr;
// The mode as SetVideoMode was given it.
static int32_t DisplayWidth = 0;
static int32_t DisplayHeight = 0;
static int32_t DisplayBits = 0;

Sprite* SheetSprites = nullptr;
uint16_t SheetSpriteCount = 0;
uint32_t SheetSpriteCapacity = kSheetSpriteTableSize;

TargetStackRecord TargetStack = {};
uint8_t* TargetPixels = nullptr;
int32_t TargetPitch = 0;

namespace {

// One region record: a 32-byte header followed by room for 32 rectangles. The header is filled
// whole, as the record's layout has it, though the platform's clip list takes the rectangles
// alone and of the header only rcBound is ever read (ClipRegionBound).
struct RegionData {
    uint32_t dwSize;
    uint32_t iType;
    uint32_t nCount;
    uint32_t nRgnSize;
    RECT rcBound;
    RECT rects[32];
};
static_assert(sizeof(RegionData) == 544, "region record layout");

RegionData* ClipRegion = nullptr;
constexpr uint32_t RDH_RECTANGLES = 1;

// Copies up to 32 rectangles and computes their bound; returns how many were kept.
int FillClipRegion(int count, const RECT* rects) {
    if (ClipRegion == nullptr || rects == nullptr || count < 0) return -1;
    if (count > 32) count = 32;
    std::memcpy(ClipRegion->rects, rects, sizeof(RECT) * static_cast<size_t>(count));
    ClipRegion->dwSize = 32;
    ClipRegion->iType = RDH_RECTANGLES;
    ClipRegion->nCount = static_cast<uint32_t>(count);
    ClipRegion->nRgnSize = 16u * static_cast<uint32_t>(count);
    RECT bound{64000, 64000, -64000, -64000};
    for (int i = 0; i < count; ++i) {
        if (rects[i].left < bound.left) bound.left = rects[i].left;
        if (rects[i].top < bound.top) bound.top = rects[i].top;
        if (rects[i].right > bound.right) bound.right = rects[i].right;
        if (rects[i].bottom > bound.bottom) bound.bottom = rects[i].bottom;
    }
    ClipRegion->rcBound = bound;
    return count;
}

}  // namespace

RECT ClipRegionBound() { return ClipRegion != nullptr ? ClipRegion->rcBound : RECT{0, 0, 0, 0}; }

void InitGraphics() {
    PaletteFader.FadesEnabled = true;
    SheetSpriteCount = 0;
    delete[] SheetSprites;
    SheetSprites = new (std::nothrow) Sprite[SheetSpriteCapacity]();
    if (SheetSprites == nullptr) SheetSpriteCapacity = 0;
    delete ClipRegion;
    ClipRegion = new (std::nothrow) RegionData();
}

void StartGraphics() {
    SheetSpriteCapacity = kSheetSpriteTableSize;
    InitGraphics();
    SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8);
    InitPalette();
}

void SetVideoMode(int32_t width, int32_t height, int32_t bits) {
    DisplayWidth = width;
    DisplayHeight = height;
    DisplayBits = bits;
    plat::OpenDisplay(width, height, &FrontPage, &BackPage);
    TargetStack.current = BackPage;
    TargetStack.saved[0] = BackPage;
    TargetStack.depth = 0;
    const RECT whole{0, 0, DisplayWidth, DisplayHeight};
    ScreenClipper = AttachClipper(BackPage, 1, &whole);
}

void ShutdownGraphics() {
    delete ClipRegion;
    ClipRegion = nullptr;
    while (SheetSpriteCount > 0) {
        --SheetSpriteCount;
        // Released here rather than through the sprite operations, which sit above the display.
        plat::ReleaseSurface(SheetSprites[SheetSpriteCount].surface);
    }
    delete[] SheetSprites;
    SheetSprites = nullptr;
    if (ScreenClipper != nullptr) {
        plat::AttachClipper(BackPage, nullptr);
        plat::ReleaseClipper(ScreenClipper);
        ScreenClipper = nullptr;
    }
    plat::CloseDisplay();
    FrontPage = nullptr;
    BackPage = nullptr;
    TargetStack = {};
}

void Present() { plat::Flip(); }

void WaitVBlank() { plat::WaitVBlank(); }

void SetTarget(Surface* surface) { TargetStack.current = surface; }

void PushTarget() {
    // A ninth push would run off the stack; the game never nests that deep, so it is ignored.
    if (TargetStack.depth >= 8) return;
    TargetStack.saved[TargetStack.depth] = TargetStack.current;
    ++TargetStack.depth;
}

void PopTarget() {
    if (TargetStack.depth == 0) return;  // nothing saved: keep the current target
    --TargetStack.depth;
    TargetStack.current = TargetStack.saved[TargetStack.depth];
}

void LockTarget() {
    // A failed lock publishes no pointer, so nothing can draw through a stale one.
    if (!plat::LockSurface(TargetStack.current, &TargetPixels, &TargetPitch)) {
        TargetPixels = nullptr;
        TargetPitch = 0;
    }
}

void UnlockTarget() {
    plat::UnlockSurface(TargetStack.current);
    TargetPixels = nullptr;
}

int32_t TargetWidth() { return plat::SurfaceWidth(TargetStack.current); }
int32_t TargetHeight() { return plat::SurfaceHeight(TargetStack.current); }

Clipper* AttachClipper(Surface* surface, int count, const RECT* rects) {
    Clipper* clipper = plat::CreateClipper();
    if (clipper == nullptr) return nullptr;
    const int kept = FillClipRegion(count, rects);
    if (kept < 0 || !plat::SetClipList(clipper, ClipRegion->rects, kept)) {
        plat::ReleaseClipper(clipper);
        return nullptr;
    }
    if (!plat::AttachClipper(surface, clipper)) {
        plat::ReleaseClipper(clipper);
        return nullptr;
    }
    return clipper;
}

void SetClipRects(Clipper* clipper, int count, const RECT* rects) {
    const int kept = FillClipRegion(count, rects);
    if (kept < 0 || clipper == nullptr) return;
    if (plat::SetClipList(clipper, ClipRegion->rects, kept)) {
        plat::AttachClipper(TargetStack.current, clipper);
    }
}
