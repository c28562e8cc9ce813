// Ending: a slowly scrolling text under a congratulation heading, with the title tune.
#include "audio/modplayer.h"
#include "game/scene_ids.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "video/display.h"
#include "video/font.h"
#include "video/palette.h"
#include "video/sprite.h"

namespace {

const char* const EndingLines[] = {
    "WELL DONE", "", "YOU HAVE COMPLETED", "ZEM'S LOOT", "", "THIS GAME WAS DEVELOPED", MakerLine,
    DatesLine, "", "CODED BY:", CoderName, "", "SOUND & MUSIC BY:", "*UNKNOWN*", "", "ART BY:", ArtCredit,
    "", "WE HOPE YOU ENJOYED PLAYING", "", "", "", "", "THE END", "#",
};

uint32_t EndingButtons = 0;  // bit 0 finished, bit 1 leaving, bits 2-3 escape, bits 4-5 select
constexpr int kFinished = 0, kLeaving = 1, kEscape = 2, kSelect = 4;

bool IsLast(const char* line) { return line[0] == '#' && line[1] == '\0'; }

}  // namespace

static int32_t EndingFrames = 0;  // frames since entry
int32_t EndingScroll = 0;
int32_t ScrollLimit = 0;
int32_t HeadingY = 0;

void EndingEnter() {
    EndingFrames = 0;
    EndingScroll = 0;
    HeadingY = 0;
    EndingButtons = 0;
    ButtonHistory::MarkHeld(EndingButtons, kEscape);
    ButtonHistory::MarkHeld(EndingButtons, kSelect);
    // The count stops at the first line starting with "*" (the credits' end mark), which here
    // is "*UNKNOWN*": 13 lines, a limit of 540, and the scroll stops with "THE END" resting at
    // y 70. Counted up to the "#", the scroll would carry "THE END" off the top of the screen.
    int32_t n = 0;
    while (!IsLast(EndingLines[n]) && EndingLines[n][0] != '*') ++n;
    ScrollLimit = 20 * n + 280;
    LoadModule(TuneTable[TUNE_ENDING]);
    StartModule();
    StartFadeIn();
}

void EndingFrame() {
    ButtonHistory::Step(EndingButtons, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(EndingButtons, kSelect, SelectKeys);
    const bool finished = (EndingButtons & (1u << kFinished)) != 0;
    if (finished && LeaveAfterFade(EndingButtons, kLeaving,
                                   ButtonHistory::Pressed(EndingButtons, kEscape) ||
                                       ButtonHistory::Pressed(EndingButtons, kSelect))) {
        NextScene = SCENE_TITLE;
        LoadModule(TuneTable[TUNE_TITLE]);
        StartModule();
    }
    if (ButtonHistory::Held(EndingButtons, kEscape) || ButtonHistory::Held(EndingButtons, kSelect)) {
        EndingScroll += 2;
    } else if (EndingFrames & 1) {
        EndingScroll += 1;
    }
    if (EndingScroll > ScrollLimit) {
        EndingButtons |= 1u << kFinished;
        EndingScroll = ScrollLimit;
    }
    if ((EndingButtons & (1u << kFinished)) && HeadingY > -20) --HeadingY;

    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    DrawText(&FontNormal, "CONGRATULATIONS!!!", SCREEN_CENTRE_X, HeadingY, 1);
    const RECT below{0, 20, SCREEN_WIDTH, SCREEN_HEIGHT};
    SetClipRects(ScreenClipper, 1, &below);
    for (int32_t i = 0; !IsLast(EndingLines[i]); ++i) {
        const int32_t y = 150 - EndingScroll + 20 * i;
        if (y < 0) continue;
        if (y > SCREEN_HEIGHT) break;
        DrawText(&FontNormal, EndingLines[i], SCREEN_CENTRE_X, y, 1);
    }
    const RECT whole{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    SetClipRects(ScreenClipper, 1, &whole);
    ++EndingFrames;
}
