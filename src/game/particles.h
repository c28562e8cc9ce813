// Particles: single falling, bouncing pixels, and bursts of pictures into them.
#pragma once

#include <cstdint>

#include "video/sprite.h"

constexpr int32_t MAX_PARTICLES = 1024;

struct Particle {
    int32_t x, y;    // world position in 1/1024 pixel
    int32_t vx, vy;  // speed in 1/1024 pixel per tick
    uint8_t colour;
    int32_t life;    // ticks left; 0 is a free record
};

extern Particle Particles[MAX_PARTICLES];  // the particle table

void ClearParticles();
void SpawnParticle(int32_t x, int32_t y, uint8_t colour);
void ExplodeSprite(Sprite* sprite, int32_t cx, int32_t cy, const SpriteTransform& t, int32_t step);
void UpdateParticles();
void DrawParticles();
