// Scene functions of the front end, and the scene state tests look at.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "input/keyboard.h"

void IntroScene();
void TitleScene();
void OptionsScene();
void HowToScene();
void CreditsScene();
void EndingScene();
void ExtrasScene();

// The keys that choose (or leave) on every front-end screen.
constexpr std::initializer_list<uint8_t> SelectKeys = {DIK_SPACE, DIK_RETURN, DIK_LCONTROL};

// Title menu: the highlighted entry and the credit ticker.
extern uint8_t TitleSelection;
extern int32_t TickerOffset;
extern int32_t TickerPhase;
extern int32_t TickerLine;

// Options: the selected row and the key-repeat timer.
extern int32_t SelectedRow;
extern int32_t RepeatTimer;

// How-to-play: frames since entry and how far the page is scrolled.
extern int32_t HowToFrames;
extern int32_t HowToScroll;

// Credits: one slide record for each row that has a value.
struct SlideRecord {
    float offset;
    float speed;
    uint8_t bounces;
};
extern SlideRecord Slides[4];

// Extras: the selected row (0 the start island, 1 to 5 the islands) and the line shown when a
// run cannot be played.
extern int32_t ExtrasRow;
extern std::string ExtrasNote;

// Ending.
extern int32_t EndingFrames;
extern int32_t EndingScroll;
extern int32_t ScrollLimit;
extern int32_t HeadingY;
