// Which functions run each scene.
#include "screens/scene_table.h"

#include "game/play.h"
#include "screens/screens.h"

Scene SceneTable[SCENE_COUNT] = {
    {PlayEnter, PlayFrame, PlayLeave},           // SCENE_PLAY
    {ExtrasEnter, ExtrasFrame, ExtrasLeave},     // SCENE_EXTRAS
    {TitleEnter, TitleFrame, nullptr},           // SCENE_TITLE
    {HowToEnter, HowToFrame, nullptr},           // SCENE_HOWTO
    {OptionsEnter, OptionsFrame, OptionsLeave},  // SCENE_OPTIONS
    {CreditsEnter, CreditsFrame, nullptr},       // SCENE_CREDITS
    {EndingEnter, EndingFrame, nullptr},         // SCENE_ENDING
    {IntroEnter, IntroFrame, nullptr},           // SCENE_INTRO
    {PlayStyleEnter, PlayStyleFrame, nullptr},  // SCENE_PLAY_STYLE
};
