// Camera with look-ahead, the parallax backdrop and the drawing of the visible map.
#include "game/camera.h"

#include "game/hero.h"
#include "game/level.h"
#include "game/modern.h"
#include "game/state.h"
#include "video/display.h"
#include "video/imagefiles.h"

int32_t CameraLead = 0;
Sprite Backdrop;
int32_t BackdropX = 0;
int32_t BackdropY = 0;

namespace {

constexpr int32_t kLeadLimit = 100;
constexpr float kHeroScreenX = SCREEN_CENTRE_X;  // the hero's screen column with no look-ahead
constexpr float kHeroScreenY = 140.0f;  // the screen row of the hero's feet
constexpr int32_t kLastCameraX = WORLD_SIZE - 1 - SCREEN_WIDTH;  // world column 2047 is never shown
constexpr int32_t kLastCameraY = WORLD_SIZE - 1 - SCREEN_HEIGHT;

}  // namespace

void ResetCamera() { CameraLead = 0; }

void StartCamera() {
    const Hero& hero = Heroes[0];
    CameraX = static_cast<int32_t>(hero.x - kHeroScreenX);
    CameraY = static_cast<int32_t>(hero.y - kHeroScreenY);
    CameraLead = 0;
    ModernCameraStart();
}

void UpdateCamera() {
    const Hero& hero = Heroes[0];
    if (hero.controls & HERO_CLIMBING) {
        if (CameraLead > 0) --CameraLead;
        else if (CameraLead < 0) ++CameraLead;
    } else if (hero.facingRight & 1) {
        if (CameraLead < kLeadLimit) ++CameraLead;
    } else if (CameraLead > -kLeadLimit) {
        --CameraLead;
    }
    CameraX = static_cast<int32_t>(static_cast<float>(CameraLead) + hero.x - kHeroScreenX);
    CameraY = static_cast<int32_t>(hero.y - kHeroScreenY);
    if (CameraX < 0) CameraX = 0;
    if (CameraX + SCREEN_WIDTH > WORLD_SIZE - 1) CameraX = kLastCameraX;
    if (CameraY < 0) CameraY = 0;
    if (CameraY + SCREEN_HEIGHT > WORLD_SIZE - 1) CameraY = kLastCameraY;
    ModernCameraFollow();
}

void CreateBackdrop() { CreateSprite(&Backdrop, BACKDROP_WIDTH, BACKDROP_HEIGHT, 0); }

void DestroyBackdrop() { DestroySprite(&Backdrop); }

void LoadBackdrop(const char* path) {
    PushTarget();
    SetTarget(Backdrop.surface);
    LockTarget();
    if (TargetPixels != nullptr) LoadBitmap(TargetPixels, TargetPitch, path, BACKDROP_WIDTH, BACKDROP_HEIGHT);
    UnlockTarget();
    PopTarget();
}

void ResetBackdropOffset() {
    BackdropX = 0;
    BackdropY = 0;
}

void UpdateBackdropOffset() {
    // The backdrop moves one screen while the camera crosses the whole world.
    BackdropX = (CameraX * SCREEN_WIDTH) >> 11;
    BackdropY = (CameraY * SCREEN_HEIGHT) >> 11;
}

void DrawBackdrop() { DrawSprite(&Backdrop, -BackdropX, -BackdropY); }

void DrawMap() {
    ForEachCellOnScreen([](int32_t col, int32_t row, int32_t x, int32_t y) {
        // A column or row left of the map wraps round to an outside one.
        const uint16_t cell = GetCell(static_cast<uint16_t>(col), static_cast<uint16_t>(row));
        if (cell == 0 || cell > SheetSpriteCount) return;  // nothing for a sprite not loaded
        DrawSprite(&SheetSprites[cell - 1], x, y);
    });
}
