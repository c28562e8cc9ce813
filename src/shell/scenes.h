// Scene machine and frame pacing.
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
    SCENE_RESTART = 0xFFFE,
    SCENE_QUIT = 0xFFFF,
    SCENE_NONE = 0xFFFF,  // CurrentScene before the first scene
};

// FrameRateSetting: 0 paces by the page flip alone, 10 to 100 by the tick counter at that many
// frames a second, and the three "n-NATURAL" values wait n - 1 extra vertical blanks a frame.
constexpr int32_t FRAME_RATE_NATURAL = 0;
constexpr int32_t FRAME_RATE_HIGHEST_HZ = 100;
constexpr int32_t FRAME_RATE_2_NATURAL = 110;
constexpr int32_t FRAME_RATE_3_NATURAL = 120;
constexpr int32_t FRAME_RATE_4_NATURAL = 130;

extern int32_t CurrentScene;      // the scene being called (a SceneId)
extern int32_t NextScene;         // the scene asked for; differs from CurrentScene to switch
extern bool SceneFirstFrame;      // this call is the scene's set-up call
extern bool SceneRunning;         // this call is a frame call
extern bool SceneSwitchPending;   // the leave call has been made: the next pass sets up NextScene
extern int32_t FrameRateSetting;  // the frame-rate option in effect (the values below)
extern uint32_t LastFrameTick;    // tick count at the end of the last paced frame

// Scene functions by SceneId 0 to 7; an empty entry runs nothing.
using SceneFunction = void (*)();
extern SceneFunction SceneTable[8];

void RunFrame();
