// The menus' cursor (title, options, Extras): the sound of a move.
#include "audio/sound.h"
#include "screens/screens.h"

void MenuCursorSound() { PlaySound(&SfxClimb, 0); }
