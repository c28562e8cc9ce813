// Extras screen: the choices first (modern play and its parts, SMOOTH SOUND), then the records (the
// island START GAME begins on, each island's best time and its best run played back).
#include <iterator>
#include <string>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "game/island.h"
#include "game/modern.h"
#include "game/scene_ids.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "screens/screens.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "video/palette.h"
#include "video/sprite.h"

// ExtrasEnter does not reset this, so the screen reopens on the row last selected unless that row
// is out of range.
int32_t ExtrasRow = 0;
// While set, Hint shows this instead of the row's own hint, until the cursor moves or the screen
// is entered again.
static std::string ExtrasNote;  // the line shown when a run cannot be played

namespace {

uint32_t ExtrasButtons = 0;  // bit 0 leaving; up 1-2, down 3-4, left 5-6, right 7-8, escape 9-10, select 11-12
constexpr int kLeaving = 0, kUp = 1, kDown = 3, kLeft = 5, kRight = 7, kEscape = 9, kSelect = 11;
// A player's order: what changes how the game plays and sounds first, the records below.
constexpr int32_t kModernRow = 0;
struct ModernPartRow {
    uint32_t part;
    const char* label;
    const char* hint;
};
// One row per modern part, shown in this order under MODERN PLAY. Part is the bit that
// ToggleChoice flips in Choices.modernParts.
constexpr ModernPartRow kPartRows[] = {
    {MODERN_KEYS, "KEYS", "SPACE OR Z JUMPS, X FIRES"},
    {MODERN_FEEL, "FEEL", "QUICK STOP AND START, SHORT JUMPS, CURB STEPS"},
    {MODERN_CAMERA, "CAMERA", "STEADY VIEW IN JUMPS, LOOKS DOWN WHEN FALLING"},
    {MODERN_MESSAGES, "MESSAGES", "TIME IN SECONDS, TIME UP, ISLAND TALLY"},
    {MODERN_WALLS, "WALLS", "NO SKY BEHIND COINS AND CREATURES INDOORS"},
};
constexpr int32_t kPartCount = static_cast<int32_t>(std::size(kPartRows));
// With five parts the rows work out as SMOOTH SOUND 0 + 5 + 1 = 6, the start island 7 and island 1
// at 8. The static_assert ties these to the header's EXTRAS_ values, and kLastRow == 12 then needs
// an ISLAND_COUNT of 5.
constexpr int32_t kSmoothRow = kModernRow + kPartCount + 1;
constexpr int32_t kLastChoiceRow = kSmoothRow;
constexpr int32_t kStartRow = kLastChoiceRow + 1;
constexpr int32_t kFirstIslandRow = kStartRow + 1;  // island 1; island n on the row n - 1 below
constexpr int32_t kLastRow = kFirstIslandRow + ISLAND_COUNT - 1;
static_assert(kSmoothRow == EXTRAS_SMOOTH_SOUND_ROW && kStartRow == EXTRAS_START_ISLAND_ROW &&
                  kFirstIslandRow == EXTRAS_ISLAND_1_ROW && kLastRow == EXTRAS_ROW_COUNT - 1,
              "the Extras rows as the screens header names them");
// Where a leave that has started will go once the fade ends. It is set in the same frame that
// starts the leave.
int32_t LeaveTo = SCENE_OPTIONS;

// Moves within 1 to IslandsReached. A step out of range changes nothing and makes no sound.
void ChangeStartIsland(int32_t direction) {
    const int32_t next = StartIslandChoice + direction;
    if (next < 1 || next > IslandsReached) return;
    StartIslandChoice = next;
    PlaySound(&SfxJump, 0);
}

// Arms the best run of the selected island; false with the reason in ExtrasNote.
bool ArmBestRun() {
    // Row 8 is island 1, so row 10 gives island 3 and BestTicks[2]. A best time of zero means none
    // is recorded.
    const int32_t island = ExtrasRow - kFirstIslandRow + 1;
    if (BestTicks[island - 1] == 0) {
        ExtrasNote = "NO TIME YET ON THIS ISLAND";
        return false;
    }
    const std::string name = BestRunFileName(island);
    std::string text, problem;
    // With keeping off, the file is treated as missing and is not read.
    const plat::KeptRead read = KeepingOn ? plat::ReadKeptFile(plat::KEPT_DATA, name.c_str(), &text, &problem)
                                          : plat::KEPT_MISSING;
    if (read == plat::KEPT_MISSING) {
        ExtrasNote = "NO RUN KEPT FOR THIS TIME";
        return false;
    }
    // Only a good read goes to ArmReplay, whose non-empty result is the problem. Any other read
    // result keeps the problem text from ReadKeptFile, so both paths report through the one branch
    // below.
    if (read == plat::KEPT_READ) problem = ArmReplay(text, SCENE_EXTRAS);
    if (!problem.empty()) {
        ReportKeptProblem(plat::KEPT_DATA, name.c_str(), problem, "it is not played");
        ExtrasNote = "THE RUN CANNOT BE PLAYED (SEE THE TERMINAL)";
        return false;
    }
    return true;
}

// The note comes first, then the row's own hint. Part rows index kPartRows by the row minus one,
// so row 1 shows the KEYS hint.
void Hint(std::string& out) {
    if (!ExtrasNote.empty()) {
        out = ExtrasNote;
    } else if (ExtrasRow == kSmoothRow) {
        out = "MUSIC READ BETWEEN ITS SAMPLES: LESS GRIT";
    } else if (ExtrasRow == kModernRow) {
        out = "LEFT/RIGHT: ALL THE CHOICES BELOW ON OR OFF";
    } else if (ExtrasRow < kSmoothRow) {
        out = kPartRows[ExtrasRow - kModernRow - 1].hint;
    } else if (ExtrasRow == kStartRow) {
        out = IslandsReached > 1 ? "LEFT/RIGHT: WHERE START GAME BEGINS" : "REACH AN ISLAND TO START THERE";
    } else {
        out = BestTicks[ExtrasRow - kFirstIslandRow] != 0 ? "SELECT: WATCH THE BEST RUN, ESCAPE STOPS IT"
                                                          : "NO TIME YET ON THIS ISLAND";
    }
}

// Left, right or select on a choice's row turns it over.
void ToggleChoice() {
    // Reached only with ExtrasRow at most kSmoothRow. The master switch goes through
    // SetModernPlay, while a part just flips its bit, which stays whether the master is on or off.
    if (ExtrasRow == kSmoothRow) {
        SmoothSound = !SmoothSound;
    } else if (ExtrasRow == kModernRow) {
        SetModernPlay(!Choices.modernPlay);
    } else {
        Choices.modernParts ^= kPartRows[ExtrasRow - kModernRow - 1].part;
    }
    PlaySound(&SfxJump, 0);
}

}  // namespace

void ExtrasEnter() {
    ExtrasButtons = 0;
    ExtrasNote.clear();
    if (ExtrasRow < 0 || ExtrasRow > kLastRow) ExtrasRow = 0;
    // Keys still down on arrival are marked held, so they do not count as a press on the first
    // frame.
    for (int bit : {kUp, kDown, kLeft, kRight, kEscape, kSelect}) ButtonHistory::MarkHeld(ExtrasButtons, bit);
    StartFadeIn();
}

void ExtrasFrame() {
    ButtonHistory::Step(ExtrasButtons, kUp, {DIK_UP});
    ButtonHistory::Step(ExtrasButtons, kDown, {DIK_DOWN});
    ButtonHistory::Step(ExtrasButtons, kLeft, {DIK_LEFT});
    ButtonHistory::Step(ExtrasButtons, kRight, {DIK_RIGHT});
    ButtonHistory::Step(ExtrasButtons, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(ExtrasButtons, kSelect, SelectKeys);
    bool leave = false;
    // Once leaving has started, input is ignored while the fade runs.
    if (!(ExtrasButtons & (1u << kLeaving))) {
        // A cursor move also drops the note, so the new row's hint shows.
        if (MoveMenuCursor(ExtrasButtons, kUp, kDown, ExtrasRow, kLastRow)) ExtrasNote.clear();
        if (ExtrasRow == kStartRow && ButtonHistory::Pressed(ExtrasButtons, kLeft)) ChangeStartIsland(-1);
        if (ExtrasRow == kStartRow && ButtonHistory::Pressed(ExtrasButtons, kRight)) ChangeStartIsland(+1);
        // On choice rows, left and right both flip the choice. A press of either, or both
        // together, gives one flip.
        if (ExtrasRow <= kLastChoiceRow &&
            (ButtonHistory::Pressed(ExtrasButtons, kLeft) || ButtonHistory::Pressed(ExtrasButtons, kRight))) {
            ToggleChoice();
        }
        if (ButtonHistory::Pressed(ExtrasButtons, kEscape)) {
            LeaveTo = SCENE_OPTIONS;
            leave = true;
        } else if (ButtonHistory::Pressed(ExtrasButtons, kSelect)) {
            if (ExtrasRow == kStartRow) {
                LeaveTo = SCENE_OPTIONS;
                leave = true;
            } else if (ExtrasRow <= kLastChoiceRow) {
                ToggleChoice();
            } else if (ArmBestRun()) {
                LeaveTo = SCENE_PLAY;
                leave = true;
            } else {
                PlaySound(&SfxAwww, 0);
            }
        }
    }
    // NextScene is written only on the frame the fade has ended.
    if (LeaveAfterFade(ExtrasButtons, kLeaving, leave)) NextScene = LeaveTo;

    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    DrawText(&FontNormal, "EXTRAS", SCREEN_CENTRE_X, 2, 1);
    const Font* font = ExtrasRow == kModernRow ? &FontHighlight : &FontNormal;
    DrawText(font, "MODERN PLAY:", 40, 18, 0);
    DrawText(font, Choices.modernPlay ? "ON" : "OFF", 280, 18, 2);
    // Part rows sit at y 30 to 78 in steps of 12, indented from the master row at x 40.
    for (int32_t i = 0; i < kPartCount; ++i) {
        font = ExtrasRow == kModernRow + 1 + i ? &FontHighlight : &FontNormal;
        const int32_t y = 30 + 12 * i;
        DrawText(font, kPartRows[i].label, 56, y, 0);
        // A part chosen while the master is off shows in brackets: kept, not in effect.
        const bool chosen = (Choices.modernParts & kPartRows[i].part) != 0;
        DrawText(font, !chosen ? "OFF" : Choices.modernPlay ? "ON" : "(ON)", 280, y, 2);
    }
    font = ExtrasRow == kSmoothRow ? &FontHighlight : &FontNormal;
    DrawText(font, "SMOOTH SOUND:", 40, 92, 0);
    DrawText(font, SmoothSound ? "ON" : "OFF", 280, 92, 2);
    font = ExtrasRow == kStartRow ? &FontHighlight : &FontNormal;
    DrawText(font, "START AT ISLAND:", 40, 110, 0);
    DrawText(font, std::to_string(StartIslandChoice).c_str(), 280, 110, 2);
    // Island rows run down from y 122 in steps of 12, with "-" where no time is recorded.
    for (int32_t island = 1; island <= ISLAND_COUNT; ++island) {
        font = ExtrasRow == kFirstIslandRow + island - 1 ? &FontHighlight : &FontNormal;
        const int32_t y = 122 + 12 * (island - 1);
        DrawText(font, ("ISLAND " + std::to_string(island)).c_str(), 40, y, 0);
        const int32_t best = BestTicks[island - 1];
        DrawText(font, best != 0 ? TimeText(best).c_str() : "-", 280, y, 2);
    }
    std::string hint;
    Hint(hint);
    DrawGdiText(SCREEN_CENTRE_X, SCREEN_HEIGHT - 15, hint.c_str(), WhiteMap[0], 1);
}

// Choices are committed on every leave, whether to Options or to a replay.
void ExtrasLeave() {
    KeepSettings();
}
