// SDL backend: the two pages, our own 70 Hz vertical blank, the hardware palette and presenting.
//
// The front page goes through the palette into 32-bit pixels, then to the window sharp: as a
// whole-number nearest-neighbour enlargement followed by a smooth (linear) fit into the 4:3
// rectangle of the window. With a graphics card the renderer does both steps (a streaming
// texture of the page, a render-target texture for the enlargement); without one the sharp
// scaler does them on the processor straight into the window's surface, which costs far less
// than a software renderer filtering every pixel.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/display_pages.h"
#include "platform/page_convert.h"
#include "platform/platform.h"
#include "platform/blank_schedule.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/page_layout.h"
#include "platform/sharp_scaler.h"
#include "platform/surface_impl.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

DisplayPages gPages;
PaletteColour gPalette[256] = {};
uint32_t gFrontWords[256] = {};       // the palette as it was when the front page was presented
std::vector<uint32_t> gFrontColours;  // the front page in those colours, made when needed
bool gColoursCurrent = false;         // gFrontColours holds the front page
bool gHaveFrame = false;              // a page has been presented

// With a renderer.
SDL_Texture* gPageTexture = nullptr;   // the front page in 32-bit colour
SDL_Texture* gSharpTexture = nullptr;  // the page enlarged by whole numbers
int gSharpW = 0;
int gSharpH = 0;
bool gTextureCurrent = false;  // gPageTexture holds gFrontColours

// Without one.
view::SharpScaler gScaler;
SDL_Surface* gCanvas = nullptr;  // for window surfaces that are not 32-bit RGB
// The black bars around the picture are filled only when the picture's place or the surface
// changes, or the window was uncovered: filling them every frame was a fifth of the work at
// large sizes. This is what they were last filled for. (The scaler likewise redraws only the
// rows of the picture that changed, until told to forget.)
struct BarsKey {
    const void* pixels;
    int w, h, pitch;
    int x, y, pw, ph;
    bool operator==(const BarsKey& o) const {
        return pixels == o.pixels && w == o.w && h == o.h && pitch == o.pitch && x == o.x &&
               y == o.y && pw == o.pw && ph == o.ph;
    }
};
BarsKey gBarsFilled{};
bool gBarsValid = false;

blank::BlankSchedule gBlanks;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               Clock::now().time_since_epoch()).count();
}

bool EnsurePageTexture(SDL_Renderer* r) {
    if (gPageTexture == nullptr) {
        gPageTexture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, gPages.front->width,
                                         gPages.front->height);
        if (gPageTexture == nullptr) return false;
        SDL_SetTextureScaleMode(gPageTexture, SDL_ScaleModeNearest);
        gTextureCurrent = false;
    }
    if (!gTextureCurrent) {
        if (!gColoursCurrent) {
            const Surface* front = gPages.front;
            ConvertPageWords(front->pixels.data(), front->width, front->height, front->width, gFrontWords,
                             gFrontColours.data(), front->width);
            gColoursCurrent = true;
        }
        if (SDL_UpdateTexture(gPageTexture, nullptr, gFrontColours.data(),
                              gPages.front->width * int(sizeof(uint32_t))) != 0) {
            return false;
        }
        gTextureCurrent = true;
    }
    return true;
}

// The render-target texture for factors sx, sy (null when the renderer cannot draw into
// textures; the page is then fitted directly).
SDL_Texture* SharpTexture(SDL_Renderer* r, int sx, int sy) {
    if (!SDL_RenderTargetSupported(r)) return nullptr;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        if (info.max_texture_width > 0) {
            sx = std::max(1, std::min(sx, info.max_texture_width / gPages.front->width));
        }
        if (info.max_texture_height > 0) {
            sy = std::max(1, std::min(sy, info.max_texture_height / gPages.front->height));
        }
    }
    const int w = gPages.front->width * sx;
    const int h = gPages.front->height * sy;
    if (gSharpTexture != nullptr && w == gSharpW && h == gSharpH) return gSharpTexture;
    if (gSharpTexture != nullptr) SDL_DestroyTexture(gSharpTexture);
    gSharpTexture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    gSharpW = w;
    gSharpH = h;
    if (gSharpTexture != nullptr) SDL_SetTextureScaleMode(gSharpTexture, SDL_ScaleModeLinear);
    return gSharpTexture;
}

// The part of an output of outW x outH that the window really shows: all of it, unless the
// server's window is smaller than SDL believes (a size request nobody carried out).
void VisibleArea(int outW, int outH, int* w, int* h) {
    *w = outW;
    *h = outH;
    int realW = 0;
    int realH = 0;
    if (sdlbackend::RealWindowSize(&realW, &realH)) {
        *w = std::min(outW, realW);
        *h = std::min(outH, realH);
    }
}

void RenderWithRenderer(SDL_Renderer* r) {
    int outW = 0;
    int outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (!gHaveFrame || gPages.front == nullptr || !EnsurePageTexture(r)) {
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        return;
    }
    int areaW = 0;
    int areaH = 0;
    VisibleArea(outW, outH, &areaW, &areaH);
    const view::PageView v = view::FitPage(areaW, areaH, gPages.front->width, gPages.front->height);
    SDL_Texture* sharp = SharpTexture(r, v.scaleX, v.scaleY);
    SDL_Texture* shown = gPageTexture;
    if (sharp != nullptr && SDL_SetRenderTarget(r, sharp) == 0) {
        SDL_RenderCopy(r, gPageTexture, nullptr, nullptr);
        SDL_SetRenderTarget(r, nullptr);
        shown = sharp;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // OpenGL counts the window's rows from the bottom: a window shorter than SDL believes
    // shows the lowest rows of SDL's output.
    const SDL_Rect dst{v.x, v.y + (outH - areaH), v.w, v.h};
    SDL_RenderCopy(r, shown, nullptr, &dst);
    SDL_RenderPresent(r);
}

void FillRows(uint32_t* px, int pitch, int x, int y, int w, int h) {
    if (w <= 0) return;
    for (int row = y; row < y + h; ++row) {
        std::fill_n(px + size_t(row) * size_t(pitch) + size_t(x), w, 0xFF000000u);
    }
}

void RenderToWindowSurface(SDL_Window* window) {
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (ws == nullptr || ws->w <= 0 || ws->h <= 0) return;
    const Uint32 format = ws->format->format;
    SDL_Surface* target = ws;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
        if (gCanvas == nullptr || gCanvas->w != ws->w || gCanvas->h != ws->h) {
            SDL_FreeSurface(gCanvas);
            gCanvas =
                SDL_CreateRGBSurfaceWithFormat(0, ws->w, ws->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (gCanvas == nullptr) return;
        }
        target = gCanvas;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    uint32_t* px = static_cast<uint32_t*>(target->pixels);
    const int pitch = target->pitch / 4;
    if (!gHaveFrame || gPages.front == nullptr) {
        FillRows(px, pitch, 0, 0, target->w, target->h);
        gBarsValid = false;
        gScaler.Forget();
    } else {
        // The surface's rows start at the window's top: a window smaller than SDL believes
        // shows its top-left part.
        int areaW = 0;
        int areaH = 0;
        VisibleArea(target->w, target->h, &areaW, &areaH);
        const view::PageView v =
            view::FitPage(areaW, areaH, gPages.front->width, gPages.front->height);
        const BarsKey key{target->pixels, target->w, target->h, pitch, v.x, v.y, v.w, v.h};
        if (!gBarsValid || !(key == gBarsFilled)) {
            FillRows(px, pitch, 0, 0, target->w, v.y);
            FillRows(px, pitch, 0, v.y + v.h, target->w, target->h - v.y - v.h);
            FillRows(px, pitch, 0, v.y, v.x, v.h);
            FillRows(px, pitch, v.x + v.w, v.y, target->w - v.x - v.w, v.h);
            gBarsFilled = key;
            gBarsValid = true;
        }
        // Straight from the 8-bit page: no 32-bit copy of it is written and read again.
        const Surface* front = gPages.front;
        gScaler.ScaleIndexed(front->pixels.data(), gFrontWords, front->width, front->height,
                             v.scaleX, v.scaleY, px + size_t(v.y) * size_t(pitch) + size_t(v.x),
                             pitch, v.w, v.h);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (target != ws) SDL_BlitSurface(gCanvas, nullptr, ws, nullptr);
    SDL_UpdateWindowSurface(window);
}

// Shows the front page in the window.
void Render() {
    if (SDL_Renderer* r = sdlbackend::Renderer()) {
        RenderWithRenderer(r);
    } else if (SDL_Window* w = sdlbackend::Window()) {
        RenderToWindowSurface(w);
    }
}

void DestroyTextures() {
    if (gSharpTexture != nullptr) SDL_DestroyTexture(gSharpTexture);
    if (gPageTexture != nullptr) SDL_DestroyTexture(gPageTexture);
    gSharpTexture = nullptr;
    gPageTexture = nullptr;
    gSharpW = gSharpH = 0;
    gTextureCurrent = false;
}

}  // namespace

namespace sdlbackend {

void RepaintWindow() {
    // Uncovered or resized: nothing drawn before may be left.
    gBarsValid = false;
    gScaler.Forget();
    Render();
}

void DropRenderTextures() {
    // The renderer has already lost them; forget the handles and make them again when needed.
    gSharpTexture = nullptr;
    gPageTexture = nullptr;
    gSharpW = gSharpH = 0;
    gTextureCurrent = false;
}

void CloseDisplayTextures() {
    DestroyTextures();
    SDL_FreeSurface(gCanvas);
    gCanvas = nullptr;
    gBarsValid = false;
    gScaler.Forget();
}

}  // namespace sdlbackend

bool OpenDisplay(int32_t width, int32_t height, Surface** front, Surface** back) {
    CloseDisplay();
    if (!gPages.Open(width, height, front, back)) return false;
    gFrontColours.assign(size_t(width) * size_t(height), 0xFF000000u);
    gColoursCurrent = false;
    gBarsValid = false;
    gScaler.Forget();
    gHaveFrame = false;
    gBlanks.Start(NowNs());
    return true;
}

void CloseDisplay() {
    if (sdlbackend::Window() != nullptr) sdlbackend::CloseDisplayTextures();
    gHaveFrame = false;
    gPages.Close();
}

void WaitVBlank() {
    const int64_t now = NowNs();
    const int64_t due = gBlanks.TakeNext(now);
    // Sleep, never spin: a running game should cost only a few percent of a core.
    if (due > now) {
        std::this_thread::sleep_until(Clock::time_point(
            std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(due))));
    }
}

void Flip() {
    WaitVBlank();
    if (gPages.front == nullptr || gPages.back == nullptr) return;
    gPages.Turn();
    // Only the palette is taken now; the page is turned into colours by whichever way shows it.
    PaletteWords(gPalette, gFrontWords);
    gColoursCurrent = false;
    gHaveFrame = true;
    gTextureCurrent = false;
    Render();
}

void SetPalette(int first, int count, const PaletteColour* entries) {
    StorePaletteEntries(gPalette, first, count, entries);
}

}  // namespace plat
