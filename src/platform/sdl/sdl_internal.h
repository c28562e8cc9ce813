// State shared by the SDL backend's own files.
#pragma once

#include <SDL.h>

namespace plat::sdlbackend {

SDL_Window* Window();      // null until OpenWindow succeeded
SDL_Renderer* Renderer();  // likewise
// The window's size as the display server has it, when that is known; it can differ from SDL's
// figures after a request that no window manager carried out.
bool RealWindowSize(int* width, int* height);
void SetError(const char* what, const char* detail);

// Display hooks for the window's event handling.
void RepaintWindow();        // shows the last presented picture again (exposed, resized)
void DropRenderTextures();   // the renderer lost its textures: make them again when needed
void CloseDisplayTextures(); // before the renderer goes away
void NotePresent();          // a picture went to the window (present_log.cpp)

// Input hook for the window's event handling: key presses, pads plugged in or out and their
// buttons (sdl_keyboard.cpp).
void InputEvent(const SDL_Event& e);

}  // namespace plat::sdlbackend
