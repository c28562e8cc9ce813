// Benchmark helper: everything a play tick changes, saved once and put back before each measured
// tick, so every tick shows the same view.
#pragma once

#include <cstdint>
#include <cstring>

#include "game/banner.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"

// Save copies the game's tables and play counters into these members, and Restore writes them
// back. Restore must follow a Save, because the members are otherwise uninitialised. Only the
// listed state is saved and put back; anything else a tick changes is left as the tick leaves it.
struct World {
    Hero heroes[MAX_HEROES];
    Enemy enemies[MAX_ENEMIES];
    Shot shots[MAX_SHOTS];
    Particle particles[MAX_PARTICLES];
    GoldPiece gold[MAX_GOLD];
    BannerLetter banner[MAX_BANNER_LETTERS];
    MovingBlock blocks[MAX_BLOCKS];
    int32_t cameraX, cameraY, cameraLead, backdropX, backdropY, timeLeft, frameCounter;
    int32_t goldCollected, shotsLeft, livesLeft, completeTimer, gameOverTimer;
    uint32_t playStatus;

    // Each table is copied byte for byte with memcpy, sized by the member array. This holds only
    // while these types stay plain data with the globals' maximum counts.
    void Save() {
        std::memcpy(heroes, Heroes, sizeof heroes);
        std::memcpy(enemies, Enemies, sizeof enemies);
        std::memcpy(shots, Shots, sizeof shots);
        std::memcpy(particles, Particles, sizeof particles);
        std::memcpy(gold, Gold, sizeof gold);
        std::memcpy(banner, Banner, sizeof banner);
        std::memcpy(blocks, Blocks, sizeof blocks);
        cameraX = CameraX, cameraY = CameraY, cameraLead = CameraLead, backdropX = BackdropX, backdropY = BackdropY;
        timeLeft = TimeLeft, frameCounter = FrameCounter, goldCollected = GoldCollected, shotsLeft = ShotsLeft;
        livesLeft = LivesLeft, completeTimer = CompleteTimer, gameOverTimer = GameOverTimer, playStatus = PlayStatus;
    }
    // Restore is const, so one Save can be restored before every iteration.
    void Restore() const {
        std::memcpy(Heroes, heroes, sizeof heroes);
        std::memcpy(Enemies, enemies, sizeof enemies);
        std::memcpy(Shots, shots, sizeof shots);
        std::memcpy(Particles, particles, sizeof particles);
        std::memcpy(Gold, gold, sizeof gold);
        std::memcpy(Banner, banner, sizeof banner);
        std::memcpy(Blocks, blocks, sizeof blocks);
        CameraX = cameraX, CameraY = cameraY, CameraLead = cameraLead, BackdropX = backdropX, BackdropY = backdropY;
        TimeLeft = timeLeft, FrameCounter = frameCounter, GoldCollected = goldCollected, ShotsLeft = shotsLeft;
        LivesLeft = livesLeft, CompleteTimer = completeTimer, GameOverTimer = gameOverTimer, PlayStatus = playStatus;
    }
};
