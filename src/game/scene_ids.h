// The scenes' numbers and the scene asked for: what every scene, the play scene too, reads and
// writes to change scene. The scene machine that acts on them is the shell's (shell/scenes.h).
#pragma once

#include <cstdint>

enum SceneId : int32_t {
    SCENE_PLAY = 0,
    SCENE_EXTRAS = 1,  // kept settings, progress, best times and replays (src/keep), our addition
    SCENE_TITLE = 2,
    SCENE_HOWTO = 3,
    SCENE_OPTIONS = 4,
    SCENE_CREDITS = 5,
    SCENE_ENDING = 6,
    SCENE_INTRO = 7,
    SCENE_PLAY_STYLE = 8,  // the first start's choice of classic or modern play, our addition
    SCENE_COUNT = 9,  // the scenes above, each a row of the scene table
    SCENE_RESTART = 0xFFFE,  // a request only: enter the current scene again
    // Stops the loop once it becomes the current scene. It is also the current scene before the
    // first one: with a switch pending, the first pass sets up the scene StartUp asks for.
    SCENE_QUIT = 0xFFFF,
};

extern int32_t CurrentScene;  // the scene being called (a SceneId)
extern int32_t NextScene;     // the scene asked for; differs from CurrentScene to switch
