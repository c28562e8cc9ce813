// Which function runs each scene.
#include "game/play.h"
#include "screens/screens.h"
#include "shell/scenes.h"

SceneFunction SceneTable[8] = {
    PlayScene,     // SCENE_PLAY
    ExtrasScene,   // SCENE_EXTRAS
    TitleScene,    // SCENE_TITLE
    HowToScene,    // SCENE_HOWTO
    OptionsScene,  // SCENE_OPTIONS
    CreditsScene,  // SCENE_CREDITS
    EndingScene,   // SCENE_ENDING
    IntroScene,    // SCENE_INTRO
};
