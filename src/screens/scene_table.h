// The scene table: which functions run each scene, in each of its three roles.
#pragma once

#include "game/scene_ids.h"

// A scene's three roles, one function each; a missing one does nothing.
// - enter: the set-up call. Reset the scene's state, mark keys still down as held, start the fade
//   in. Nothing drawn here is presented.
// - frame: each frame call, with KeyState just read. Draw the whole frame; the scene machine
//   presents it.
// - leave: the one call after anything wrote another scene into NextScene. Release or commit
//   what the scene owns.
struct Scene {
    void (*enter)();
    void (*frame)();
    void (*leave)();
};

// The scenes by SceneId (tests may put scenes of their own in a row and back).
extern Scene SceneTable[SCENE_COUNT];
