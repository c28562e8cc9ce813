// Modern play: each part's change of feel, camera, messages and keys, and nothing at all with the
// master choice off.
#include <algorithm>
#include <cmath>
#include <vector>

#include "actor_fixture.h"
#include "game/camera.h"
#include "game/island.h"
#include "game/level.h"
#include "game/modern.h"
#include "game/play.h"

namespace {

constexpr int kFloorRow = 20;
constexpr int kFloorTop = 16 * kFloorRow;

class ModernTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Choices.modernPlay = false;
        Choices.modernParts = 0;
    }
    void TearDown() override {
        Choices.modernPlay = false;
        Choices.modernParts = 0;
        ActorTest::TearDown();
    }
    static void Choose(uint32_t parts) {
        Choices.modernParts = parts;
        Choices.modernPlay = parts != 0;
    }
    // A floor across the map and the hero settled on it at `col`.
    static Hero& StandOnFloor(int col = 10) {
        MapFromText(0, 0, {});
        FillCells(0, kFloorRow, 127, kFloorRow, '#');
        SpawnHero(16 * col + 8, kFloorTop, true);
        Tick();
        return Heroes[0];
    }
    // Runs right at top speed, lets go and returns how far the hero slides.
    static float StopDistance() {
        Hero& h = StandOnFloor(2);
        Key(DIK_RIGHT, true);
        Tick(200);
        Key(DIK_RIGHT, false);
        const float from = h.x;
        Tick(300);
        return h.x - from;
    }
    // Ticks from standing until the speed is 90% of the top speed.
    static int TicksToSpeed() {
        Hero& h = StandOnFloor(2);
        Key(DIK_RIGHT, true);
        int ticks = 0;
        while (h.vx < 0.9f * HERO_TOP_SPEED && ticks < 500) {
            Tick();
            ++ticks;
        }
        Key(DIK_RIGHT, false);
        return ticks;
    }
    // Height of a standing jump with the key held for `held` ticks.
    static float JumpHeight(int held) {
        Hero& h = StandOnFloor();
        float top = h.y;
        Key(DIK_LCONTROL, true);
        for (int t = 0; t < 200; ++t) {
            if (t == held) Key(DIK_LCONTROL, false);
            Tick();
            top = std::min(top, h.y);
        }
        Key(DIK_LCONTROL, false);
        return static_cast<float>(kFloorTop) - top;
    }
};

TEST_F(ModernTest, QuickStopSlidesUnderOneCellAndQuickStartReachesSpeedSooner) {
    const float classicSlide = StopDistance();
    const int classicStart = TicksToSpeed();
    Choose(MODERN_FEEL);
    const float modernSlide = StopDistance();
    const int modernStart = TicksToSpeed();
    EXPECT_NEAR(classicSlide, 57.0f, 0.5f);
    EXPECT_EQ(classicStart, 45);
    EXPECT_LE(modernSlide, 16.0f);
    EXPECT_GE(modernSlide, 6.0f);
    EXPECT_LE(modernStart, 18);

    // The top speed, which every jump across the islands is measured by, stays the classic one.
    Hero& h = StandOnFloor(2);
    Key(DIK_RIGHT, true);
    float fastest = 0.0f;
    for (int t = 0; t < 200; ++t) {
        Tick();
        fastest = std::max(fastest, h.vx);
    }
    EXPECT_LT(fastest, HERO_TOP_SPEED);
    EXPECT_NEAR(fastest, HERO_TOP_SPEED, 0.002f);
}

TEST_F(ModernTest, AJumpLetGoEarlyIsLowerAndAHeldOneIsTheClassicJump) {
    std::vector<float> classic, modern;
    for (int held = 1; held <= 20; ++held) classic.push_back(JumpHeight(held));
    Choose(MODERN_FEEL);
    for (int held = 1; held <= 20; ++held) modern.push_back(JumpHeight(held));
    for (int held = 1; held <= 20; ++held) {
        SCOPED_TRACE(held);
        EXPECT_NEAR(classic[held - 1], 67.0f, 0.5f);  // classic: the same jump however short the press
        if (held >= 7) {
            EXPECT_EQ(modern[held - 1], classic[held - 1]);  // every impulse taken: the full jump
        } else if (held >= 3) {
            EXPECT_LT(modern[held - 1] + 4.0f, modern[held]);  // each tick held adds height
        } else {
            EXPECT_EQ(modern[held - 1], modern[2]);  // the shortest jump: three impulses
        }
    }
    EXPECT_NEAR(modern[0], 16.0f, 0.5f);  // a tap lifts the hero a cell
}

TEST_F(ModernTest, TurnsInTheAirOnlyWithTheFeel) {
    for (bool feel : {false, true}) {
        SCOPED_TRACE(feel);
        Choose(feel ? uint32_t{MODERN_FEEL} : 0u);
        Hero& h = StandOnFloor();
        Key(DIK_LCONTROL, true);
        Tick(5);
        ASSERT_EQ(h.groundTicks, 0);
        Key(DIK_LEFT, true);
        Tick();
        EXPECT_EQ(h.facingRight, feel ? 0u : 1u);
        EXPECT_LT(h.vx, 0.0f);  // the push in the air is there either way
        Key(DIK_LEFT, false);
        Key(DIK_LCONTROL, false);
    }
}

// A curb one cell to the right of the hero, running into it.
struct CurbCase {
    const char* name;
    uint32_t parts;
    char curb;            // '=' half a cell high, '#' a whole cell
    bool ceiling;         // a solid cell just above where the hero would stand on the curb
    int expectFeetRise;   // how far up the feet end
};

TEST_F(ModernTest, RunningStepsUpAHalfCellCurbButNoHigher) {
    const CurbCase cases[] = {
        {"classic, half cell", 0, '=', false, 0},
        {"modern, half cell", MODERN_FEEL, '=', false, 8},
        {"modern, whole cell", MODERN_FEEL, '#', false, 0},
        {"modern, half cell under a ceiling", MODERN_FEEL, '=', true, 0},
    };
    for (const CurbCase& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.parts);
        Hero& h = StandOnFloor(10);
        FillCells(13, kFloorRow - 1, 20, kFloorRow - 1, c.curb);
        // Room for the hero on the curb is 16 pixels under the ceiling's bottom; one pixel less.
        if (c.ceiling) FillCells(12, kFloorRow - 2, 20, kFloorRow - 2, '=');
        Key(DIK_RIGHT, true);
        Tick(60);
        Key(DIK_RIGHT, false);
        Tick(30);
        EXPECT_EQ(kFloorTop - static_cast<int>(h.y), c.expectFeetRise);
        if (c.expectFeetRise != 0) {
            EXPECT_GT(h.x, 16.0f * 14);  // on and along the curb
        } else {
            EXPECT_LT(h.x, 16.0f * 13);  // held at its foot
        }
    }
}

TEST_F(ModernTest, WithTheMasterOffChosenPartsChangeNothing) {
    // The same key script with nothing chosen, with every part chosen but the master off, and
    // with everything on: the hero and the camera, tick by tick.
    const auto trace = [](bool master, uint32_t parts) {
        Choices.modernPlay = master;
        Choices.modernParts = parts;
        MapFromText(0, 0, {});
        FillCells(0, kFloorRow, 127, kFloorRow, '#');
        FillCells(20, kFloorRow - 1, 24, kFloorRow - 1, '=');
        SpawnHero(16 * 10 + 8, kFloorTop, true);
        StartCamera();
        std::vector<float> out;
        for (int t = 0; t < 400; ++t) {
            std::memset(KeyState, 0, sizeof KeyState);
            Key(DIK_RIGHT, t % 120 < 70);
            Key(DIK_LEFT, t % 120 > 100);
            Key(DIK_LCONTROL, t % 50 < 2 || (t > 200 && t % 50 < 20));
            Key(DIK_SPACE, t % 37 < 3);
            ModernPlayKeys();
            Tick();
            UpdateCamera();
            const Hero& h = Heroes[0];
            out.insert(out.end(), {h.x, h.y, h.vx, h.vy, static_cast<float>(h.facingRight),
                                   static_cast<float>(CameraY)});
        }
        return out;
    };
    const std::vector<float> classic = trace(false, 0);
    EXPECT_EQ(trace(false, MODERN_ALL_PARTS), classic);
    EXPECT_NE(trace(true, MODERN_ALL_PARTS), classic);
}

TEST_F(ModernTest, TurningTheMasterOnWithNothingChosenChoosesEveryPart) {
    SetModernPlay(true);
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_ALL_PARTS});
    Choices.modernParts = MODERN_CAMERA;
    SetModernPlay(false);
    EXPECT_FALSE(ModernOn(MODERN_CAMERA));
    SetModernPlay(true);
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_CAMERA});  // a choice made is kept
    EXPECT_TRUE(ModernOn(MODERN_CAMERA));
    EXPECT_FALSE(ModernOn(MODERN_FEEL));
}

TEST_F(ModernTest, KeysSpaceAndZJumpAndXFiresFollowingTheSwap) {
    struct Case {
        uint32_t parts;
        int32_t swap;
        uint8_t pressed;
        uint8_t expectDown;  // 0: nothing added
    };
    const Case cases[] = {
        {0, 0, DIK_SPACE, 0},
        {MODERN_KEYS, 0, DIK_SPACE, DIK_LCONTROL},
        {MODERN_KEYS, 0, DIK_Z, DIK_LCONTROL},
        {MODERN_KEYS, 0, DIK_X, DIK_LMENU},
        {MODERN_KEYS, 1, DIK_SPACE, DIK_LMENU},  // jump is Alt while swapped
        {MODERN_KEYS, 1, DIK_X, DIK_LCONTROL},
        {MODERN_FEEL, 0, DIK_X, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pressed) * 10 + c.swap);
        Choose(c.parts);
        InvertCtrlAlt = c.swap;
        std::memset(KeyState, 0, sizeof KeyState);
        Key(c.pressed, true);
        ModernPlayKeys();
        for (uint8_t k : {DIK_LCONTROL, DIK_LMENU}) EXPECT_EQ(KeyState[k] != 0, k == c.expectDown) << int(k);
    }
    InvertCtrlAlt = 0;
}

TEST_F(ModernTest, CameraHoldsStillInAJumpAndLooksDownInAFall) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        Choose(modern ? uint32_t{MODERN_CAMERA} : 0u);
        Hero& h = StandOnFloor(40);
        StartCamera();
        for (int t = 0; t < 60; ++t) {
            Tick();
            UpdateCamera();
        }
        const int32_t standing = CameraY;
        EXPECT_EQ(kFloorTop - standing, 140);
        Key(DIK_LCONTROL, true);
        int32_t lowest = standing, highest = standing;
        for (int t = 0; t < 60; ++t) {
            Tick();
            UpdateCamera();
            lowest = std::min(lowest, CameraY);
            highest = std::max(highest, CameraY);
        }
        Key(DIK_LCONTROL, false);
        EXPECT_EQ(lowest == standing && highest == standing, modern);

        // The floor goes: while falling the feet rise on screen to show what lies below.
        FillCells(0, kFloorRow, 127, kFloorRow, '.');
        FillCells(0, 100, 127, 100, '#');
        int32_t feetRow = 140;
        for (int t = 0; t < 80; ++t) {
            Tick();
            UpdateCamera();
            feetRow = std::min(feetRow, static_cast<int32_t>(h.y) - CameraY);
        }
        if (modern) {
            EXPECT_LE(feetRow, 90);
        } else {
            EXPECT_EQ(feetRow, 140);
        }
    }
}

TEST_F(ModernTest, CameraShowsTheLastCellRowAboveTheHud) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        Choose(modern ? uint32_t{MODERN_CAMERA} : 0u);
        MapFromText(0, 0, {});
        FillCells(0, 127, 127, 127, '#');
        SpawnHero(1000, WORLD_SIZE - 16, true);
        StartCamera();
        for (int t = 0; t < 200; ++t) {
            Tick();
            UpdateCamera();
        }
        // Classic: the last row lies under the HUD.
        EXPECT_EQ(CameraY, modern ? WORLD_SIZE - HUD_TOP : WORLD_SIZE - 1 - SCREEN_HEIGHT);
    }
}

TEST_F(ModernTest, TimeWarningsSoundEachOfTheLastTwentySeconds) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        Choose(modern ? uint32_t{MODERN_MESSAGES} : 0u);
        PlayStatus = 0;
        CompleteTimer = 0;
        GoldTotal = 5;
        TimeLeft = 21 * 70 + 1;
        const int before = Played(SfxClimb);
        std::vector<int32_t> at;
        while (TimeLeft > 1) {
            const int n = Played(SfxClimb);
            CheckLevelFlow();
            if (Played(SfxClimb) != n) at.push_back(TimeLeft);
        }
        if (!modern) {
            EXPECT_EQ(Played(SfxClimb), before);
            continue;
        }
        ASSERT_EQ(at.size(), 20u);
        EXPECT_EQ(at.front(), 20 * 70);
        EXPECT_EQ(at.back(), 70);
    }
    PlayStatus = 0;
}

TEST_F(ModernTest, MessagesTimeInSecondsFlashingWhenLowTimeUpAndTheTally) {
    StartGraphics();
    GoldTotal = 12;
    GoldCollected = 12;
    LivesLeft = 2;
    const auto hud = [] { return Drawn([] { DrawHud(); }); };
    const auto messages = [] { return Drawn([] { DrawModernMessages(); }); };
    const std::vector<uint8_t> empty = Drawn([] {});

    // Off: the classic HUD whatever the time, and no messages.
    PlayStatus = STATUS_TIME_UP;
    TimeLeft = 500;
    FrameCounter = 16;
    const std::vector<uint8_t> classicHud = hud();
    EXPECT_EQ(messages(), empty);

    Choose(MODERN_MESSAGES);
    EXPECT_NE(hud(), classicHud);
    const std::vector<uint8_t> timeUp = messages();
    EXPECT_NE(timeUp, empty);
    PlayStatus = 0;
    CompleteTimer = 0;
    EXPECT_EQ(messages(), empty);  // in the middle of play: nothing over the island
    CompleteTimer = 100;
    const std::vector<uint8_t> tally = messages();
    EXPECT_NE(tally, empty);
    EXPECT_NE(tally, timeUp);
    CompleteTimer = 0;

    // Below 20 seconds the time flashes, gone for 16 ticks and back for 16; above, it stays.
    // (The time's corner only: the HUD's coin turns with the same ticks.)
    const auto timeCorner = [&hud] {
        const std::vector<uint8_t> page = hud();
        std::vector<uint8_t> out;
        for (int y = HUD_TOP; y < SCREEN_HEIGHT; ++y)
            out.insert(out.end(), page.begin() + y * SCREEN_WIDTH + 200, page.begin() + (y + 1) * SCREEN_WIDTH);
        return out;
    };
    const std::vector<uint8_t> blank(16 * 120, 0);
    TimeLeft = 20 * 70;
    FrameCounter = 16;
    EXPECT_EQ(timeCorner(), blank);
    FrameCounter = 32;
    EXPECT_NE(timeCorner(), blank);
    TimeLeft = 20 * 70 + 1;
    FrameCounter = 16;
    EXPECT_NE(timeCorner(), blank);
}

}  // namespace
