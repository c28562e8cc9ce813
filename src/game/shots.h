// Shots: the hero's projectiles.
#pragma once

#include <cstdint>

constexpr int32_t MAX_SHOTS = 64;
// The headings a shot leaves the hero's hand with.
constexpr uint8_t SHOT_HEADING_RIGHT = 64;
constexpr uint8_t SHOT_HEADING_LEFT = 192;

struct Shot {
    float x, y;    // world position of the centre
    float vx, vy;
    uint8_t heading;  // 256ths of a turn: 0 up, 64 right, 128 down, 192 left
    int32_t life;     // ticks left; 0 is a free record
};

extern Shot Shots[MAX_SHOTS];  // the shot table

void ClearShots();
void SpawnShot(int32_t x, int32_t y, uint8_t heading);
void UpdateShots();
void DrawShots();
