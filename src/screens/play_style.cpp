// First start: the player chooses between the classic game and modern play before the title.
#include "audio/sound.h"
#include "game/modern.h"
#include "game/scene_ids.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "video/palette.h"
#include "video/sprite.h"

// Set to classic on each entry, so the highlight always starts on the row a player gets without
// choosing.
int32_t PlayStyleRow = PLAY_STYLE_CLASSIC;

namespace {

uint32_t StyleButtons = 0;  // bit 0 leaving; up 1-2, down 3-4, escape 5-6, select 7-8
constexpr int kLeaving = 0, kUp = 1, kDown = 3, kEscape = 5, kSelect = 7;

struct StyleEntry {
    const char* name;
    const char* lines[2];  // what it means, and the keys it uses
};
// Indexed by the PLAY_STYLE_ values. The first line says what the style means, the second which
// keys it uses.
constexpr StyleEntry kEntries[PLAY_STYLE_COUNT] = {
    {"CLASSIC", {"THE ORIGINAL RULES, AS THE GAME WAS MADE", "CTRL JUMPS, ALT FIRES, ARROWS RUN AND CLIMB"}},
    {"MODERN", {"QUICKER FEEL, SHORT JUMPS, STEADY CAMERA", "SPACE OR Z JUMPS, X FIRES, ARROWS RUN AND CLIMB"}},
};

// Only the PLAY_STYLE_MODERN row picks modern play; any other row picks classic.
void Answer(int32_t row) {
    ChoosePlayStyle(row == PLAY_STYLE_MODERN);
    PlaySound(&SfxJump, 0);
}

}  // namespace

void PlayStyleEnter() {
    PlayStyleRow = PLAY_STYLE_CLASSIC;
    StyleButtons = 0;
    // Keys still down on arrival are marked held, so the first frame does not take them as an
    // answer.
    for (int bit : {kUp, kDown, kEscape, kSelect}) ButtonHistory::MarkHeld(StyleButtons, bit);
    StartFadeIn();
}

void PlayStyleFrame() {
    // Left and Right also move the cursor, so either arrow pair changes the choice.
    ButtonHistory::Step(StyleButtons, kUp, {DIK_UP, DIK_LEFT});
    ButtonHistory::Step(StyleButtons, kDown, {DIK_DOWN, DIK_RIGHT});
    ButtonHistory::Step(StyleButtons, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(StyleButtons, kSelect, SelectKeys);
    bool leave = false;
    if (!(StyleButtons & (1u << kLeaving))) {
        // Limited to rows 0 and 1, with no wrap at either end.
        MoveMenuCursor(StyleButtons, kUp, kDown, PlayStyleRow, int32_t{PLAY_STYLE_COUNT - 1});
        // Escape takes the classic game: the one a player gets without choosing.
        if (ButtonHistory::Pressed(StyleButtons, kEscape)) {
            PlayStyleRow = PLAY_STYLE_CLASSIC;
            Answer(PlayStyleRow);
            leave = true;
        } else if (ButtonHistory::Pressed(StyleButtons, kSelect)) {
            // Select answers with the highlighted row. Either answer starts the leave, and the
            // title follows once the fade ends.
            Answer(PlayStyleRow);
            leave = true;
        }
    }
    if (LeaveAfterFade(StyleButtons, kLeaving, leave)) NextScene = SCENE_TITLE;

    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    DrawText(&FontNormal, "HOW DO YOU WANT", SCREEN_CENTRE_X, 10, 1);
    DrawText(&FontNormal, "TO PLAY?", SCREEN_CENTRE_X, 28, 1);
    // The instruction names the touch pad and JUMP while touch controls are shown, and the keys
    // otherwise.
    DrawGdiText(SCREEN_CENTRE_X, 46,
                plat::TouchControlsShown() ? "THE PAD CHOOSES, JUMP PLAYS" : "UP/DOWN CHOOSE, SPACE OR ENTER PLAYS",
                WhiteMap[0], 1);
    for (int32_t row = 0; row < PLAY_STYLE_COUNT; ++row) {
        const int32_t y = 62 + 48 * row;
        DrawText(row == PlayStyleRow ? &FontHighlight : &FontNormal, kEntries[row].name, SCREEN_CENTRE_X, y, 1);
        for (int line = 0; line < 2; ++line) {
            DrawGdiText(SCREEN_CENTRE_X, y + 18 + 10 * line, kEntries[row].lines[line], WhiteMap[0], 1);
        }
    }
    DrawGdiText(SCREEN_CENTRE_X, SCREEN_HEIGHT - 28, "YOU CAN CHANGE THIS LATER:", WhiteMap[0], 1);
    DrawGdiText(SCREEN_CENTRE_X, SCREEN_HEIGHT - 16, "OPTIONS, THEN EXTRAS, MODERN PLAY", WhiteMap[0], 1);
}
