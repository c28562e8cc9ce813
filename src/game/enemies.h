// Enemies: the flyer, the two walkers and the three crawlers, their contact and their hits.
#pragma once

#include <cstdint>

struct Hero;

constexpr int32_t MAX_ENEMIES = 256;
// The enemy types, by their row of EnemyTypes; the crawlers come last.
enum : uint8_t {
    ENEMY_FLYER = 0,
    ENEMY_WALKER = 1,
    ENEMY_BIG_WALKER = 2,
    ENEMY_SNAIL = 3,  // the first crawler
    ENEMY_CATERPILLAR = 4,
    ENEMY_BEETLE = 5,
};
constexpr int32_t ENEMY_TYPE_COUNT = 6;
constexpr uint8_t ENEMY_RIGHT = 1;
constexpr uint8_t ENEMY_LEFT = 3;

struct Enemy {
    float x;  // centre line
    float y;  // base line (the feet of the walking types)
    float vx, vy;
    uint8_t dir;         // ENEMY_RIGHT or ENEMY_LEFT; a turn flips bit 1
    uint8_t type;        // row of EnemyTypes
    uint8_t animStep;    // position in the type's frame string
    uint8_t hitPoints;   // 0 is a free record
    uint8_t flashTicks;  // ticks left of the white flash after a hit
};

struct EnemyType {
    uint8_t hitPoints;
    uint16_t firstSprite;
    const char* frames;  // one picture digit per tick of the animation cycle
    int32_t width, height;
    int32_t offsetX, offsetY;
};

extern Enemy Enemies[MAX_ENEMIES];     // the enemy table
// One past the highest record SpawnEnemy has filled since ClearEnemies: every record from here on
// is free, so the scans stop here. It never shrinks before ClearEnemies, so putting back an
// earlier copy of the table keeps it true.
extern int32_t EnemiesInUse;
extern const EnemyType EnemyTypes[ENEMY_TYPE_COUNT];  // flyer, walker, big walker, three crawlers

void ClearEnemies();
void SpawnEnemy(int32_t x, int32_t y, uint8_t type, uint8_t heading);
int32_t FindEnemy(int32_t px, int32_t py, int32_t r);
void UpdateEnemies();
void HitEnemy(int32_t index);
void HeroEnemyContact(Hero& hero);
void DrawEnemies();
