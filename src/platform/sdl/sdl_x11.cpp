// What SDL does not tell about an X11 display: whether a graphics card draws for its server, and
// the window's real size whatever the window manager did with a request. Asked through the X
// library that SDL itself has loaded, so nothing more is loaded for it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>
#include <initializer_list>

#include "platform/sdl/sdl_x11.h"

namespace plat::sdlx11 {
namespace {

// The X library SDL uses, if it is loaded; never loaded here.
void* XSymbol(const char* name) {
    static void* const library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return library != nullptr ? dlsym(library, name) : nullptr;
}

bool X11Window(SDL_Window* window, Display** display, ::Window* xwindow) {
    if (window == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return *display != nullptr;
}

// A display name without a host part is on this machine (":0", "unix:0").
bool LocalDisplay(const char* name) {
    if (name == nullptr) return false;
    return name[0] == ':' || std::strncmp(name, "unix:", 5) == 0;
}

}  // namespace

bool ServerHasGraphicsCard(SDL_Window* window, bool* card) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Window(window, &display, &xwindow)) return false;
    using QueryExtensionFn = Bool (*)(Display*, const char*, int*, int*, int*);
    using DisplayStringFn = char* (*)(Display*);
    const auto queryExtension = reinterpret_cast<QueryExtensionFn>(XSymbol("XQueryExtension"));
    const auto displayString = reinterpret_cast<DisplayStringFn>(XSymbol("XDisplayString"));
    if (queryExtension == nullptr || displayString == nullptr) return false;
    *card = false;
    // Over the network a client cannot render directly, whatever the server has.
    if (!LocalDisplay(displayString(display))) return true;
    // A server driven by a card offers direct rendering to its clients: DRI3 or DRI2 with the
    // open drivers, its own extension with NVIDIA's. Virtual and software servers offer none.
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (queryExtension(display, name, &opcode, &event, &error) != 0) *card = true;
    }
    return true;
}

bool WindowSize(SDL_Window* window, int* width, int* height) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Window(window, &display, &xwindow)) return false;
    using GetGeometryFn = Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned int*,
                                     unsigned int*, unsigned int*, unsigned int*);
    const auto getGeometry = reinterpret_cast<GetGeometryFn>(XSymbol("XGetGeometry"));
    if (getGeometry == nullptr) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (getGeometry(display, xwindow, &root, &x, &y, &w, &h, &border, &depth) == 0) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool SizeFromEvent(SDL_Window* window, const SDL_SysWMmsg* message, int* width, int* height) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = message->msg.x11.event;
    if (e.type != ConfigureNotify) return false;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Window(window, &display, &xwindow) || e.xconfigure.window != xwindow) return false;
    *width = e.xconfigure.width;
    *height = e.xconfigure.height;
    return true;
}

}  // namespace plat::sdlx11
