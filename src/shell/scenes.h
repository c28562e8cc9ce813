// Scene machine and frame pacing.
#pragma once

#include <cstdint>

#include "game/options.h"
#include "game/scene_ids.h"

extern bool SceneFirstFrame;      // this call is the scene's set-up call
extern bool SceneRunning;         // this call is a frame call
extern bool SceneSwitchPending;   // the leave call has been made: the next pass sets up NextScene
extern uint32_t LastFrameTick;    // tick count at the end of the last paced frame

// One pass: picks the scene and its role, and calls the scene table's function for that role
// (screens/scene_table.h).
void RunFrame();
