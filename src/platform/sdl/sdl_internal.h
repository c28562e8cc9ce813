// State shared by the SDL backend's own files.
#pragma once

#include <SDL.h>

namespace plat::sdlbackend {

SDL_Window* Window();      // null until OpenWindow succeeded
SDL_Renderer* Renderer();  // likewise
void SetError(const char* what, const char* detail);

// Display hooks for the window's event handling.
void RepaintWindow();        // shows the last presented picture again (exposed, resized)
void DropRenderTextures();   // the renderer lost its textures: make them again when needed
void CloseDisplayTextures(); // before the renderer goes away

}  // namespace plat::sdlbackend
