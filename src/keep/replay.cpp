// Each island's run noted as it is played, best times and runs kept, and runs played back.
#include <cstdio>

#include "audio/modplayer.h"
#include "game/island.h"
#include "game/modern.h"
#include "game/options.h"
#include "game/play.h"
#include "game/scene_ids.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "keep/kept_texts.h"
#include "keep/run_record.h"
#include "video/palette.h"

ReplayOutcome LastReplay;

namespace {

// The island being played: its start and keys so far, and the ticks to its last coin.
IslandRun Current;
bool CurrentWhole = false;  // every frame's keys are in Current (none were cut off)
bool CoinsDone = false;
int32_t CoinsDoneTicks = 0;

// A replay: armed by ArmReplay, running from the next island start until the island is over.
IslandRun Replay;
bool Armed = false;
bool Running = false;
// The player's modern play choices, put back after a replay that played with its own feel.
bool PlayersModernPlay = false;
uint32_t PlayersModernParts = 0;
bool EscapeWasDown = false;
bool Leaving = false;  // Escape pressed: fading out
size_t ReplayFrame = 0;
int32_t ReturnScene = SCENE_TITLE;

// The key bits of the current KeyState.
uint16_t KeysNow() {
    const auto down = [](uint8_t k) { return KeyState[k] != 0; };
    uint16_t keys = 0;
    if (down(DIK_LEFT)) keys |= RUNKEY_LEFT;
    if (down(DIK_RIGHT)) keys |= RUNKEY_RIGHT;
    if (down(DIK_UP)) keys |= RUNKEY_UP;
    if (down(DIK_DOWN)) keys |= RUNKEY_DOWN;
    if (down(DIK_LCONTROL) || down(DIK_RCONTROL)) keys |= RUNKEY_JUMP;
    if (down(DIK_LMENU) || down(DIK_RMENU)) keys |= RUNKEY_FIRE;
    if (down(DIK_P)) keys |= RUNKEY_PAUSE;
    if (down(DIK_ESCAPE)) keys |= RUNKEY_QUIT;
    if (down(DIK_Y)) keys |= RUNKEY_YES;
    if (down(DIK_N)) keys |= RUNKEY_NO;
    return keys;
}

void SetKeys(uint16_t keys) {
    for (uint8_t& k : KeyState) k = 0;
    const auto set = [keys](uint16_t bit, uint8_t key) {
        if (keys & bit) KeyState[key] = 0x80;
    };
    set(RUNKEY_LEFT, DIK_LEFT);
    set(RUNKEY_RIGHT, DIK_RIGHT);
    set(RUNKEY_UP, DIK_UP);
    set(RUNKEY_DOWN, DIK_DOWN);
    set(RUNKEY_JUMP, DIK_LCONTROL);
    set(RUNKEY_FIRE, DIK_LMENU);
    set(RUNKEY_PAUSE, DIK_P);
    set(RUNKEY_QUIT, DIK_ESCAPE);
    set(RUNKEY_YES, DIK_Y);
    set(RUNKEY_NO, DIK_N);
}

void NoteLastCoin() {
    if (!CoinsDone && GoldCollected == GoldTotal) {
        CoinsDone = true;
        CoinsDoneTicks = FrameCounter;  // playing ticks so far, the one that took the coin included
    }
}

// A completed island: the next one counts as reached (even if the game is left before it
// starts), and the time is kept if it is a best, with its run.
void KeepCompleted() {
    const int32_t i = Current.island - 1;
    if (i < 0 || i >= ISLAND_COUNT || !CoinsDone) return;
    if (i + 2 > IslandsReached && i + 1 < ISLAND_COUNT) IslandsReached = i + 2;
    const bool best = BestTicks[i] == 0 || CoinsDoneTicks < BestTicks[i];
    if (best) BestTicks[i] = CoinsDoneTicks;
    KeepProgress();
    if (!best) return;
    if (!CurrentWhole || !KeepingOn) return;
    Current.ticks = CoinsDoneTicks;
    Current.level = LevelDigest(LevelFileName(i));
    const std::string name = BestRunFileName(Current.island);
    std::string problem;
    if (!plat::WriteKeptFile(plat::KEPT_DATA, name.c_str(), FormatIslandRun(Current), &problem)) {
        ReportKeptProblem(plat::KEPT_DATA, name.c_str(), problem, "the best run is not saved");
    }
}

}  // namespace

std::string BestRunFileName(int32_t island) { return "best-island" + std::to_string(island) + ".run"; }

std::string ArmReplay(const std::string& text, int32_t returnTo) {
    IslandRun run;
    std::string problem;
    if (!ParseIslandRun(text, run, problem)) return problem;
    const std::string digest = LevelDigest(LevelFileName(run.island - 1));
    if (digest.empty()) return std::string("the level file ") + LevelFileName(run.island - 1) + " cannot be read";
    if (digest != run.level) {
        return "made on another island " + std::to_string(run.island) + " (its level file " +
               LevelFileName(run.island - 1) + " has changed since)";
    }
    Replay = std::move(run);
    Armed = true;
    ReturnScene = returnTo;
    return "";
}

void EndReplay() {
    if (!Running) return;
    Running = false;
    ApplyOptions(3);  // the player's own controls again
    ModernPlay = PlayersModernPlay;
    ModernParts = PlayersModernParts;
}

void PlayersModernChoices(bool& play, uint32_t& parts) {
    play = Running ? PlayersModernPlay : ModernPlay;
    parts = Running ? PlayersModernParts : ModernParts;
}

bool ReplayArmed() { return Armed; }
void CancelReplay() { Armed = false; }
bool Replaying() { return Running; }

void IslandStarting() {
    CoinsDone = false;
    CoinsDoneTicks = 0;
    if (Armed) {
        Armed = false;
        Running = true;
        Leaving = false;
        EscapeWasDown = true;  // a key still down is not a press
        ReplayFrame = 0;
        IslandIndex = Replay.island - 1;
        LivesLeft = Replay.lives;
        InvertCtrlAlt = Replay.swap;
        // The run's own feel, whatever the player has chosen; theirs again when it ends.
        PlayersModernPlay = ModernPlay;
        PlayersModernParts = ModernParts;
        if (Replay.feel != 0) {
            if (!ModernPlay) ModernParts = 0;  // the feel alone, for a player who plays classic
            ModernPlay = true;
            ModernParts |= MODERN_FEEL;
        } else {
            ModernParts &= ~uint32_t{MODERN_FEEL};
        }
        plat::SeedRand(Replay.random);
        LastReplay = ReplayOutcome{Replay.island, 0, Replay.ticks};
        return;
    }
    Running = false;
    Current = IslandRun();
    Current.island = IslandIndex + 1;
    Current.lives = LivesLeft;
    Current.random = plat::RandSeedNow();
    Current.swap = InvertCtrlAlt;
    Current.feel = ModernOn(MODERN_FEEL) ? 1 : 0;
    CurrentWhole = true;
    if (IslandIndex + 1 > IslandsReached && IslandIndex < ISLAND_COUNT) {
        IslandsReached = IslandIndex + 1;
        KeepProgress();
    }
}

void IslandKeys() {
    NoteLastCoin();
    if (!Running) {
        if (Current.keys.size() < kMostRunFrames) {
            Current.keys.push_back(KeysNow());
        } else {
            CurrentWhole = false;
        }
        return;
    }
    const bool escape = KeyState[DIK_ESCAPE] != 0;
    if (escape && !EscapeWasDown && !Leaving) {
        Leaving = true;
        LastReplay.stopped = true;
        PaletteFader.FadesEnabled = true;  // a replay paused on its own run fades out all the same
        StartFadeOut();
    }
    EscapeWasDown = escape;
    if (Leaving && !PaletteFader.FadeRunning) NextScene = ReturnScene;
    SetKeys(!Leaving && ReplayFrame < Replay.keys.size() ? Replay.keys[ReplayFrame] : 0);
    ++ReplayFrame;
}

int32_t IslandOver(int32_t next) {
    NoteLastCoin();
    if (Running) {
        LastReplay.ticks = CoinsDone ? CoinsDoneTicks : 0;
        EndReplay();
        if (next != SCENE_TITLE) {  // the way back to the title starts the title's tune itself
            LoadModule(TuneTable[TUNE_TITLE]);
            StartModule();
        }
        return ReturnScene;
    }
    if (PlayStatus & STATUS_COMPLETE) KeepCompleted();
    return next;
}

int ReportReplay() {
    const ReplayOutcome& r = LastReplay;
    if (r.stopped) {
        std::printf("island %d: replay stopped\n", static_cast<int>(r.island));
        return 0;
    }
    if (r.ticks == r.recordedTicks && r.ticks != 0) {
        std::printf("island %d: %d ticks to the last coin (%s), as recorded\n", static_cast<int>(r.island),
                    static_cast<int>(r.ticks), TimeText(r.ticks).c_str());
        return 0;
    }
    std::fprintf(stderr, "zemsloot: the replay of island %d went otherwise: %d ticks to the last coin, %d recorded\n",
                 static_cast<int>(r.island), static_cast<int>(r.ticks), static_cast<int>(r.recordedTicks));
    return 1;
}
