// Particles: single falling, bouncing pixels, and bursts of pictures into them.
#include "game/particles.h"

#include "game/blocks.h"
#include "game/probe.h"
#include "game/state.h"
#include "platform/platform.h"
#include "video/display.h"

Particle Particles[MAX_PARTICLES];

namespace {

constexpr int32_t kGravity = 256;
constexpr int32_t kLife = 180;

// Products that wrap like the 32-bit machine arithmetic the bursts were designed with, so no
// transform or position can overflow.
int32_t WrapMulAdd(int32_t a, int32_t u, int32_t b, int32_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(u) +
                                static_cast<uint32_t>(b) * static_cast<uint32_t>(v));
}

int32_t ToFixed(int32_t pixels) { return static_cast<int32_t>(static_cast<uint32_t>(pixels) << 10); }

}  // namespace

void ClearParticles() {
    for (Particle& p : Particles) p.life = 0;
}

void SpawnParticle(int32_t x, int32_t y, uint8_t colour) {
    for (Particle& p : Particles) {
        if (p.life != 0) continue;
        p.x = ToFixed(x);
        p.y = ToFixed(y);
        p.vx = (plat::Rand() & 0x800) - 0x400;
        p.vy = (plat::Rand() & 0x800) - 0x400;
        p.colour = colour;
        p.life = kLife;
        return;
    }
}

void ExplodeSprite(Sprite* sprite, int32_t cx, int32_t cy, const SpriteTransform& t, int32_t step) {
    if (step <= 0) return;
    LockSprite(sprite);
    if (sprite->pixels != nullptr) {
        const int32_t w = sprite->width;
        const int32_t h = sprite->height;
        for (int32_t v = -16 * h; v < 16 * h; v += step) {
            for (int32_t u = -16 * w; u < 16 * w; u += step) {
                const int32_t dx = cx + (WrapMulAdd(t.xu, u, t.xv, v) >> 15);
                const int32_t dy = cy + (WrapMulAdd(t.yu, u, t.yv, v) >> 15);
                // Wider than the screen on purpose: a burst partly past the right or bottom edge
                // still scatters whole, and its pieces may fall or bounce back into view. Only what
                // lies left of or above the screen's corner is lost.
                if (dy < 0 || dy >= 480 || dx < 0 || dx >= 640) continue;
                const uint8_t colour = sprite->pixels[((16 * h + v) >> 5) * sprite->pitch + ((16 * w + u) >> 5)];
                if (colour == 0) continue;
                SpawnParticle(dx + CameraX, dy + CameraY, colour);
            }
        }
    }
    UnlockSprite(sprite);
}

void UpdateParticles() {
    // No block moves while the particles do: the blocks' index spares each probe the table's scan.
    const BlockProbeIndex blocks;
    for (Particle& p : Particles) {
        if (p.life == 0) continue;
        --p.life;
        p.vy += kGravity;
        p.x += p.vx;
        p.y += p.vy;
        if (ProbeSolid(static_cast<uint16_t>(p.x >> 10), static_cast<uint16_t>(p.y >> 10))) {
            p.x -= p.vx;
            p.y -= p.vy;
            p.vx = static_cast<int32_t>(static_cast<float>(p.vx) * -0.5f);
            p.vy = static_cast<int32_t>(static_cast<float>(p.vy) * -0.5f);
        }
    }
}

void DrawParticles() {
    LockTarget();
    if (TargetPixels != nullptr) {
        // A smaller target than the screen is never written outside.
        const int32_t right = TargetWidth() < SCREEN_WIDTH ? TargetWidth() : SCREEN_WIDTH;
        const int32_t bottom = TargetHeight() < SCREEN_HEIGHT ? TargetHeight() : SCREEN_HEIGHT;
        for (const Particle& p : Particles) {
            if (p.life == 0) continue;
            const int32_t sx = (p.x >> 10) - CameraX;
            const int32_t sy = (p.y >> 10) - CameraY;
            if (sx < 0 || sx >= right || sy < 0 || sy >= bottom) continue;
            TargetPixels[sy * TargetPitch + sx] = p.colour;
        }
    }
    UnlockTarget();
}
