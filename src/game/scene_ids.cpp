// The scene being called and the scene asked for.
#include "game/scene_ids.h"

int32_t CurrentScene = SCENE_QUIT;
int32_t NextScene = SCENE_QUIT;
