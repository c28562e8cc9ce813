// Scene functions of the front end (each scene's enter, frame and leave: screens/scene_table.h),
// and the scene state tests look at.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "input/keyboard.h"

void IntroEnter();
void IntroFrame();
void TitleEnter();
void TitleFrame();
void OptionsEnter();
void OptionsFrame();
void OptionsLeave();
void HowToEnter();
void HowToFrame();
void CreditsEnter();
void CreditsFrame();
void EndingEnter();
void EndingFrame();
void ExtrasEnter();
void ExtrasFrame();
void ExtrasLeave();
void PlayStyleEnter();
void PlayStyleFrame();

// The keys that choose (or leave) on every front-end screen.
constexpr std::initializer_list<uint8_t> SelectKeys = {DIK_SPACE, DIK_RETURN, DIK_LCONTROL};

// How every front-end screen leaves: `start` sets the leaving bit of the screen's button word and
// starts the fade to black; once that bit is set, true on each frame the fade has ended, when the
// screen asks for the next scene.
bool LeaveAfterFade(uint32_t& buttons, int leavingBit, bool start);

// The sound of a menu's cursor moving.
void MenuCursorSound();
// How every menu's cursor moves: a press of Up (bit `up` of the screen's button word) takes it
// one entry up, then a press of Down (bit `down`) one down, within 0 to `last`, each move with
// its sound. True when it moved.
template <typename Entry>
bool MoveMenuCursor(uint32_t buttons, int up, int down, Entry& entry, Entry last) {
    bool moved = false;
    if (ButtonHistory::Pressed(buttons, up) && entry > 0) {
        --entry;
        MenuCursorSound();
        moved = true;
    }
    if (ButtonHistory::Pressed(buttons, down) && entry < last) {
        ++entry;
        MenuCursorSound();
        moved = true;
    }
    return moved;
}

// Title menu: its entries, top to bottom.
enum : uint8_t {
    TITLE_START_GAME = 0,
    TITLE_HOW_TO_PLAY = 1,
    TITLE_OPTIONS = 2,
    TITLE_CREDITS = 3,
    TITLE_EXIT = 4,
    TITLE_ENTRY_COUNT = 5,
};
extern uint8_t TitleSelection;  // the highlighted entry
extern int32_t TickerLine;      // the credit ticker's line on show

// How-to-play.
extern int32_t HowToScroll;  // how far the page is scrolled, 0 to 200 pixels

// Credits: one slide record for each row that has a value.
struct SlideRecord {
    float offset;
    float speed;
    uint8_t bounces;
};
extern SlideRecord Slides[4];  // in table order

// Extras.
// The selected row: 0 MODERN PLAY, 1 to 5 its parts, 6 SMOOTH SOUND, 7 the start island, 8 to 12
// the islands' best times.
extern int32_t ExtrasRow;
enum : int32_t {
    EXTRAS_MODERN_ROW = 0,
    EXTRAS_SMOOTH_SOUND_ROW = 6,
    EXTRAS_START_ISLAND_ROW = 7,
    EXTRAS_ISLAND_1_ROW = 8,
    EXTRAS_ROW_COUNT = 13,
};

// The first start's choice of how to play: its rows, top to bottom, and the highlighted one.
enum : int32_t {
    PLAY_STYLE_CLASSIC = 0,
    PLAY_STYLE_MODERN = 1,
    PLAY_STYLE_COUNT = 2,
};
extern int32_t PlayStyleRow;

// Ending.
extern int32_t EndingScroll;  // how far the text has scrolled up, in pixels
extern int32_t ScrollLimit;   // where the scroll stops
extern int32_t HeadingY;      // the heading's top row; it leaves upwards once the scroll stops
