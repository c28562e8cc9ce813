// The hero: controls, running, jumping, climbing, pick-ups, firing, drawing and the burst on death.
#pragma once

#include <cstdint>

constexpr int32_t MAX_HEROES = 4;
// The hero's walking physics, per tick: gravity, and the push of a direction held, are added to
// the speed; the hero moves by it; then it keeps HERO_FRICTION of its speed on both axes.
constexpr float HERO_GRAVITY = 0.35f;
constexpr float HERO_RUN_PUSH = 0.15f;
constexpr float HERO_JUMP_IMPULSE = 1.5f;  // taken off the fall speed at each of a jump's impulses
constexpr float HERO_FRICTION = 0.95f;
// The top running speed, where the push and the friction balance: push x friction / (1 - friction).
constexpr float HERO_TOP_SPEED = 2.85f;
static_assert(HERO_TOP_SPEED - HERO_RUN_PUSH * HERO_FRICTION / (1.0f - HERO_FRICTION) < 1e-5f &&
                  HERO_RUN_PUSH * HERO_FRICTION / (1.0f - HERO_FRICTION) - HERO_TOP_SPEED < 1e-5f,
              "the top speed follows from the push and the friction");
constexpr float HERO_CLIMB_STEP = 1.0f;  // pixels a tick on a ladder, each way

// Ticks in which no enemy can hurt the hero, after its spawn and after every hurt.
constexpr int32_t HERO_PROTECTION_TICKS = 300;

// HeroControls bits: two state bits, then a pair (held now, held on the previous tick) per control.
enum : uint32_t {
    HERO_CLIMBING = 0x1,
    HERO_DEAD = 0x2,
    HERO_LEFT = 0x4,  // the previous-tick bit of each control is the next bit up
    HERO_RIGHT = 0x10,
    HERO_UP = 0x40,
    HERO_DOWN = 0x100,
    HERO_JUMP = 0x400,
    HERO_FIRE = 0x4000,
};

struct Hero {
    float x;   // centre line
    float y;   // bottom of the feet
    float vx, vy;
    uint32_t facingRight;  // bit 0
    float walkPhase;       // 0 up to 12
    uint8_t frame;         // 0-2 walking, 3-4 climbing; picture GameSprite::Hero + frame
    uint8_t active;
    uint8_t jumpTicks;     // 7 ready, 1-6 rising impulses to come, 0 spent
    uint8_t groundTicks;   // 4 on every tick on the ground, counted down in the air
    int32_t graceTicks;    // protection left
    uint32_t controls;     // HeroControls
};

extern Hero Heroes[MAX_HEROES];  // the hero table; only the first record is ever used

// A control is pressed when held now and not on the previous tick.
inline bool ControlPressed(const Hero& h, uint32_t control) {
    return (h.controls & (control | control << 1)) == control;
}
inline bool ControlHeld(const Hero& h, uint32_t control) { return (h.controls & control) != 0; }

// The hero's body against the map and the blocks: the side walls at waist and knee, the head.
bool HeroLeftWallSolid(const Hero& h);
bool HeroRightWallSolid(const Hero& h);
bool HeroHeadSolid(const Hero& h);

void ClearHeroes();
void SpawnHero(int32_t x, int32_t y, bool facingRight);
// The hero's control step: the controls held this tick (HeroControls control bits) become its
// "now" bits, last tick's move one up, the state bits stay.
void StepHeroControls(Hero& h, uint32_t held);
// The control step with what the keys hold, through the Ctrl/Alt swap.
void ReadHeroControls();
// Fire pressed with shots left: one shot from the hand, the way the hero faces, and its sound.
void HeroFire(Hero& h);
void UpdateHeroes();
void DrawHeroes();
