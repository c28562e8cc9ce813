// Options screen: the five option rows changed with the arrow keys.
#include <cstdio>

#include "audio/sound.h"
#include "game/options.h"
#include "game/scene_ids.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "screens/screens.h"
#include "video/display.h"
#include "video/font.h"
#include "video/palette.h"
#include "video/sprite.h"

// Reset to the top row on each entry.
static int32_t SelectedRow = 0;  // the highlighted row
// After a change this is 6 and is counted down once in the same frame. So a held arrow changes the
// value at frame 0, then again at frame 6: once every 6 frames.
static int32_t RepeatTimer = 0;  // frames until a held arrow changes the value again

namespace {

uint32_t OptionButtons = 0;  // bit 0 leaving; up 1-2, down 3-4, left 5-6, right 7-8, escape 9-10, select 11-12
constexpr int kLeaving = 0, kUp = 1, kDown = 3, kLeft = 5, kRight = 7, kEscape = 9, kSelect = 11;
// A last row below the five options leads to the Extras screen.
constexpr int32_t kExtrasRow = OPTION_COUNT;
// Decided on the frame the leave starts, and read when the fade ends.
bool ToExtras = false;

// Ctrl/Alt shows YES/NO, and the frame rate shows a named multiple or "%dHZ". Every other row
// shows a percentage, so 80 gives "80%". snprintf keeps the text within size.
void ValueText(int32_t row, char* out, size_t size) {
    const int32_t v = OptionTable[row].value;
    if (row == OPTION_INVERT_CTRL_ALT) {
        std::snprintf(out, size, "%s", v != 0 ? "YES" : "NO");
    } else if (row == OPTION_FRAME_RATE) {
        if (v == FRAME_RATE_NATURAL) {
            std::snprintf(out, size, "NATURAL");
        } else if (v == FRAME_RATE_2_NATURAL) {
            std::snprintf(out, size, "2-NATURAL");
        } else if (v == FRAME_RATE_3_NATURAL) {
            std::snprintf(out, size, "3-NATURAL");
        } else if (v == FRAME_RATE_4_NATURAL) {
            std::snprintf(out, size, "4-NATURAL");
        } else {
            std::snprintf(out, size, "%dHZ", v);
        }
    } else {
        std::snprintf(out, size, "%d%%", v);
    }
}

// One change of the selected row's value by delta steps (+1 or -1), unless it is at its limit.
void ChangeValue(int32_t direction) {
    // At the limit nothing happens: no sound, and the repeat timer is not reset. Otherwise the new
    // value takes effect at once through ApplyOptions and starts the repeat delay.
    OptionRow& r = OptionTable[SelectedRow];
    if (r.value == (direction < 0 ? r.minimum : r.maximum)) return;
    r.value += direction * r.step;
    PlaySound(&SfxJump, 0);
    ApplyOptions(SelectedRow);
    RepeatTimer = 6;
}

}  // namespace

void OptionsEnter() {
    SelectedRow = 0;
    RepeatTimer = 0;
    OptionButtons = 0;
    ToExtras = false;
    for (int bit : {kUp, kDown, kLeft, kRight, kEscape, kSelect}) ButtonHistory::MarkHeld(OptionButtons, bit);
    StartFadeIn();
}

void OptionsFrame() {
    ButtonHistory::Step(OptionButtons, kUp, {DIK_UP});
    ButtonHistory::Step(OptionButtons, kDown, {DIK_DOWN});
    ButtonHistory::Step(OptionButtons, kLeft, {DIK_LEFT});
    ButtonHistory::Step(OptionButtons, kRight, {DIK_RIGHT});
    ButtonHistory::Step(OptionButtons, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(OptionButtons, kSelect, SelectKeys);
    bool leave = false;
    if (!(OptionButtons & (1u << kLeaving))) {
        // The cursor runs from 0 to kExtrasRow, the EXTRAS line below the options.
        MoveMenuCursor(OptionButtons, kUp, kDown, SelectedRow, kExtrasRow);
        // A fresh press always changes the value; a held arrow only once RepeatTimer has reached
        // 0. Neither does anything on the EXTRAS row.
        if ((ButtonHistory::Pressed(OptionButtons, kLeft) ||
             (ButtonHistory::Held(OptionButtons, kLeft) && RepeatTimer == 0)) && SelectedRow != kExtrasRow) {
            ChangeValue(-1);
        }
        if ((ButtonHistory::Pressed(OptionButtons, kRight) ||
             (ButtonHistory::Held(OptionButtons, kRight) && RepeatTimer == 0)) && SelectedRow != kExtrasRow) {
            ChangeValue(+1);
        }
        if (RepeatTimer != 0) --RepeatTimer;
        if (ButtonHistory::Pressed(OptionButtons, kEscape) || ButtonHistory::Pressed(OptionButtons, kSelect)) {
            // Only Select on the EXTRAS row goes to Extras. Escape anywhere, Select on an option
            // row, or Escape and Select in the same frame, go back to the title.
            ToExtras = SelectedRow == kExtrasRow && !ButtonHistory::Pressed(OptionButtons, kEscape);
            leave = true;
        }
    }
    if (LeaveAfterFade(OptionButtons, kLeaving, leave)) NextScene = ToExtras ? SCENE_EXTRAS : SCENE_TITLE;

    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    DrawText(&FontNormal, "OPTIONS", SCREEN_CENTRE_X, 20, 1);
    for (int32_t row = 0; row < OPTION_COUNT; ++row) {
        const Font* font = row == SelectedRow ? &FontHighlight : &FontNormal;
        char value[32];
        ValueText(row, value, sizeof(value));
        DrawText(font, OptionTable[row].label, 40, 60 + 20 * row, 0);
        DrawText(font, value, 280, 60 + 20 * row, 2);
    }
    // The EXTRAS line sits one row-step below the last option and has no value.
    DrawText(SelectedRow == kExtrasRow ? &FontHighlight : &FontNormal, "EXTRAS", 40, 60 + 20 * kExtrasRow, 0);
}

void OptionsLeave() {
    // The frame-rate value is copied to FrameRateSetting here, on leaving, before the settings are
    // kept.
    FrameRateSetting = OptionTable[OPTION_FRAME_RATE].value;
    KeepSettings();
}
