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
bool EscapeWasDown = false;
bool Leaving = false;  // Escape pressed: fading out
size_t ReplayFrame = 0;
int32_t ReturnScene = SCENE_TITLE;

// The key bits of the current KeyState.
uint16_t KeysNow() {
    uint16_t keys = 0;
    for (int i = 0; i < kRunKeyCount; ++i) {
        const uint8_t other = kRunKeyOtherScanCodes[i];
        if (KeyState[kRunKeyScanCodes[i]] != 0 || (other != 0 && KeyState[other] != 0)) keys |= 1u << i;
    }
    return keys;
}

void SetKeys(uint16_t keys) {
    for (uint8_t& k : KeyState) k = 0;
    for (int i = 0; i < kRunKeyCount; ++i)
        if (keys & (1u << i)) KeyState[kRunKeyScanCodes[i]] = 0x80;
}

void NoteLastCoin() {
    if (!CoinsDone && GoldCollected == GoldTotal) {
        CoinsDone = true;
        CoinsDoneTicks = FrameCounter;  // playing ticks so far, the one that took the coin included
    }
}

// The ticks of the best run kept for island `island` on its level as it is now; 0 when there is
// none that would play (missing, damaged, made on another level file).
int32_t KeptRunTicks(int32_t island, const std::string& level) {
    std::string text, problem;
    if (plat::ReadKeptFile(plat::KEPT_DATA, BestRunFileName(island).c_str(), &text, &problem) != plat::KEPT_READ)
        return 0;
    IslandRun kept;
    if (!ParseIslandRun(text, kept, problem) || kept.island != island || kept.level != level) return 0;
    return kept.ticks;
}

// A completed island: the next one counts as reached (even if the game is left before it
// starts), and the time is kept if it is a best, with its run. The kept run's own time decides
// whether the run is replaced, whatever the progress file said.
void KeepCompleted() {
    const int32_t i = Current.island - 1;
    if (i < 0 || i >= ISLAND_COUNT || !CoinsDone) return;
    if (i + 2 > IslandsReached && i + 1 < ISLAND_COUNT) IslandsReached = i + 2;
    const bool best = BestTicks[i] == 0 || CoinsDoneTicks < BestTicks[i];
    if (best) BestTicks[i] = CoinsDoneTicks;
    const std::string level = KeepingOn ? LevelDigest(LevelFileName(i)) : "";
    const int32_t keptTicks = KeepingOn ? KeptRunTicks(Current.island, level) : 0;
    if (keptTicks != 0 && keptTicks < BestTicks[i]) BestTicks[i] = keptTicks;
    KeepProgress();
    if (keptTicks != 0 ? CoinsDoneTicks >= keptTicks : !best) return;
    if (!CurrentWhole || !KeepingOn) return;
    Current.ticks = CoinsDoneTicks;
    Current.level = level;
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
    ApplyOptions(OPTION_INVERT_CTRL_ALT);  // the player's own controls again
    ReturnChoices();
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
        LendChoices(ChoicesWithFeel(PlayersChoices(), Replay.feel != 0));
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
    // A replay still running when the program ended had its window closed: stopped, as by Escape.
    if (Running) {
        LastReplay.stopped = true;
        EndReplay();
    }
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
