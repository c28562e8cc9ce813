// Modern play's feel: quick stop and start, jumps cut short, turning in the air, curb steps.
#include "game/hero.h"
#include "game/level.h"
#include "game/modern.h"
#include "game/probe.h"

namespace {

// The classic top speed (HERO_TOP_SPEED, the push against the friction) stays the top speed, so
// every jump the islands ask for is the same length; only getting there and stopping are quicker.
constexpr float kStartBoost = 0.2f;     // added to the classic push while on the ground
constexpr float kBoostBelow = 2.6f;     // ... while the speed towards the key is below this (and
                                        // one more tick of boost stays under the top speed)
constexpr float kStopBrake = 0.8f;      // speed kept a tick on the ground with no direction held
constexpr int32_t kCurbRise = CELL_SIZE / 2;  // the highest step taken while running
// Letting go cuts a jump only once it has had three of its seven impulses: a tap (a few
// hundredths of a second) still lifts the hero a cell.
constexpr uint8_t kCutOnceBelow = 5;

// A step of `rise` pixels towards `right`: the body and head clear at the raised feet, and the
// point just above the raised feet on that side clear too, so the hero stands on the curb's top.
bool StepClear(Hero& h, bool right, int32_t rise) {
    const float y = h.y - static_cast<float>(rise);
    const float side = right ? 6.0f : -6.0f;
    const float oldY = h.y;
    h.y = y;
    const bool clear = !(right ? HeroRightWallSolid(h) : HeroLeftWallSolid(h)) && !HeroHeadSolid(h) &&
                       ProbeSolidAt(h.x + side, y - 1.0f) == 0;
    h.y = oldY;
    return clear;
}

}  // namespace

void ModernFeelControls(Hero& h) {
    if (!ModernOn(MODERN_FEEL)) return;
    const bool left = ControlHeld(h, HERO_LEFT);
    const bool right = ControlHeld(h, HERO_RIGHT);
    const bool onGround = h.groundTicks != 0;
    if (onGround) {
        if (left != right) {
            const float toward = right ? h.vx : -h.vx;
            if (toward < kBoostBelow) h.vx += right ? kStartBoost : -kStartBoost;
        } else {
            h.vx *= kStopBrake;
        }
    } else if (left != right) {
        h.facingRight = right ? 1 : 0;
    }
    // Letting go of jump ends the rising impulses; holding it gives the classic full jump.
    if (h.jumpTicks != 0 && h.jumpTicks < kCutOnceBelow && !ControlHeld(h, HERO_JUMP)) h.jumpTicks = 0;
}

void ModernFeelStep(Hero& h) {
    if (!ModernOn(MODERN_FEEL) || h.groundTicks == 0) return;
    const bool left = ControlHeld(h, HERO_LEFT);
    const bool right = ControlHeld(h, HERO_RIGHT);
    if (left == right) return;
    if (!(right ? HeroRightWallSolid(h) : HeroLeftWallSolid(h))) return;
    for (int32_t rise = 1; rise <= kCurbRise; ++rise) {
        if (StepClear(h, right, rise)) {
            h.y -= static_cast<float>(rise);
            return;
        }
    }
}
