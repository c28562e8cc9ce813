// SDL backend: gamepads through SDL's game-controller layer (see sdl_gamepad.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/key_state.h"

namespace plat::sdlpads {

// Starts the game-controller layer; pads already plugged in then arrive as events. False when
// the layer cannot start (the game goes on with the keyboard alone).
bool Open();
void Close();  // closes every pad and the layer
// Handles pads plugged in or out, and puts a pressed button's keys into the latch; other events
// are left alone.
void Event(const SDL_Event& e, KeyLatch& latch);
// Marks the keys of what every open pad holds now.
void AddHeldKeys(uint8_t state[256]);

}  // namespace plat::sdlpads
