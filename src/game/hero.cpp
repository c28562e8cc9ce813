// The hero: controls, running, jumping, climbing, pick-ups, firing, drawing and the burst on death.
#include "game/hero.h"

#include <cmath>

#include "audio/sound.h"
#include "game/banner.h"
#include "game/enemies.h"
#include "game/level.h"
#include "game/modern.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/probe.h"
#include "game/shots.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/game_sprites.h"
#include "video/sprite.h"

// SpawnHero fills only Heroes[0], and ClearHeroes zeroes every record's active flag, so
// UpdateHeroes and DrawHeroes, which skip inactive records, only ever act on that one record.
Hero Heroes[MAX_HEROES];

// Body points relative to the feet point (x, y).
bool HeroLeftWallSolid(const Hero& h) {
    // The two points sit 10 and 6 pixels above the feet and never on the feet line y, so the floor
    // under the hero is not taken for a wall.
    return ProbeSolidAt(h.x - 6.0f, h.y - 10.0f) != 0 || ProbeSolidAt(h.x - 6.0f, h.y - 6.0f) != 0;
}
bool HeroRightWallSolid(const Hero& h) {
    return ProbeSolidAt(h.x + 6.0f, h.y - 10.0f) != 0 || ProbeSolidAt(h.x + 6.0f, h.y - 6.0f) != 0;
}
// The head points lie 4 pixels either side of the centre, inside the wall points at 6, and 16
// pixels above the feet.
bool HeroHeadSolid(const Hero& h) {
    return ProbeSolidAt(h.x - 4.0f, h.y - 16.0f) != 0 || ProbeSolidAt(h.x + 4.0f, h.y - 16.0f) != 0;
}

namespace {

// The "now" bit of each of the six controls; shifted up by one it gives their previous-tick bits.
constexpr uint32_t kAllControls = HERO_LEFT | HERO_RIGHT | HERO_UP | HERO_DOWN | HERO_JUMP | HERO_FIRE;
// jumpTicks runs like this: 7 means ready, a jump sets 6 and takes one impulse, each later tick
// takes one more impulse and counts down, and 0 stays until a landing sets 7 again. That makes 7
// impulses of 1.5 in all.
constexpr uint8_t kJumpReady = 7;
constexpr uint8_t kJumpImpulses = 6;  // rising impulses after the one of the starting tick
// A tick on the floor sets groundTicks to 4, and it is counted down before the feet test. After
// the last tick on the floor, the jump check therefore sees 3, 2 and 1, which gives three ticks in
// which a jump can still start.
constexpr uint8_t kGroundGrace = 4;
// This caps every one-pixel push-out loop, so a hero buried in solid moves at most 16 pixels a
// tick on each test.
constexpr int32_t kMaxPushOut = 16;
constexpr uint8_t kClimbFrameA = 3;
constexpr uint8_t kClimbFrameB = 4;

// Later held controls override earlier ones: down beats up, up beats right, right beats left. Only
// the direction left at the end is tested against the walls.
enum class Move { None, Left, Right, Up, Down };

// The left foot first; the right one only when the left is clear, so that the carry read after a
// solid answer belongs to the foot that found it.
bool FeetSolid(const Hero& h) {
    return ProbeSolidAt(h.x - 4.0f, h.y) != 0 || ProbeSolidAt(h.x + 4.0f, h.y) != 0;
}
// The cell tested is 8 pixels above the feet. A negative coordinate wraps through the uint16_t
// cast to a pixel far outside the map, which reads as OUT_OF_MAP, and that is no ladder cell.
bool OnLadder(const Hero& h) {
    const float testY = h.y - 8.0f;
    return IsLadderCell(CellAtPixel(static_cast<uint16_t>(static_cast<int32_t>(h.x)),
                                    static_cast<uint16_t>(static_cast<int32_t>(testY))));
}

// Each tick runs in this order: gravity and the run push, the jump, the walk picture, the move,
// then the wall, floor and head push-outs, then friction, and last the ladder check.
void WalkingStep(Hero& h) {
    h.vy += HERO_GRAVITY;

    const uint32_t facing = h.facingRight;
    if (ControlHeld(h, HERO_LEFT)) {
        h.facingRight = 0;
        h.vx -= HERO_RUN_PUSH;
    }
    if (ControlHeld(h, HERO_RIGHT)) {
        h.facingRight = 1;
        h.vx += HERO_RUN_PUSH;
    }
    if (h.groundTicks == 0) h.facingRight = facing;  // no turning in the air
    ModernFeelControls(h);

    if (h.jumpTicks != 0) {
        if (h.jumpTicks != kJumpReady) {
            --h.jumpTicks;
            h.vy -= HERO_JUMP_IMPULSE;
        } else if (h.groundTicks != 0 && ControlPressed(h, HERO_JUMP)) {
            h.jumpTicks = kJumpImpulses;
            h.vy -= HERO_JUMP_IMPULSE;
            PlaySound(&SfxJump, 0);
        }
    }

    if (h.groundTicks != 0) {
        // The phase advances by half the running speed. At the top speed of 2.85 it gains 1.425 a
        // tick, so one 12-step cycle takes about 8.4 ticks.
        const float s = std::fabs(h.vx * 0.5f);
        if (s < 0.1f) {
            // Settle towards the standing picture by the shorter way round the cycle.
            if (h.walkPhase < 6.0f) {
                h.walkPhase -= 1.0f;
                if (h.walkPhase < 0.0f) h.walkPhase = 0.0f;
            } else {
                h.walkPhase += 1.0f;
                if (h.walkPhase >= 12.0f) h.walkPhase -= 12.0f;
            }
        } else {
            h.walkPhase += s;
            while (h.walkPhase >= 12.0f) h.walkPhase -= 12.0f;
        }
        // The walk picture is the phase divided by 4: 0 to 3.99 gives frame 0, 4 to 7.99 gives 1,
        // and 8 to 11.99 gives 2. For example, a phase of 9 gives frame 2.
        h.frame = static_cast<uint8_t>(static_cast<int32_t>(h.walkPhase * 0.25f) % 3);
    } else {
        h.frame = 1;
    }

    h.x += h.vx;
    h.y += h.vy;
    ModernFeelStep(h);

    // Each pass stops the horizontal speed and moves the hero one pixel away from the wall.
    for (int32_t i = 0; i < kMaxPushOut && HeroLeftWallSolid(h); ++i) {
        h.vx = 0.0f;
        h.x += 1.0f;
    }
    for (int32_t i = 0; i < kMaxPushOut && HeroRightWallSolid(h); ++i) {
        h.vx = 0.0f;
        h.x -= 1.0f;
    }

    if (h.groundTicks != 0) --h.groundTicks;

    bool landed = false;
    for (int32_t i = 0; i < kMaxPushOut && FeetSolid(h); ++i) {
        if (!landed) {
            // The probe that found the foot has just set the carry: ride the block it belongs to.
            h.x += CarryX;
            h.y += CarryY;
            landed = true;
        }
        h.vy = 0.0f;
        h.jumpTicks = kJumpReady;
        h.y -= 1.0f;
        if (h.groundTicks == 0) PlaySound(&SfxDrop, 0);
        h.groundTicks = kGroundGrace;
    }
    if (landed) h.y += 1.0f;  // feet back into the top row of the floor

    for (int32_t i = 0; i < kMaxPushOut && HeroHeadSolid(h); ++i) {
        h.vy = 0.0f;
        h.y += 1.0f;
    }

    // Friction applies to the fall as well. Falling settles at (v + 0.35) × 0.95 = v, which gives
    // v = 6.65, so the hero moves 7 pixels a tick.
    h.vx *= HERO_FRICTION;
    h.vy *= HERO_FRICTION;

    // The climbing bit only chooses ClimbingStep from the next tick on.
    if (OnLadder(h) && ControlHeld(h, HERO_UP)) h.controls |= HERO_CLIMBING;
}

void ClimbingStep(Hero& h) {
    // A climbing hero touching a moving block goes with it; map cells give no motion.
    const bool touching =
        ProbeSolidAt(h.x + 6.0f, h.y - 10.0f) != 0 || ProbeSolidAt(h.x + 6.0f, h.y - 6.0f) != 0 ||
        ProbeSolidAt(h.x - 6.0f, h.y - 10.0f) != 0 || ProbeSolidAt(h.x - 6.0f, h.y - 6.0f) != 0 ||
        ProbeSolidAt(h.x - 4.0f, h.y - 16.0f) != 0 || ProbeSolidAt(h.x + 4.0f, h.y - 16.0f) != 0 ||
        ProbeSolidAt(h.x - 4.0f, h.y) != 0 || ProbeSolidAt(h.x + 4.0f, h.y) != 0;
    // The || chain stops at the first solid point, so the carry read here belongs to that point's
    // block.
    if (touching) {
        h.x += CarryX;
        h.y += CarryY;
    }

    // The position is kept so that a blocked move, or a climb above the ladder, can be undone.
    const float oldX = h.x;
    const float oldY = h.y;
    Move d = Move::None;
    if (ControlHeld(h, HERO_LEFT)) {
        h.x -= HERO_CLIMB_STEP;
        h.facingRight = 0;
        d = Move::Left;
    }
    if (ControlHeld(h, HERO_RIGHT)) {
        h.x += HERO_CLIMB_STEP;
        h.facingRight = 1;
        d = Move::Right;
    }
    if (ControlHeld(h, HERO_UP)) {
        h.y -= HERO_CLIMB_STEP;
        d = Move::Up;
    }
    if (ControlHeld(h, HERO_DOWN)) {
        h.y += HERO_CLIMB_STEP;
        d = Move::Down;
    }

    bool blocked = false;
    switch (d) {
        case Move::Right: blocked = HeroRightWallSolid(h); break;
        case Move::Left: blocked = HeroLeftWallSolid(h); break;
        case Move::Up: blocked = HeroHeadSolid(h); break;
        case Move::Down: blocked = FeetSolid(h); break;
        case Move::None: break;
    }
    if (blocked) {
        h.x = oldX;
        h.y = oldY;
    } else if (h.frame != kClimbFrameA && h.frame != kClimbFrameB) {
        h.frame = kClimbFrameA;
        h.vx = 0.0f;
        h.vy = 0.0f;
        h.jumpTicks = kJumpReady;
    } else if (d != Move::None && FrameCounter % 8 == 0) {
        h.frame = h.frame == kClimbFrameA ? kClimbFrameB : kClimbFrameA;
        PlaySound(&SfxClimb, 0);
    }

    if (!OnLadder(h)) {
        if (d == Move::Up) {
            h.x = oldX;  // no climbing above the top of the ladder
            h.y = oldY;
        } else {
            h.controls &= ~uint32_t{HERO_CLIMBING};  // stepped or dropped off, from rest
        }
    }

    // A jump from the ladder leaves it on the next tick, with the second impulse.
    if (h.jumpTicks != 0) {
        // The tick a jump starts keeps the climbing bit. The next tick clears it here, and
        // WalkingStep carries on with the remaining impulses.
        if (h.jumpTicks != kJumpReady) {
            --h.jumpTicks;
            h.vy -= HERO_JUMP_IMPULSE;
            h.controls &= ~uint32_t{HERO_CLIMBING};
        } else if (ControlPressed(h, HERO_JUMP)) {
            h.jumpTicks = kJumpImpulses;
            h.vy -= HERO_JUMP_IMPULSE;
            PlaySound(&SfxJump, 0);
        }
    }
}

// Items are looked for at two points, 12 and 4 pixels above the feet, within radius 4, one item at
// most for each point. An item of any other kind is still freed and still sounds.
void TakePickUps(Hero& h) {
    const int32_t px = static_cast<int32_t>(h.x);
    for (float offset : {12.0f, 4.0f}) {
        const int32_t index = FindGold(px, static_cast<int32_t>(h.y - offset), 4);
        if (index < 0) continue;
        switch (Gold[index].kind) {
            case GOLD_COIN: GoldCollected += 1; break;
            case GOLD_AMMO: ShotsLeft += 10; break;
            case GOLD_LIFE: LivesLeft += 1; break;
            default: break;
        }
        Gold[index].kind = GOLD_FREE;
        PlaySound(&SfxCoin, 0);
    }
}

}  // namespace

void HeroFire(Hero& h) {
    if (!ControlPressed(h, HERO_FIRE) || ShotsLeft == 0) return;
    ShotsLeft -= 1;
    // The shot starts 8 pixels above the feet and 2 pixels ahead of the centre.
    const int32_t y = static_cast<int32_t>(h.y - 8.0f);
    if (h.facingRight & 1)
        SpawnShot(static_cast<int32_t>(h.x + 2.0f), y, SHOT_HEADING_RIGHT);
    else
        SpawnShot(static_cast<int32_t>(h.x - 2.0f), y, SHOT_HEADING_LEFT);
    PlaySound(&SfxFire, 0);  // also when the table is full and no shot flies
}

// Only the active flag is cleared; every other field keeps its value until SpawnHero sets it.
void ClearHeroes() {
    for (Hero& h : Heroes) h.active = 0;
}

// Any later hero marker overwrites this same record. groundTicks of 0 means no jump or turn until
// the first landing.
void SpawnHero(int32_t x, int32_t y, bool facingRight) {
    Hero& h = Heroes[0];
    h.x = static_cast<float>(x);
    h.y = static_cast<float>(y);
    h.vx = 0.0f;
    h.vy = 0.0f;
    h.facingRight = facingRight ? 1 : 0;
    h.walkPhase = 0.0f;
    h.frame = 0;
    h.active = 1;
    h.jumpTicks = kJumpReady;
    h.groundTicks = 0;
    h.graceTicks = HERO_PROTECTION_TICKS;
    // Every control held now and before: a key already down when the island starts is no press.
    h.controls = kAllControls | kAllControls << 1;
}

// Older history is masked out before the shift. For example, jump held now but not before gives
// 0x400, which counts as pressed; held again on the next tick it gives 0xC00, which does not.
// Masking held keeps the state bits out of reach.
void StepHeroControls(Hero& h, uint32_t held) {
    const uint32_t states = h.controls & (HERO_CLIMBING | HERO_DEAD);
    h.controls = states | (h.controls & kAllControls) << 1 | (held & kAllControls);
}

void ReadHeroControls() {
    uint32_t held = 0;
    const auto set = [&held](uint32_t control, bool down) {
        if (down) held |= control;
    };
    set(HERO_LEFT, KeyState[DIK_LEFT] != 0);
    set(HERO_RIGHT, KeyState[DIK_RIGHT] != 0);
    set(HERO_UP, KeyState[DIK_UP] != 0);
    set(HERO_DOWN, KeyState[DIK_DOWN] != 0);
    // The left and right keys of Ctrl count as one key, and so do the two Alt keys.
    const bool ctrl = KeyState[DIK_LCONTROL] != 0 || KeyState[DIK_RCONTROL] != 0;
    const bool alt = KeyState[DIK_LMENU] != 0 || KeyState[DIK_RMENU] != 0;
    set(HERO_JUMP, InvertCtrlAlt != 0 ? alt : ctrl);
    set(HERO_FIRE, InvertCtrlAlt != 0 ? ctrl : alt);
    StepHeroControls(Heroes[0], held);
}

// Firing comes after the move, so a shot leaves from the hero's new position.
void UpdateHeroes() {
    for (Hero& h : Heroes) {
        if (h.active == 0) continue;
        if (h.graceTicks != 0) --h.graceTicks;
        if (h.controls & HERO_CLIMBING)
            ClimbingStep(h);
        else
            WalkingStep(h);
        TakePickUps(h);
        HeroEnemyContact(h);
        HeroFire(h);
    }
}

void DrawHeroes() {
    for (Hero& h : Heroes) {
        if (h.active == 0) continue;
        const int32_t cx = static_cast<int32_t>(h.x) - CameraX;
        // A flashing hero is drawn white while bit 4 of FrameCounter is set, that is, 4 frames
        // white and 4 plain.
        const int32_t cy = static_cast<int32_t>(h.y) - CameraY - 9;
        const SpriteTransform& t = (h.facingRight & 1) ? IdentityTransform : MirrorTransform;
        const uint32_t number = GameSprite::Hero + h.frame;
        // A frame number past the sheet draws nothing, and the burst on death is skipped too.
        Sprite* sprite = number < SheetSpriteCount ? &SheetSprites[number] : nullptr;
        if (sprite != nullptr) {
            if (h.graceTicks != 0 && (FrameCounter & 4) != 0)
                DrawSpriteTransformedMapped(sprite, cx, cy, t, WhiteMap, 32);
            else
                DrawSpriteTransformed(sprite, cx, cy, t, 32);
        }
        // The dead hero is drawn one last time before it is taken off. GameOverTimer then counts
        // from 180.
        if (h.controls & HERO_DEAD) {
            h.active = 0;
            if (sprite != nullptr) ExplodeSprite(sprite, cx, cy, t, 32);
            ShowBanner("GAME OVER");
            GameOverTimer = 180;
        }
    }
}
