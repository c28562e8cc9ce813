// Title menu with its credit ticker.
#include "game/scene_ids.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "video/palette.h"
#include "video/sprite.h"

// Index of the highlighted entry in MenuEntries. MoveMenuCursor keeps it between the first entry
// and TITLE_EXIT, and CarryOut turns it into the next scene once the leaving fade ends.
uint8_t TitleSelection = 0;
static int32_t TickerOffset = 0;  // rows of the ticker line risen above the screen's bottom
// Resting counts up by one each frame from 2. The frame that finds 128 switches to sinking, so the
// line rests for 127 frames between rising and sinking.
static int32_t TickerPhase = 0;   // 0 rising, 2 to 128 resting, 1 sinking
// Index into TickerLines of the line on screen. StepTicker moves it on after each sink and wraps
// it at the "*" entry.
int32_t TickerLine = 0;

namespace {

uint32_t TitleFlags = 0;    // bit 0 leaving, bits 1-2 escape
uint32_t TitleButtons = 0;  // bits 0-1 up, 2-3 down, 4-5 select
constexpr int kLeaving = 0, kEscape = 1, kUp = 0, kDown = 2, kSelect = 4;

const char* const MenuEntries[TITLE_ENTRY_COUNT] = {"START GAME", "HOW TO PLAY", "OPTIONS", "CREDITS", "EXIT"};
// Short enough to stay clear of the maker's line at the right.
const char* const TickerLines[] = {"CODED BY THE LOOT CREW", "PICTURES BY THE LOOT CREW", "*"};

// Runs once, when the leaving fade has finished. Starting a game also resets the lives to 3 and
// the island to the starting one. The default branch covers TITLE_EXIT and any other value, so an
// out-of-range selection quits instead of doing nothing.
void CarryOut() {
    switch (TitleSelection) {
        case TITLE_START_GAME:
            LivesLeft = 3;
            IslandIndex = StartIslandIndex();
            NextScene = SCENE_PLAY;
            break;
        case TITLE_HOW_TO_PLAY:
            NextScene = SCENE_HOWTO;
            break;
        case TITLE_OPTIONS:
            NextScene = SCENE_OPTIONS;
            break;
        case TITLE_CREDITS:
            NextScene = SCENE_CREDITS;
            break;
        default:
            NextScene = SCENE_QUIT;
            break;
    }
}

// Called once per drawn frame. The line rises one row a frame for 16 frames, rests, then sinks one
// row a frame back to 0. After that the next line starts rising.
void StepTicker() {
    if (TickerPhase == 0) {
        ++TickerOffset;
        if (TickerOffset == 16) TickerPhase = 2;
    } else if (TickerPhase == 1) {
        --TickerOffset;
        if (TickerOffset == 0) {
            ++TickerLine;
            TickerPhase = 0;
            // The sentinel is tested right after advancing and before drawing, so "*" is never
            // shown and the array needs no separate count. With the three entries the lines run 0,
            // 1, then 2 becomes 0.
            if (TickerLines[TickerLine][0] == '*' && TickerLines[TickerLine][1] == '\0') TickerLine = 0;
        }
    } else if (TickerPhase == 128) {
        TickerPhase = 1;
    } else {
        ++TickerPhase;
    }
}

}  // namespace

// Both masks are cleared and then each button is marked held. The screen therefore starts with
// these keys counted as already down, and only later changes reach Pressed.
void TitleEnter() {
    TickerOffset = 0;
    TickerPhase = 0;
    TickerLine = 0;
    TitleSelection = TITLE_START_GAME;
    StartFadeIn();
    TitleFlags = 0;
    TitleButtons = 0;
    ButtonHistory::MarkHeld(TitleFlags, kEscape);
    ButtonHistory::MarkHeld(TitleButtons, kUp);
    ButtonHistory::MarkHeld(TitleButtons, kDown);
    ButtonHistory::MarkHeld(TitleButtons, kSelect);
}

// Buttons are stepped every frame, but the menu reads them only while the kLeaving bit is clear.
// The first Escape moves the cursor to EXIT with the cursor sound, and a second Escape on EXIT
// leaves. Select leaves from any entry.
void TitleFrame() {
    ButtonHistory::Step(TitleFlags, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(TitleButtons, kUp, {DIK_UP});
    ButtonHistory::Step(TitleButtons, kDown, {DIK_DOWN});
    ButtonHistory::Step(TitleButtons, kSelect, SelectKeys);
    bool leave = false;
    if (!(TitleFlags & (1u << kLeaving))) {
        MoveMenuCursor(TitleButtons, kUp, kDown, TitleSelection, uint8_t{TITLE_EXIT});
        if (ButtonHistory::Pressed(TitleFlags, kEscape)) {
            if (TitleSelection == TITLE_EXIT) {
                leave = true;
            } else {
                TitleSelection = TITLE_EXIT;
                MenuCursorSound();
            }
        }
        if (ButtonHistory::Pressed(TitleButtons, kSelect)) leave = true;
    }
    // CarryOut runs only when LeaveAfterFade returns true. That happens on the frame the fade it
    // handles through the kLeaving bit has finished, not on the key press itself.
    if (LeaveAfterFade(TitleFlags, kLeaving, leave)) CarryOut();

    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    DrawText(&FontNormal, "ZEM'S LOOT", SCREEN_CENTRE_X, 20, 1);
    for (int i = 0; i < TITLE_ENTRY_COUNT; ++i) {
        DrawText(i == TitleSelection ? &FontHighlight : &FontNormal, MenuEntries[i], SCREEN_CENTRE_X, 60 + 20 * i, 1);
    }
    // Placed at x = SCREEN_WIDTH with alignment 2, unlike the centred menu entries that use 1.
    DrawText(&FontNormal, MakerLine, SCREEN_WIDTH, 185, 2);
    StepTicker();
    // The y is SCREEN_HEIGHT minus TickerOffset. At offset 0 the line starts at the bottom edge
    // and is out of view, and at offset 16 it stands 16 rows above that edge.
    DrawGdiText(0, SCREEN_HEIGHT - TickerOffset, TickerLines[TickerLine], WhiteMap[0], 0);
}
