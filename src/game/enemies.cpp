// Enemies: the flyer, the two walkers and the three crawlers, their contact and their hits.
#include "game/enemies.h"

#include "audio/sound.h"
#include "game/hero.h"
#include "game/particles.h"
#include "game/probe.h"
#include "game/state.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/game_sprites.h"
#include "video/sprite.h"

Enemy Enemies[MAX_ENEMIES];
int32_t EnemiesInUse = 0;

const EnemyType EnemyTypes[ENEMY_TYPE_COUNT] = {
    {1, GameSprite::Flyer, "000011112222333322221111", 24, 20, 0, 0},
    {5, GameSprite::Walker, "000000001111111122222222", 30, 30, 0, -13},
    {10, GameSprite::BigWalker, "000000001111111122222222", 44, 24, 0, -7},
    {1, GameSprite::Snail, "000011112222333322221111", 16, 8, 0, -2},
    {1, GameSprite::Caterpillar, "000011112222333322221111", 16, 8, 0, -2},
    {1, GameSprite::Beetle, "000011112222333322221111", 16, 8, 0, -2},
};

namespace {

constexpr int32_t kFollowRange = 200;  // a flyer follows the hero's height within this distance
constexpr int32_t kMaxLift = 16;

// Probe points of the walking types: the turn point ahead and up, the ground points to the sides.
struct Feet {
    float ahead, up, side;
};
constexpr Feet kWalkerFeet = {13.0f, 6.0f, 6.0f};
constexpr Feet kCrawlerFeet = {6.0f, 2.0f, 4.0f};

void Push(Enemy& e) {
    if (e.dir == ENEMY_LEFT)
        e.vx -= 0.5f;
    else
        e.vx += 0.5f;
}

void Turn(Enemy& e) { e.dir ^= 2; }

void FlyerStep(Enemy& e) {
    Push(e);
    const Hero& hero = Heroes[0];
    // 64-bit squares: a fast moving block can throw the hero tens of thousands of pixels away.
    const int64_t dx = static_cast<int32_t>(hero.x - e.x);
    const int64_t dy = static_cast<int32_t>(hero.y - 15.0f - e.y);
    if (dx * dx + dy * dy < kFollowRange * kFollowRange) {
        if (dy > 2 && ProbeSolidAt(e.x, e.y + 5.0f) == 0)
            e.y += 1.0f;
        else if (dy < -2 && ProbeSolidAt(e.x, e.y - 5.0f) == 0)
            e.y -= 1.0f;
    }
    e.x += e.vx;
    e.y += e.vy;
    const float aheadX = e.dir == ENEMY_RIGHT ? e.x + 8.0f : e.x - 8.0f;
    if (ProbeSolidAt(aheadX, e.y) != 0) Turn(e);
    e.vx *= 0.8f;
    e.vy *= 0.8f;
}

// Walkers and crawlers: no look for edges, so they walk off ledges and fall.
void WalkingStep(Enemy& e, const Feet& f) {
    Push(e);
    e.x += e.vx;
    e.y += e.vy;
    const float aheadX = e.dir == ENEMY_RIGHT ? e.x + f.ahead : e.x - f.ahead;
    if (ProbeSolidAt(aheadX, e.y - f.up) != 0) Turn(e);
    for (int32_t i = 0; i < kMaxLift; ++i) {
        const bool left = ProbeSolidAt(e.x - f.side, e.y - 1.0f) != 0;
        const bool right = ProbeSolidAt(e.x + f.side, e.y - 1.0f) != 0;
        if (!left && !right) break;
        e.vy = 0.0f;
        e.y -= 1.0f;
    }
    e.vy += 0.5f;
    e.vx *= 0.5f;
    e.vy *= 0.95f;
}

// The picture an enemy shows now and its top-left corner on screen; null when it is not loaded.
Sprite* EnemyPicture(const Enemy& e, int32_t* sx, int32_t* sy) {
    const EnemyType& t = EnemyTypes[e.type];
    const int32_t number = t.firstSprite + (t.frames[e.animStep] - '0');
    const int32_t left = static_cast<int32_t>(e.x - static_cast<float>(t.width / 2));
    const int32_t top = static_cast<int32_t>(e.y - static_cast<float>(t.height / 2));
    *sx = t.offsetX + left - CameraX;
    *sy = t.offsetY + top - CameraY;
    if (e.dir == ENEMY_LEFT)
        return number < SheetSpriteCount ? &SheetSprites[number] : nullptr;
    const int32_t mirror = number - GameSprite::FirstMirrored;
    return mirror >= 0 && mirror < MirroredSpriteCount ? &MirroredSprites[mirror] : nullptr;
}

}  // namespace

void ClearEnemies() {
    for (Enemy& e : Enemies) e.hitPoints = 0;
    EnemiesInUse = 0;
}

void SpawnEnemy(int32_t x, int32_t y, uint8_t type, uint8_t heading) {
    if (type >= ENEMY_TYPE_COUNT) return;
    for (int32_t i = 0; i < MAX_ENEMIES; ++i) {
        Enemy& e = Enemies[i];
        if (e.hitPoints != 0) continue;
        if (i >= EnemiesInUse) EnemiesInUse = i + 1;
        e.type = type;
        e.hitPoints = EnemyTypes[type].hitPoints;
        e.dir = heading;
        e.x = static_cast<float>(x);
        e.y = static_cast<float>(y);
        e.vx = 0.0f;
        e.vy = 0.0f;
        e.animStep = 0;
        e.flashTicks = 0;
        return;
    }
}

int32_t FindEnemy(int32_t px, int32_t py, int32_t r) {
    for (int32_t i = 0; i < EnemiesInUse; ++i) {
        const Enemy& e = Enemies[i];
        if (e.hitPoints == 0) continue;
        const EnemyType& t = EnemyTypes[e.type];
        // 64-bit squares, as above: the point may lie far off the map.
        const int64_t dx = static_cast<int32_t>(e.x - static_cast<float>(px));
        const int64_t dy = static_cast<int32_t>(e.y - static_cast<float>(py));
        const int64_t reach = r + (t.width + t.height) / 4;
        if (dx * dx + dy * dy < reach * reach) return i;
    }
    return -1;
}

void UpdateEnemies() {
    for (int32_t i = 0; i < EnemiesInUse; ++i) {
        Enemy& e = Enemies[i];
        if (e.hitPoints == 0) continue;
        switch (e.type) {
            case ENEMY_FLYER: FlyerStep(e); break;
            case ENEMY_WALKER:
            case ENEMY_BIG_WALKER: WalkingStep(e, kWalkerFeet); break;
            default: WalkingStep(e, kCrawlerFeet); break;
        }
        ++e.animStep;
        if (EnemyTypes[e.type].frames[e.animStep] == '\0') e.animStep = 0;
        if (e.flashTicks != 0) --e.flashTicks;
    }
}

static void ExplodeEnemy(int32_t index);

void HitEnemy(int32_t index) {
    Enemy& e = Enemies[index];
    --e.hitPoints;
    e.flashTicks = 3;
    if (e.hitPoints != 0) {
        PlaySound(&SfxMash2, 0);
        return;
    }
    PlaySound(e.type >= ENEMY_SNAIL ? &SfxMash2 : &SfxMash1, 0);  // a crawler squashed
    ExplodeEnemy(index);
}

static void ExplodeEnemy(int32_t index) {
    int32_t sx = 0;
    int32_t sy = 0;
    Sprite* sprite = EnemyPicture(Enemies[index], &sx, &sy);
    // The burst takes the picture's top-left corner for its centre, so the pieces fly from there.
    if (sprite != nullptr) ExplodeSprite(sprite, sx, sy, IdentityTransform, 32);
}

void HeroEnemyContact(Hero& hero) {
    if (FindEnemy(static_cast<int32_t>(hero.x), static_cast<int32_t>(hero.y), 8) < 0) return;
    if (hero.graceTicks != 0) return;
    if (LivesLeft == 0) {
        PlaySound(&SfxOno, 0);
        hero.controls |= HERO_DEAD;
    } else {
        LivesLeft -= 1;
        PlaySound(&SfxAwww, 0);
        hero.graceTicks = HERO_PROTECTION_TICKS;
    }
}

void DrawEnemies() {
    for (int32_t i = 0; i < EnemiesInUse; ++i) {
        const Enemy& e = Enemies[i];
        if (e.hitPoints == 0) continue;
        int32_t sx = 0;
        int32_t sy = 0;
        Sprite* sprite = EnemyPicture(e, &sx, &sy);
        if (sprite == nullptr) continue;
        if (e.flashTicks != 0)
            DrawSpriteMapped(sprite, sx, sy, WhiteMap);
        else
            DrawSprite(sprite, sx, sy);
    }
}
