// SDL backend: the window, its messages, the cursor and the clock.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <string>

#include "platform/message_queue.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/page_layout.h"
#include "platform/sdl/sdl_x11.h"

namespace plat {
namespace sdlbackend {
namespace {

SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
std::string gLastError;
MessageQueue gQueue;
bool gDestroySent = false;  // closing sends one MSG_DESTROY however many close events arrive
// The window's size as the display server has it (0: not known, SDL's own figures hold).
int gRealW = 0;
int gRealH = 0;

void Queue(uint32_t id, uint32_t wParam) { gQueue.Post(id, wParam); }

// SDL takes a size request as done: asked for full screen with no window manager to carry it
// out, it reports the desktop's size while the window keeps its own. Ask the server instead.
void RefreshRealSize() {
    if (!sdlx11::WindowSize(gWindow, &gRealW, &gRealH)) gRealW = gRealH = 0;
}

void ToggleFullScreen() {
    if (gWindow == nullptr) return;
    const bool full = (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                      SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(gWindow, full ? 0u : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
    // Whatever the window manager does later arrives as a size change of the window.
    RefreshRealSize();
    RepaintWindow();
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (!gDestroySent) Queue(MSG_DESTROY, 0);
            gDestroySent = true;
            break;
        case SDL_WINDOWEVENT:
            if (gWindow == nullptr || e.window.windowID != SDL_GetWindowID(gWindow)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (!gDestroySent) Queue(MSG_DESTROY, 0);
                    gDestroySent = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Queue(MSG_ACTIVATEAPP, 1);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Queue(MSG_ACTIVATEAPP, 0);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    Queue(MSG_PAINT, 0);
                    RepaintWindow();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // While the game is inactive no frame follows, so show the picture now.
                    RefreshRealSize();
                    RepaintWindow();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 && e.key.repeat == 0) ToggleFullScreen();
            InputEvent(e);
            break;
        case SDL_SYSWMEVENT:
            // The server's own word on a size change, also when SDL believes it knew already.
            if (sdlx11::SizeFromEvent(gWindow, e.syswm.msg, &gRealW, &gRealH)) RepaintWindow();
            break;
        case SDL_RENDER_DEVICE_RESET:
            DropRenderTextures();
            RepaintWindow();
            break;
        case SDL_RENDER_TARGETS_RESET:
            RepaintWindow();
            break;
        default:
            InputEvent(e);
            break;
    }
}

void PumpEvents() {
    if (gWindow == nullptr) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) HandleEvent(e);
}

// Whether an OpenGL renderer on a hidden window of its own would draw through a graphics card.
// Loading OpenGL costs a third of a second on a display without a card and keeps its libraries
// and threads for the whole run, so this is asked only where the display server cannot tell.
bool ProbeRendererForCard() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return false;
    bool card = false;
    if (SDL_Renderer* r = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED)) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0) {
            card = true;
            if (SDL_strncmp(info.name, "opengl", 6) == 0) {  // opengl, opengles2
                // The renderer's context is current: ask it who draws.
                using GetStringFn = const unsigned char* (*)(unsigned int);
                const auto getString =
                    reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
                const unsigned int kGlRenderer = 0x1F01;
                const char* name =
                    getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer))
                                         : nullptr;
                if (name == nullptr || SDL_strstr(name, "llvmpipe") != nullptr ||
                    SDL_strstr(name, "softpipe") != nullptr ||
                    SDL_strstr(name, "Software Rasterizer") != nullptr ||
                    SDL_strstr(name, "SWR") != nullptr) {
                    card = false;
                }
            }
        }
        SDL_DestroyRenderer(r);
    }
    SDL_DestroyWindow(probe);
    return card;
}

// Whether to draw through SDL's renderer, that is a graphics card. A software OpenGL (as on a
// machine without a card driver, or a virtual or remote display) filters every window pixel on
// the processor and costs a large part of a core at 70 frames a second; the window surface path
// is far cheaper. An X server says whether a card drives it without OpenGL being loaded.
bool UseGraphicsCard(SDL_Window* window) {
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (wanted != nullptr && wanted[0] != '\0') return SDL_strcasecmp(wanted, "software") != 0;
    const char* software = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software != nullptr && software[0] != '\0' && SDL_strcmp(software, "0") != 0 &&
        SDL_strcasecmp(software, "false") != 0) {
        return false;
    }
    bool card = false;
    if (sdlx11::ServerHasGraphicsCard(window, &card)) return card;
    return ProbeRendererForCard();
}

// Starts SDL video on a real display. Left to itself SDL would fall back to an invisible
// off-screen display when there is none, so unless the player chose a driver (SDL_VIDEODRIVER)
// only the X11 and Wayland displays named in the environment are tried.
bool StartVideo() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && chosen[0] != '\0') {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        SetError("SDL video", SDL_GetError());
        return false;
    }
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || x11[0] == '\0') && (wayland == nullptr || wayland[0] == '\0')) {
        SetError("DISPLAY and WAYLAND_DISPLAY are not set", nullptr);
        return false;
    }
    std::string failures;
    const struct {
        const char* driver;
        const char* name;
    } candidates[] = {{"x11", x11}, {"wayland", wayland}};
    for (const auto& c : candidates) {
        if (c.name == nullptr || c.name[0] == '\0') continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (!failures.empty()) failures += "; ";
        failures += std::string("cannot open ") + (c.driver[0] == 'x' ? "X11" : "Wayland") +
                    " display " + c.name;
    }
    SetError(failures.c_str(), nullptr);
    return false;
}

}  // namespace

SDL_Window* Window() { return gWindow; }
SDL_Renderer* Renderer() { return gRenderer; }

bool RealWindowSize(int* width, int* height) {
    if (gRealW <= 0 || gRealH <= 0) return false;
    *width = gRealW;
    *height = gRealH;
    return true;
}

void SetError(const char* what, const char* detail) {
    gLastError = what;
    if (detail != nullptr && detail[0] != '\0') {
        gLastError += ": ";
        gLastError += detail;
    }
}

}  // namespace sdlbackend

using namespace sdlbackend;

bool OpenWindow(const char* title, const WindowOptions& options) {
    if (gWindow != nullptr) return true;
    // Frames follow our own 70 Hz clock, never the monitor's refresh.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Without a card, the window surface goes to the screen directly, not through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!StartVideo()) return false;

    // 960 x 720 unless the desktop is smaller; leave room for the window's frame and title.
    SDL_Rect usable{0, 0, 0, 0};
    int availW = 0;
    int availH = 0;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        availW = usable.w - 16;
        availH = usable.h - 48;
    }
    int w = 0;
    int h = 0;
    view::DefaultWindowSize(availW, availH, &w, &h);
    // The player's size as asked, even beyond the desktop; F11 from full screen comes back to it.
    if (options.width > 0 && options.height > 0) {
        w = std::max(options.width, kSmallestWindowWidth);
        h = std::max(options.height, kSmallestWindowHeight);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    gWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (gWindow == nullptr) {
        SetError("SDL window", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(gWindow, kSmallestWindowWidth, kSmallestWindowHeight);
    // The game reads raw key states; an input method composing text would swallow keys.
    SDL_StopTextInput();
    // The server's reports of size changes (see RefreshRealSize).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    RefreshRealSize();
    // With a card, SDL's renderer; without one (gRenderer null) the window surface.
    if (UseGraphicsCard(gWindow)) {
        gRenderer = SDL_CreateRenderer(gWindow, -1, 0);
        if (gRenderer == nullptr) {
            SetError("SDL renderer", SDL_GetError());
            SDL_DestroyWindow(gWindow);
            gWindow = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        // SDL falls back to its own software renderer: the window surface is cheaper.
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(gRenderer, &info) != 0 ||
            (info.flags & SDL_RENDERER_ACCELERATED) == 0) {
            SDL_DestroyRenderer(gRenderer);
            gRenderer = nullptr;
        }
    }
    RepaintWindow();  // black until the first frame
    gQueue.Clear();
    gDestroySent = false;
    return true;
}

void CloseWindow() {
    if (gWindow == nullptr) return;
    // Someone may already have shut SDL down as a whole; its window is gone then.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        CloseDisplayTextures();
        SDL_DestroyRenderer(gRenderer);
        SDL_DestroyWindow(gWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    gRenderer = nullptr;
    gWindow = nullptr;
    gRealW = gRealH = 0;
    gQueue.Clear();
    SDL_Quit();
}

const char* LastError() { return gLastError.c_str(); }

bool PeekMessage(Message* out) {
    // Pumping also keeps SDL's keyboard and pad states current for ReadKeyboard.
    PumpEvents();
    return gQueue.Take(out);
}

void PostMessage(uint32_t id, uint32_t wParam) { Queue(id, wParam); }

void WaitMessage() {
    PumpEvents();
    while (gQueue.Empty()) {
        if (gWindow == nullptr) return;  // nothing could ever arrive
        SDL_Event e;
        if (SDL_WaitEvent(&e) == 0) return;
        HandleEvent(e);
    }
}

void RestoreWindow() {
    // Only a minimised window: restoring a maximised one would shrink it at every activation.
    if (gWindow != nullptr && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_MINIMIZED) != 0) {
        SDL_RestoreWindow(gWindow);
    }
}

void MinimiseWindow() {
    if (gWindow != nullptr) SDL_MinimizeWindow(gWindow);
}

void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

uint32_t GetTickCount() { return SDL_GetTicks(); }

void SleepUntilTick(uint32_t tick) {
    // One sleep for the whole wait; the loop only covers a wake-up a little early.
    for (;;) {
        const int32_t left = static_cast<int32_t>(tick - SDL_GetTicks());
        if (left <= 0) return;
        SDL_Delay(static_cast<Uint32>(left));
    }
}

}  // namespace plat
