// Shots: the hero's projectiles, flown, stopped by walls and spent on enemies.
#include "game/shots.h"

#include <cmath>

#include "game/enemies.h"
#include "game/probe.h"
#include "game/state.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/game_sprites.h"
#include "video/sprite.h"

Shot Shots[MAX_SHOTS];

namespace {

constexpr int32_t kShotLife = 240;
constexpr double kShotSpeed = 8.0;
constexpr double kAngleUnit = 0.024543;  // radians per 256th of a turn, a little short of 2 pi / 256
constexpr int32_t kHitRadius = 12;
constexpr int32_t kPictureOffset = 5;  // the picture's top-left corner, left of and above the centre

}  // namespace

void ClearShots() {
    for (Shot& s : Shots) s.life = 0;
}

void SpawnShot(int32_t x, int32_t y, uint8_t heading) {
    for (Shot& s : Shots) {
        if (s.life != 0) continue;
        s.life = kShotLife;
        s.x = static_cast<float>(x);
        s.y = static_cast<float>(y);
        s.heading = heading;
        const double a = heading * kAngleUnit;
        s.vx = static_cast<float>(std::sin(a) * kShotSpeed);
        s.vy = static_cast<float>(std::cos(a) * -kShotSpeed);
        return;
    }
}

// The map is asked before the enemies: a wall shields whatever lies behind or inside it.
void UpdateShots() {
    for (Shot& s : Shots) {
        if (s.life == 0) continue;
        s.x += s.vx;
        s.y += s.vy;
        if (ProbeSolidAt(s.x, s.y) != 0) {
            s.life = 0;
            continue;
        }
        const int32_t hit =
            FindEnemy(static_cast<int32_t>(s.x), static_cast<int32_t>(s.y), kHitRadius);
        if (hit < 0) {
            --s.life;
        } else {
            s.life = 0;
            HitEnemy(hit);
        }
    }
}

void DrawShots() {
    for (const Shot& s : Shots) {
        if (s.life == 0) continue;
        // The picture flies left; the mirrored copy serves the shots flying right.
        const Sprite* sprite = nullptr;
        if (s.heading == SHOT_HEADING_RIGHT) {
            const int32_t mirror = GameSprite::Shot - GameSprite::FirstMirrored;
            if (mirror < MirroredSpriteCount) sprite = &MirroredSprites[mirror];
        } else if (GameSprite::Shot < SheetSpriteCount) {
            sprite = &SheetSprites[GameSprite::Shot];
        }
        if (sprite == nullptr) continue;
        DrawSprite(sprite, static_cast<int32_t>(s.x) - CameraX - kPictureOffset,
                   static_cast<int32_t>(s.y) - CameraY - kPictureOffset);
    }
}
