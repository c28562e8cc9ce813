// The keeping's part in the play scene: its hooks, handed to the game at start-up.
#include "game/play.h"
#include "keep/keep.h"

void ConnectKeeping() { PlayCallouts = {IslandStarting, IslandKeys, IslandOver}; }
