// Modern play's camera: a vertical dead zone, looking down, and the map's last cell row above the HUD.
#include "game/camera.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/modern.h"
#include "game/state.h"
#include "video/display.h"

namespace {

int32_t ModernCameraY = 0;  // the modern camera's own top row, carried from tick to tick

constexpr int32_t kFeetRow = 140;      // where the feet settle, as in the classic view
constexpr int32_t kLookDownRow = 80;   // where they settle while climbing down or falling
constexpr int32_t kHighestRow = 60;    // the feet never go above this screen row ...
constexpr int32_t kLowestRow = 168;    // ... nor below this one (the HUD starts at HUD_TOP)
constexpr int32_t kEase = 8;           // a settling camera closes 1/8 of the distance a tick
constexpr float kFallingSpeed = 2.0f;  // falling faster than this looks down
constexpr uint8_t kStandingGrace = 4;  // the hero's ground count on every tick its feet are down
constexpr int32_t kHudHeight = 16;
constexpr int32_t kLastRow = WORLD_SIZE - (SCREEN_HEIGHT - kHudHeight);  // the map's last row just above the HUD

bool Falling = false;  // looking down into a fall

}  // namespace

void ModernCameraStart() { ModernCameraY = CameraY; }

void ModernCameraFollow() {
    if (!ModernOn(MODERN_CAMERA)) {
        ModernCameraY = CameraY;  // turning the part on mid-island starts from the view shown
        return;
    }
    const Hero& hero = Heroes[0];
    const int32_t feet = static_cast<int32_t>(hero.y);
    const bool climbing = (hero.controls & HERO_CLIMBING) != 0;
    // A fall is looked into once the feet go below their usual row (so not in the way down of
    // a jump that lands where it started), and until the hero stands or rises again.
    if (climbing || hero.groundTicks != 0 || hero.vy <= 0.0f) {
        Falling = false;
    } else if (hero.vy > kFallingSpeed && feet - ModernCameraY > kFeetRow) {
        Falling = true;
    }
    const bool lookDown = climbing ? ControlHeld(hero, HERO_DOWN) : Falling;
    int32_t y = ModernCameraY;
    // In a fall the view goes down with the hero, and eases on to show what lies below.
    if (lookDown && !climbing) y += static_cast<int32_t>(hero.vy);
    // In the air (a jump) the view holds still inside the band; it settles once the hero stands.
    const bool standing = hero.groundTicks == kStandingGrace;
    if (climbing || standing || lookDown) {
        const int32_t wanted = feet - (lookDown ? kLookDownRow : kFeetRow);
        const int32_t gap = wanted - y;
        int32_t step = gap / kEase;
        if (step == 0 && gap != 0) step = gap > 0 ? 1 : -1;
        y += step;
    }
    if (feet - y > kLowestRow) y = feet - kLowestRow;
    if (feet - y < kHighestRow) y = feet - kHighestRow;
    if (y > kLastRow) y = kLastRow;
    if (y < 0) y = 0;
    ModernCameraY = y;
    CameraY = y;
}
