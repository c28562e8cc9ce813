// Settings, progress, best times and replays kept between runs, and the hooks the game calls.
//
// Nothing here changes how an island plays: the hooks look at the game, and only a replay (asked
// for on the Extras screen or with --replay) feeds the play scene keys of its own.
#pragma once

#include <cstdint>
#include <string>

#include "game/island.h"
#include "platform/platform.h"

// Whether kept files are read and written. The program's entries turn it on (unless --no-save);
// tests and tools that start the game leave it off and never touch a player's files.
extern bool KeepingOn;
// The highest island reached (1 to 5), and the island START GAME begins on (1 to that).
extern int32_t IslandsReached;
extern int32_t StartIslandChoice;
// Each island's best time, in ticks from its first playing tick to its last coin; 0: none yet.
extern int32_t BestTicks[ISLAND_COUNT];

// The best run of island 1 to 5 in the data place: "best-island1.run" and so on.
std::string BestRunFileName(int32_t island);

// ---- Hooks the game calls

// Start-up: hands IslandStarting, IslandKeys and IslandOver to the play scene (PlayCallouts).
void ConnectKeeping();

// Start-up, before the options are put into effect: reads the settings and the progress.
void LoadKept();
// A screen that may have changed settings is being left, or the program ends: writes them if
// they changed.
void KeepSettings();
// The intro is over: the title, or on a first start (keeping on, no settings yet) the choice of
// how to play.
int32_t SceneAfterIntro();
// The first start's answer: the classic game, or modern play with every part; kept at once.
void ChoosePlayStyle(bool modern);
// Whether this start found no settings, so the choice of how to play is still to be asked.
extern bool PlayStyleToAsk;
// Whether a first start asks at all: the player's own programs (zemsloot, the page outside its
// test mode) turn it on; tools and tests that script keys from the intro leave it off.
extern bool AskPlayStyle;
// The title's START GAME: the island index the new game begins on (0 unless one was chosen).
int32_t StartIslandIndex();
// The play scene's set-up call, before the island is built: a replay puts its start in place;
// otherwise the start is noted for the island's run and the island counts as reached.
void IslandStarting();
// Each frame call of the play scene, with KeyState just read: the keys are added to the island's
// run, or, during a replay, replaced by the run's (Escape, really pressed, ends the replay).
void IslandKeys();
// After a frame call of the play scene that asked for another scene: a completed island's time
// is kept if it is a best, with its run. Returns the scene to go to (a replay goes back to where
// it was started from).
int32_t IslandOver(int32_t next);

// ---- Replays

// Prepares the run file `text` to be played from the next start of the play scene; `returnTo`
// is the scene that follows it. Returns the reason when the run cannot be played (damaged, of
// another version, or for an island whose level file has changed), else an empty text.
std::string ArmReplay(const std::string& text, int32_t returnTo);
bool ReplayArmed();
void CancelReplay();  // an armed replay is dropped
bool Replaying();
// A running replay stops where it is (the game is about to be left): the player's own controls
// and modern play choices again.
void EndReplay();
// After a replay: its island, the ticks to the last coin it took (0: the coin never went) and
// the ticks the run file says.
struct ReplayOutcome {
    int32_t island = 0;
    int32_t ticks = 0;
    int32_t recordedTicks = 0;
    bool stopped = false;  // ended by Escape
};
extern ReplayOutcome LastReplay;
// Prints how the last replay went; returns 0 when it took the recorded time (or was stopped),
// 1 when it went otherwise.
int ReportReplay();

// "M:SS.hh" for a number of ticks at 70 a second.
std::string TimeText(int32_t ticks);

// Reports a problem with a kept file on standard error, one line naming it.
void ReportKeptProblem(plat::KeptPlace place, const char* name, const std::string& problem,
                       const char* consequence);
