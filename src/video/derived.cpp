// Derived sprites (spin frames, mirror images) and the white colour map.
#include "video/derived.h"

#include <cstdio>

#include "platform/dataerror.h"
#include "video/display.h"
#include "video/game_sprites.h"
#include "video/imagefiles.h"
#include "video/palette.h"

Sprite CoinSpin[16];
Sprite AmmoSpin[16];
Sprite LifeSpin[16];
uint8_t SpinPhaseTable[256];
Sprite MirroredSprites[24];
int32_t MirroredSpriteCount = 0;
uint8_t WhiteMap[256];

// 1024 x sin(k / 32 of a turn), in single precision and truncated: frame k squeezes the image to
// this width, so 16 frames turn a coin about its upright axis.
const int32_t SpinFactors[16] = {0,    199,  391, 568, 724, 851, 946, 1004,
                                 1024, 1004, 946, 851, 724, 568, 391, 199};

namespace {

constexpr uint16_t kCoinSprite = GameSprite::Coin;
constexpr uint16_t kAmmoBaseSprite = GameSprite::Crate;
constexpr uint16_t kAmmoMarkSprite = GameSprite::AmmoIcon;
constexpr uint16_t kLifeMarkSprite = GameSprite::LifeOverlay;
constexpr uint16_t kFirstMirrored = GameSprite::FirstMirrored;
constexpr int32_t kMirroredCount = GameSprite::MirroredCount;
constexpr int32_t kFrameSize = 20;

constexpr uint32_t kSpritesNeeded = kFirstMirrored + kMirroredCount;

// A game-sheet sprite the game relies on, or null when the game sheet is too short to hold it.
Sprite* SheetSprite(uint16_t index) {
    if (SheetSprites != nullptr && index < AdFirstSprite && index < SheetSpriteCount)
        return &SheetSprites[index];
    return nullptr;
}

void BuildSpinSet(Sprite* frames, Sprite* source) {
    for (int k = 0; k < 16; ++k) {
        CreateSprite(&frames[k], kFrameSize, kFrameSize, SPRITE_COLOURKEY);
        SetTarget(frames[k].surface);
        FillRect(0, 0, kFrameSize, kFrameSize, 0);
        if (source != nullptr) {
            const SpriteTransform squeeze = {SpinFactors[k], 0, 0, 1024};
            DrawSpriteTransformed(source, kFrameSize / 2, kFrameSize / 2, squeeze, 32);
        }
    }
}

void DrawIfPresent(const Sprite* sprite, int32_t x, int32_t y) {
    if (sprite != nullptr) DrawSprite(sprite, x, y);
}

void FreeSpinSet(Sprite* frames) {
    for (int k = 15; k >= 0; --k) DestroySprite(&frames[k]);
}

}  // namespace

void CheckGameSheetSize(uint32_t count) {
    if (count >= kSpritesNeeded) return;
    char problem[96];
    std::snprintf(problem, sizeof problem, "has %u sprites; the game uses %u",
                  static_cast<unsigned>(count), static_cast<unsigned>(kSpritesNeeded));
    DataFileError("gfx/game.mss", problem);
}

void BuildSpinSprites() {
    // The first user of the sheet's fixed indices: a short sheet is a damaged data file. The
    // game sheet's own count is the intro sheet's first index; the intro sprites after it must
    // not stand in for missing game sprites.
    CheckGameSheetSize(AdFirstSprite);
    PushTarget();
    BuildSpinSet(CoinSpin, SheetSprite(kCoinSprite));

    // Filled column by column, so each pick-up cell gets its own start phase.
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            SpinPhaseTable[j + 16 * i] = static_cast<uint8_t>(plat::Rand());

    // The ammunition and extra-life images are built from pieces in one 16 x 16 work sprite,
    // cleared first so that gaps in the base sprite stay transparent.
    Sprite work{};
    CreateSprite(&work, 16, 16, SPRITE_COLOURKEY);
    SetTarget(work.surface);
    FillRect(0, 0, 16, 16, 0);
    DrawIfPresent(SheetSprite(kAmmoBaseSprite), 0, 0);
    DrawIfPresent(SheetSprite(kAmmoMarkSprite), 3, 3);
    BuildSpinSet(AmmoSpin, &work);
    SetTarget(work.surface);
    DrawIfPresent(SheetSprite(kLifeMarkSprite), 0, 0);
    BuildSpinSet(LifeSpin, &work);
    DestroySprite(&work);
    PopTarget();
}

void FreeSpinSprites() {
    FreeSpinSet(AmmoSpin);
    FreeSpinSet(CoinSpin);
    FreeSpinSet(LifeSpin);
}

void BuildMirroredSprites() {
    PushTarget();
    for (int32_t i = 0; i < kMirroredCount; ++i) {
        Sprite* source = SheetSprite(static_cast<uint16_t>(kFirstMirrored + i));
        // Without its source a mirror image is a blank pixel, so users still draw a real sprite.
        const int32_t w = source != nullptr ? source->width : 1;
        const int32_t h = source != nullptr ? source->height : 1;
        Sprite* mirror = &MirroredSprites[i];
        CreateSprite(mirror, w, h, SPRITE_COLOURKEY | SPRITE_VIDEOMEMORY);
        SetTarget(mirror->surface);
        FillRect(0, 0, w, h, 0);
        if (source == nullptr) continue;
        LockTarget();
        LockSprite(source);
        if (TargetPixels != nullptr && source->pixels != nullptr && TargetWidth() >= w &&
            TargetHeight() >= h) {
            for (int32_t r = 0; r < h; ++r) {
                const uint8_t* from = source->pixels + static_cast<ptrdiff_t>(r) * source->pitch;
                uint8_t* to = TargetPixels + static_cast<ptrdiff_t>(r) * TargetPitch;
                for (int32_t c = 0; c < w; ++c) to[w - 1 - c] = from[c];
            }
        }
        UnlockSprite(source);
        UnlockTarget();
    }
    PopTarget();
    MirroredSpriteCount = kMirroredCount;
}

void FreeMirroredSprites() {
    while (MirroredSpriteCount > 0) {
        --MirroredSpriteCount;
        DestroySprite(&MirroredSprites[MirroredSpriteCount]);
    }
}

void BuildColourTables() {
    const uint8_t white = FindNearestColour(255, 255, 255);
    for (int i = 0; i < 256; ++i) WhiteMap[i] = white;
}
