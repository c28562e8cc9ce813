// The play scene: one game tick per frame, pause, the quit prompt, the HUD and the level flow.
#include "game/play.h"

int32_t PlayState = PLAY_RUNNING;
uint32_t PlayStatus = 0;
int32_t TimeLeft = 0;
int32_t CompleteTimer = 0;
bool GameLost = false;
float SavedFadeLevels[3] = {0.0f, 0.0f, 0.0f};
Sprite ScreenCopy;
