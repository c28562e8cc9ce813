// Which function runs each scene.
#include "shell/scenes.h"

SceneFunction SceneTable[8] = {
    nullptr,  // SCENE_PLAY
    nullptr,  // 1: unused
    nullptr,  // SCENE_TITLE
    nullptr,  // SCENE_HOWTO
    nullptr,  // SCENE_OPTIONS
    nullptr,  // SCENE_CREDITS
    nullptr,  // SCENE_ENDING
    nullptr,  // SCENE_INTRO
};
