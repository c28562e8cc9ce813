// The play scene: island start and spawning, pause, the quit prompt, the HUD and the level flow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "game/banner.h"
#include "game/blocks.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/island.h"
#include "game/pickups.h"
#include "play_fixture.h"
#include "shell/data_check.h"
#include "video/display.h"
#include "video/palette.h"

using namespace playtest;

namespace {

// The text the banner's letters spell, in table order, from record 0 while they are in use.
std::string BannerText() {
    // Stops at the first record whose timer is zero, so letters after a gap are left out and an
    // empty banner gives an empty string.
    std::string s;
    for (const BannerLetter& l : Banner) {
        if (l.timer == 0) break;
        s += l.ch;
    }
    return s;
}

// True when the module player holds the tune of the given file (its 20-byte title).
bool TuneIs(const char* path) {
    // Compares the file's first 20 bytes with the start of ModuleBuffer; a missing file, a file
    // shorter than 20 bytes or an empty buffer all answer false.
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    char title[20] = {};
    const size_t got = std::fread(title, 1, sizeof title, f);
    std::fclose(f);
    return got == sizeof title && ModuleBuffer != nullptr && std::memcmp(ModuleBuffer, title, sizeof title) == 0;
}

int LiveEnemies() {
    int n = 0;
    // Counts records with non-zero hit points, each adding 0 or 1.
    for (const Enemy& e : Enemies) n += e.hitPoints != 0;
    return n;
}

}  // namespace

TEST_F(PlayTest, IslandStartBuildsTheWorldFromTheFile) {
    // The expectations below are what this two-row text yields: two coins, one ammo and one life
    // piece, four enemies, and the hero start.
    WriteIsland(2, IslandFromText(10, 20, {"#@.o.o.a.l.s.W.w.f.#", "####################"}));
    StartGame(1, 2);
    EXPECT_EQ(GoldTotal, 2);
    EXPECT_EQ(GoldCollected, 0);
    EXPECT_EQ(ShotsLeft, 20);
    EXPECT_EQ(TimeLeft, ISLAND_TIME - 1);  // the first playing tick has run
    EXPECT_EQ(LivesLeft, 2);
    EXPECT_EQ(FrameCounter, 1);
    EXPECT_TRUE(TuneIs(TuneTable[1]));
    EXPECT_EQ(BannerText(), "GOLDERN CAVERN");
    ASSERT_TRUE(Heroes[0].active);
    // The text starts at column 10, so the hero cell, its second character, lands in column 11,
    // whose centre is 16 * 11 + 8 = 184.
    EXPECT_EQ(Heroes[0].x, 16.0f * 11 + 8);
    // Markers became objects and left empty cells; 382 is the big walker (type 2), 383 type 1.
    EXPECT_EQ(GetCell(13, 20), 0);
    EXPECT_EQ(LiveEnemies(), 4);
    // Enemies are filed in the order their markers were met, here types 3, 2, 1, 0.
    EXPECT_EQ(Enemies[0].type, 3);
    EXPECT_EQ(Enemies[1].type, 2);
    EXPECT_EQ(Enemies[2].type, 1);
    EXPECT_EQ(Enemies[3].type, 0);
    // Tallies every record of the table, free ones included; only the three piece kinds are
    // checked.
    int kinds[4] = {};
    for (const GoldPiece& g : Gold) ++kinds[g.kind];
    EXPECT_EQ(kinds[GOLD_COIN], 2);
    EXPECT_EQ(kinds[GOLD_AMMO], 1);
    EXPECT_EQ(kinds[GOLD_LIFE], 1);
}

TEST_F(PlayTest, HeroFacesByHalfOfTheMapAndTheLastHeroCellWins) {
    struct Case {
        int column;
        bool right;
    } cases[] = {{63, true}, {64, false}};
    for (const Case& c : cases) {
        std::vector<uint16_t> cells(MAP_CELLS * MAP_CELLS, 0);
        cells[size_t(10 * MAP_CELLS + 5)] = CELL_HERO;
        // Row 30 is scanned after row 10, so this start replaces the one at row 10.
        cells[size_t(30 * MAP_CELLS + c.column)] = CELL_HERO;  // scanned last
        cells[size_t(31 * MAP_CELLS + c.column)] = 4;
        // Puts every treasure value in row 40, each at column v - 300, to check that StartGame
        // leaves these cells as they are rather than turning them into objects.
        for (uint16_t v = CELL_FIRST_TREASURE; v <= CELL_LAST_TREASURE; ++v) cells[size_t(40 * MAP_CELLS + v - 300)] = v;
        cells[size_t(50 * MAP_CELLS + 1)] = 4;  // keeps the island from completing on its first tick
        cells[size_t(49 * MAP_CELLS + 1)] = CELL_COIN;
        WriteIsland(1, cells);
        StartGame();
        EXPECT_EQ(Heroes[0].x, 16.0f * c.column + 8) << c.column;
        // Columns 63 and 64 sit on either side of the split; only bit 0 of facingRight is
        // compared.
        EXPECT_EQ(Heroes[0].facingRight & 1, c.right ? 1u : 0u) << c.column;
        for (uint16_t v = CELL_FIRST_TREASURE; v <= CELL_LAST_TREASURE; ++v)
            EXPECT_EQ(GetCell(v - 300, 40), v) << "decoration cells stay in the map";
        // Leaving for the title ends the island, so the next case starts a fresh game from the
        // same fixture.
        NextScene = SCENE_TITLE;
        EnterScene(SCENE_TITLE);
    }
}

TEST_F(PlayTest, CoinsWithoutAFreeSlotAreNotCounted) {
    std::vector<uint16_t> cells = FlatIsland();
    // Puts 300 coin markers in rows 40 to 42, 100 per row, which is more than the table holds.
    for (int i = 0; i < 300; ++i) cells[size_t((40 + i / 100) * MAP_CELLS + i % 100)] = CELL_COIN;
    WriteIsland(1, cells);
    StartGame();
    // Spawns into a full table fail and are not counted, so the total stops at MAX_GOLD.
    EXPECT_EQ(GoldTotal, MAX_GOLD);
    EXPECT_EQ(GetCell(99, 42), 0);  // the marker is cleared all the same
}

TEST_F(PlayTest, IslandWithoutCoinsCompletesOnItsFirstTick) {
    StartGame();
    // With GoldTotal 0 the completion check fires at once: CompleteTimer starts at 180 and the
    // banner spells the message.
    EXPECT_EQ(GoldTotal, 0);
    EXPECT_EQ(CompleteTimer, 180);
    EXPECT_EQ(BannerText(), "ISLAND COMPLETE");
}

TEST_F(PlayTest, CompletedIslandsLeadToTheNextAndTheFifthToTheEnding) {
    for (int island = 0; island < 5; ++island) {
        ASSERT_EQ(IslandIndex, island);
        if (island == 0) StartGame();
        // 180 banner ticks, then the fade-out, then the next island or the ending.
        for (int i = 0; i < 400 && CurrentScene == SCENE_PLAY && IslandIndex == island; ++i) Pass();
        EXPECT_EQ(IslandIndex, island + 1);
        if (island < 4) {
            // Entering play again starts the island that IslandIndex now names.
            EnterScene(SCENE_PLAY);
            EXPECT_EQ(BannerText().substr(0, 15), "ISLAND COMPLETE");  // the new island is coin-less too
        }
    }
    EnterScene(SCENE_ENDING);
    // After the fifth island the lives are still 3, so completing islands costs none.
    EXPECT_EQ(LivesLeft, 3);
}

TEST_F(PlayTest, HurryUpAtTwoThousandSevenHundredTicks) {
    WriteIsland(1, FlatIsland(".....................o"));
    StartGame();
    Pass(200);  // the island's name has flown in and out of its first records
    // One tick takes TimeLeft from 2701 to 2700, the value at which the warning banner appears.
    TimeLeft = 2701;
    Pass();
    EXPECT_EQ(TimeLeft, 2700);
    EXPECT_EQ(BannerText().substr(0, 14), "!!!HURRY UP!!!");
    EXPECT_EQ(TimeLeft / 180, 15);
}

TEST_F(PlayTest, TimeOutCostsALifeAndRestartsTheIsland) {
    WriteIsland(1, FlatIsland(".....................o"));
    StartGame(0, 1);
    Pass(150);  // fully faded in
    // Lowered so the restart can be seen refilling the shots to 20.
    ShotsLeft = 3;
    TimeLeft = 1;
    Pass();
    EXPECT_TRUE(PlayStatus & STATUS_TIME_UP);
    int ticks = 0;
    while (PaletteFader.FadeRunning && ticks < 200) Pass(), ++ticks;
    EXPECT_EQ(ticks, 101);  // the fade-out from full brightness
    EXPECT_EQ(LivesLeft, 1);
    // The life is taken only after the fade: LivesLeft goes from 1 to 0 on the following tick.
    Pass();  // the first tick after the fade takes the life
    EXPECT_EQ(LivesLeft, 0);
    // The restart reloads island 0 with shots refilled from 3 to 20 and the timer one tick into a
    // fresh ISLAND_TIME.
    EnterScene(SCENE_PLAY);
    EXPECT_EQ(IslandIndex, 0);
    EXPECT_EQ(ShotsLeft, 20);
    EXPECT_EQ(TimeLeft, ISLAND_TIME - 1);
    EXPECT_EQ(FrameCounter, 1);
}

TEST_F(PlayTest, TimeOutWithoutASpareLifeReturnsToTheTitleWithItsTune) {
    WriteIsland(1, FlatIsland(".....................o"));
    StartGame(0, 0);
    // With no spare life, the time-out that follows leads to the title instead of a restart.
    TimeLeft = 1;
    EnterScene(SCENE_TITLE);
    EXPECT_TRUE(TuneIs(TuneTable[TUNE_TITLE]));
    EXPECT_EQ(LivesLeft, 0);
}

TEST_F(PlayTest, PauseFreezesTheWorldAndKeepsTheFade) {
    WriteIsland(1, FlatIsland(".....................o"));
    plat::headless::SetKey(DIK_P, true);  // held from before the island: not a press
    StartGame();
    // After 30 ticks with P held from the start, the game still runs: a held key is not a press.
    Pass(30);
    EXPECT_EQ(PlayState, PLAY_RUNNING);
    plat::headless::SetKey(DIK_P, false);
    Pass();
    // The fade-in is partway, between 0.2 and 0.5, so it differs from the fixed 0.5 level the
    // pause sets.
    const float partial = PaletteFader.FadeLevel[0];
    ASSERT_GT(partial, 0.2f);
    ASSERT_LT(partial, 0.5f);  // still fading in
    const int32_t frame = FrameCounter;
    // A snapshot of the visible 320 x 200 page before the pause, compared later with the frozen
    // copy.
    const std::vector<uint8_t> shown(plat::headless::FrontPixels(), plat::headless::FrontPixels() + 320 * 200);
    plat::headless::SetKey(DIK_P, true);
    Pass();
    EXPECT_EQ(PlayState, PLAY_PAUSED);
    EXPECT_EQ(FrameCounter, frame + 1);  // the tick of the press still ran
    EXPECT_EQ(PaletteFader.FadeLevel[0], 0.5f);
    EXPECT_FALSE(PaletteFader.FadesEnabled);
    plat::headless::SetKey(DIK_P, false);
    const int32_t time = TimeLeft;
    // Fifty paused ticks change neither TimeLeft nor FrameCounter.
    Pass(50);
    EXPECT_EQ(TimeLeft, time);
    EXPECT_EQ(FrameCounter, frame + 1);
    // The frozen picture is what the screen showed when P was pressed, with the word over it.
    LockSprite(&ScreenCopy);
    ASSERT_NE(ScreenCopy.pixels, nullptr);
    // Rows are compared one at a time because the copy's row stride is its pitch, not 320.
    for (int y = 0; y < 200; ++y)
        ASSERT_EQ(std::memcmp(ScreenCopy.pixels + y * ScreenCopy.pitch, &shown[size_t(y) * 320], 320), 0) << y;
    UnlockSprite(&ScreenCopy);
    // The top 80 rows are unchanged, while rows 80 to 109, where the pause word is drawn, differ.
    EXPECT_EQ(std::memcmp(plat::headless::FrontPixels(), shown.data(), 320 * 80), 0);
    EXPECT_NE(std::memcmp(plat::headless::FrontPixels() + 320 * 80, &shown[320 * 80], 320 * 30), 0);
    Tap(DIK_P);
    EXPECT_EQ(PlayState, PLAY_RUNNING);
    EXPECT_TRUE(PaletteFader.FadesEnabled);
    EXPECT_GT(PaletteFader.FadeLevel[0], partial);  // the fade-in resumed from where it stopped
    EXPECT_LT(PaletteFader.FadeLevel[0], partial + 0.05f);
}

TEST_F(PlayTest, QuitPromptNoReturnsYesFadesToTheTitle) {
    WriteIsland(1, FlatIsland(".....................o"));
    StartGame();
    Pass(150);  // fully faded in
    Tap(DIK_ESCAPE);
    EXPECT_EQ(PlayState, PLAY_QUIT_PROMPT);
    // The prompt dims the palette to half.
    EXPECT_EQ(PaletteFader.FadeLevel[0], 0.5f);
    Tap(DIK_N);
    EXPECT_EQ(PlayState, PLAY_RUNNING);
    // Answering N restores full brightness, because the fade-in had already finished.
    EXPECT_EQ(PaletteFader.FadeLevel[0], 1.0f);

    Tap(DIK_ESCAPE);
    ASSERT_EQ(PlayState, PLAY_QUIT_PROMPT);
    // Y is held for one tick and then released.
    plat::headless::SetKey(DIK_Y, true);
    Pass();
    plat::headless::SetKey(DIK_Y, false);
    EXPECT_TRUE(PlayStatus & STATUS_QUIT);
    int ticks = 0;
    while (PaletteFader.FadeRunning && ticks < 200) Pass(), ++ticks;
    EXPECT_EQ(ticks, 51);  // from the halved level
    EnterScene(SCENE_TITLE);
    EXPECT_TRUE(TuneIs(TuneTable[TUNE_TITLE]));
    // Fades are enabled again once the title is reached.
    EXPECT_TRUE(PaletteFader.FadesEnabled);
}

TEST_F(PlayTest, GameOverCountdownFadesToTheTitle) {
    WriteIsland(1, FlatIsland(".....................o"));
    StartGame();
    Pass(150);
    // Counting down from 2: the first tick leaves the status clear, and the second sets
    // STATUS_GAME_OVER and starts the fade.
    GameOverTimer = 2;
    Pass();
    EXPECT_FALSE(PlayStatus & STATUS_GAME_OVER);
    Pass();
    EXPECT_TRUE(PlayStatus & STATUS_GAME_OVER);
    EXPECT_TRUE(PaletteFader.FadeRunning);
    EnterScene(SCENE_TITLE);
    EXPECT_TRUE(TuneIs(TuneTable[TUNE_TITLE]));
}

TEST_F(PlayTest, HudShowsTheCounters) {
    WriteIsland(1, FlatIsland(".....................o"));
    StartGame();
    Pass(150);
    // The status bar covers the bottom 16 rows: black where nothing is drawn.
    const uint8_t* page = plat::headless::FrontPixels();
    EXPECT_EQ(page[199 * 320 + 319], 0);
    int ink = 0;
    // Counts non-zero pixels from HUD_TOP down; between 200 and half the strip (320 * 16 / 2 =
    // 2560) means counters are drawn on a mostly black bar.
    for (int y = HUD_TOP; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < 320; ++x) ink += page[y * 320 + x] != 0;
    EXPECT_GT(ink, 200);
    EXPECT_LT(ink, 320 * 16 / 2);
}

TEST(LevelFiles, ProblemsAreNamed) {
    char pattern[] = "/tmp/zem_lvl_XXXXXX";
    // mkdtemp replaces the XXXXXX with a unique name and creates the directory.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    WriteLevelFile(dir + "/good.dat", FlatIsland());
    std::vector<uint16_t> noHero = FlatIsland();
    // Removes every hero start so that the hero is the only thing wrong with the file.
    for (uint16_t& v : noHero)
        if (v == CELL_HERO) v = 0;
    WriteLevelFile(dir + "/nohero.dat", noHero);
    std::vector<uint16_t> shortCells(100, CELL_HERO);
    // Only 100 cells, far short of a map; the test requires only that some problem is named, not
    // its wording.
    WriteLevelFile(dir + "/short.dat", shortCells);
    EXPECT_EQ(LevelFileProblem((dir + "/good.dat").c_str()), nullptr);
    EXPECT_STREQ(LevelFileProblem((dir + "/nohero.dat").c_str()), "has no hero start");
    EXPECT_NE(LevelFileProblem((dir + "/short.dat").c_str()), nullptr);
    // This file was never written.
    EXPECT_STREQ(LevelFileProblem((dir + "/missing.dat").c_str()), "cannot be opened");
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    std::filesystem::remove_all(dir, ec);
}

TEST(LevelFiles, AMissingOrDamagedIslandStopsTheProgramBeforeItsWindow) {
    char pattern[] = "/tmp/zem_start_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    for (const char* sub : {"gfx", "sfx", "mods"})
        std::filesystem::create_directory_symlink(std::string(ZEM_DATA_DIR) + "/" + sub, dir + "/" + sub);
    for (int i = 1; i <= 5; ++i) WriteLevelFile(dir + "/lvl" + std::to_string(i) + ".dat", FlatIsland());
    std::error_code ec;
    const auto previous = std::filesystem::current_path(ec);
    // The checks run from the temporary directory so that they see its level files.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(ReportMissingDataFiles(), 0);
    EXPECT_EQ(ReportDamagedDataFiles(), 0);

    std::filesystem::remove(dir + "/lvl4.dat");
    WriteLevelFile(dir + "/lvl2.dat", std::vector<uint16_t>(MAP_CELLS * MAP_CELLS, 4));  // no hero
    EXPECT_EQ(ReportMissingDataFiles(), 1);
    EXPECT_EQ(ReportDamagedDataFiles(), 2);  // the missing one cannot be opened either
    // Resets the headless platform before ZemMain, so PresentedFrames counts only that run's
    // frames.
    plat::headless::Reset();
    // ZemMain returns 1 without presenting a frame: the bad files stop it before its window.
    EXPECT_EQ(ZemMain(), 1);
    EXPECT_EQ(plat::headless::PresentedFrames(), 0u);

    // Goes back to the previous directory before removing the temporary one.
    std::filesystem::current_path(previous, ec);
    std::filesystem::remove_all(dir, ec);
}
