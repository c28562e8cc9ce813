// What SDL does not tell about an X11 display (see sdl_x11.cpp). Each call answers false when the
// window is not on X11 or the server cannot be asked.
#pragma once

#include <SDL.h>

struct SDL_SysWMmsg;

namespace plat::sdlx11 {

// Whether a graphics card draws for the window's X server (in *card), decided without loading
// OpenGL.
bool ServerHasGraphicsCard(SDL_Window* window, bool* card);
// The window's real size in pixels, as the server has it.
bool WindowSize(SDL_Window* window, int* width, int* height);
// The window's new size, when the message is the server's report of a change to it.
bool SizeFromEvent(SDL_Window* window, const SDL_SysWMmsg* message, int* width, int* height);

}  // namespace plat::sdlx11
