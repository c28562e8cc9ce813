// Extras screen: the island START GAME begins on, each island's best time, and its best run played back.
#include <string>

#include "audio/sound.h"
#include "game/island.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "screens/screens.h"
#include "shell/scenes.h"
#include "video/derived.h"
#include "video/font.h"
#include "video/palette.h"
#include "video/sprite.h"

int32_t ExtrasRow = 0;
std::string ExtrasNote;

namespace {

uint32_t ExtrasButtons = 0;  // bit 0 leaving; up 1-2, down 3-4, left 5-6, right 7-8, escape 9-10, select 11-12
constexpr int kLeaving = 0, kUp = 1, kDown = 3, kLeft = 5, kRight = 7, kEscape = 9, kSelect = 11;
constexpr int32_t kLastRow = ISLAND_COUNT;  // row 0 the start island, rows 1 to 5 the islands
int32_t LeaveTo = SCENE_OPTIONS;

void ChangeStartIsland(int32_t direction) {
    const int32_t next = StartIslandChoice + direction;
    if (next < 1 || next > IslandsReached) return;
    StartIslandChoice = next;
    PlaySound(&SfxJump, 0);
}

// Arms the best run of the selected island; false with the reason in ExtrasNote.
bool ArmBestRun() {
    const int32_t island = ExtrasRow;
    if (BestTicks[island - 1] == 0) {
        ExtrasNote = "NO TIME YET ON THIS ISLAND";
        return false;
    }
    const std::string name = BestRunFileName(island);
    std::string text, problem;
    const plat::KeptRead read = KeepingOn ? plat::ReadKeptFile(plat::KEPT_DATA, name.c_str(), &text, &problem)
                                          : plat::KEPT_MISSING;
    if (read == plat::KEPT_MISSING) {
        ExtrasNote = "NO RUN KEPT FOR THIS TIME";
        return false;
    }
    if (read == plat::KEPT_READ) problem = ArmReplay(text, SCENE_EXTRAS);
    if (!problem.empty()) {
        ReportKeptProblem(plat::KEPT_DATA, name.c_str(), problem, "it is not played");
        ExtrasNote = "THE RUN CANNOT BE PLAYED (SEE THE TERMINAL)";
        return false;
    }
    return true;
}

void Hint(std::string& out) {
    if (!ExtrasNote.empty()) {
        out = ExtrasNote;
    } else if (ExtrasRow == 0) {
        out = IslandsReached > 1 ? "LEFT/RIGHT: WHERE START GAME BEGINS" : "REACH AN ISLAND TO START THERE";
    } else {
        out = BestTicks[ExtrasRow - 1] != 0 ? "SELECT: WATCH THE BEST RUN, ESCAPE STOPS IT" : "NO TIME YET ON THIS ISLAND";
    }
}

}  // namespace

void ExtrasScene() {
    if (SceneFirstFrame) {
        ExtrasButtons = 0;
        ExtrasNote.clear();
        if (ExtrasRow < 0 || ExtrasRow > kLastRow) ExtrasRow = 0;
        for (int bit : {kUp, kDown, kLeft, kRight, kEscape, kSelect}) ButtonHistory::MarkHeld(ExtrasButtons, bit);
        StartFadeIn();
        return;
    }
    if (!SceneRunning) {
        KeepSettings();
        return;
    }

    ButtonHistory::Step(ExtrasButtons, kUp, {DIK_UP});
    ButtonHistory::Step(ExtrasButtons, kDown, {DIK_DOWN});
    ButtonHistory::Step(ExtrasButtons, kLeft, {DIK_LEFT});
    ButtonHistory::Step(ExtrasButtons, kRight, {DIK_RIGHT});
    ButtonHistory::Step(ExtrasButtons, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(ExtrasButtons, kSelect, SelectKeys);
    if (ExtrasButtons & (1u << kLeaving)) {
        if (!PaletteFader.FadeRunning) NextScene = LeaveTo;
    } else {
        bool leave = false;
        if (ButtonHistory::Pressed(ExtrasButtons, kUp) && ExtrasRow > 0) {
            --ExtrasRow;
            ExtrasNote.clear();
            PlaySound(&SfxClimb, 0);
        }
        if (ButtonHistory::Pressed(ExtrasButtons, kDown) && ExtrasRow < kLastRow) {
            ++ExtrasRow;
            ExtrasNote.clear();
            PlaySound(&SfxClimb, 0);
        }
        if (ExtrasRow == 0 && ButtonHistory::Pressed(ExtrasButtons, kLeft)) ChangeStartIsland(-1);
        if (ExtrasRow == 0 && ButtonHistory::Pressed(ExtrasButtons, kRight)) ChangeStartIsland(+1);
        if (ButtonHistory::Pressed(ExtrasButtons, kEscape)) {
            LeaveTo = SCENE_OPTIONS;
            leave = true;
        } else if (ButtonHistory::Pressed(ExtrasButtons, kSelect)) {
            if (ExtrasRow == 0) {
                LeaveTo = SCENE_OPTIONS;
                leave = true;
            } else if (ArmBestRun()) {
                LeaveTo = SCENE_PLAY;
                leave = true;
            } else {
                PlaySound(&SfxAwww, 0);
            }
        }
        if (leave) {
            ExtrasButtons |= 1u << kLeaving;
            StartFadeOut();
        }
    }

    FillRect(0, 0, 320, 200, 0);
    DrawText(&FontNormal, "EXTRAS", 160, 20, 1);
    const Font* font = ExtrasRow == 0 ? &FontHighlight : &FontNormal;
    DrawText(font, "START AT ISLAND:", 40, 50, 0);
    DrawText(font, std::to_string(StartIslandChoice).c_str(), 280, 50, 2);
    for (int32_t island = 1; island <= ISLAND_COUNT; ++island) {
        font = ExtrasRow == island ? &FontHighlight : &FontNormal;
        const int32_t y = 75 + 20 * (island - 1);
        DrawText(font, ("ISLAND " + std::to_string(island)).c_str(), 40, y, 0);
        const int32_t best = BestTicks[island - 1];
        DrawText(font, best != 0 ? TimeText(best).c_str() : "-", 280, y, 2);
    }
    std::string hint;
    Hint(hint);
    DrawGdiText(160, 200 - 16, hint.c_str(), WhiteMap[0], 1);
}
