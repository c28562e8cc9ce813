// Test fixture for the world's moving things (hero, enemies, shots): empty object tables and
// counters, effect groups that count their plays, the playing tick without drawing and, on request,
// the game sheet with its mirror images and white map on a headless display.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "audio/sound.h"
#include "game/banner.h"
#include "game/blocks.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "video/derived.h"
#include "video/game_sprites.h"
#include "video/display.h"
#include "video/font.h"
#include "video/imagefiles.h"
#include "video/palette.h"
#include "video/sprite.h"
#include "world_fixture.h"

class ActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::Reset();
        InitSound();
        SetWaveFormat(2, 16, 11025);
        // Enough voices that the round-robin index counts every play of a test.
        for (VoiceGroup* g : Effects()) CreateVoiceGroup(g, 1, 250);
        std::memset(KeyState, 0, sizeof KeyState);
        ClearHeroes();
        ClearEnemies();
        ClearShots();
        ClearGold();
        ClearParticles();
        ClearBanner();
        ClearBlocks();
        LivesLeft = 3;
        ShotsLeft = 20;
        GoldCollected = 0;
        GameOverTimer = 0;
        FrameCounter = 0;
        CameraX = 0;
        CameraY = 0;
        InvertCtrlAlt = 0;
    }
    void TearDown() override {
        FreeBlocks();
        for (VoiceGroup* g : Effects()) DestroyVoiceGroup(g);
        ShutdownSound();
        if (graphics_) {
            FreeFonts();
            FreeMirroredSprites();
            ShutdownGraphics();
        }
        FreeLevelMap();
    }

    static std::vector<VoiceGroup*> Effects() {
        return {&SfxClimb, &SfxJump, &SfxCoin, &SfxAwww, &SfxFire, &SfxDrop, &SfxOno, &SfxMash1, &SfxMash2};
    }
    // Plays of an effect since the test started.
    static int Played(const VoiceGroup& g) { return g.nextVoice; }
    static void Key(uint8_t key, bool down) { KeyState[key] = down ? 0x80 : 0; }

    // One playing tick without the island's course and the drawing: the keys, the world and its
    // effects, with the tick count.
    static void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) RunPlayingTick(TICK_CONTROLS | TICK_WORLD | TICK_EFFECT);
    }
    static int LiveShots() {
        int n = 0;
        for (const Shot& s : Shots) n += s.life != 0;
        return n;
    }
    static int LiveParticles() {
        int n = 0;
        for (const Particle& p : Particles) n += p.life != 0;
        return n;
    }

    // The game sheet, palette, fonts, mirror images and white map from the built data.
    void StartGraphics() {
        ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
        ::StartGraphics();
        graphics_ = true;
        LoadGameImages();
        ASSERT_GE(AdFirstSprite, GameSprite::Count);
        LoadFonts();
        BuildMirroredSprites();
        BuildColourTables();
        ClearPage();
    }
    static void ClearPage() {
        SetTarget(BackPage);
        FillRect(0, 0, 320, 200, 0);
    }
    static std::vector<uint8_t> Page() {
        std::vector<uint8_t> out(320 * 200);
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        plat::LockSurface(BackPage, &px, &pitch);
        for (int y = 0; y < 200; ++y) std::memcpy(&out[y * 320], px + y * pitch, 320);
        plat::UnlockSurface(BackPage);
        return out;
    }
    // The page that `draw` leaves on a cleared back page.
    template <typename Draw>
    static std::vector<uint8_t> Drawn(Draw draw) {
        ClearPage();
        draw();
        return Page();
    }
    // True when every drawn pixel of the page shows the white map's colour (and some do).
    static bool AllWhite(const std::vector<uint8_t>& page) {
        int drawn = 0;
        for (uint8_t p : page) {
            if (p == 0) continue;
            if (p != WhiteMap[1]) return false;
            ++drawn;
        }
        return drawn > 0;
    }

private:
    bool graphics_ = false;
};
