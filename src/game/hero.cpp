// The hero: controls, running, jumping, climbing, pick-ups, drawing and the burst on death.
#include "game/hero.h"

Hero Heroes[MAX_HEROES];

void ClearHeroes() {
    for (Hero& h : Heroes) h.active = 0;
}
