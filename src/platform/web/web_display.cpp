// Browser backend: the two pages, the hardware palette and the picture the page script draws.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/display_pages.h"
#include "platform/page_convert.h"
#include "platform/page_layout.h"
#include "platform/platform.h"
#include "platform/surface_impl.h"
#include "platform/web/web_host.h"
#include "platform/web/web_internal.h"

namespace plat {
namespace {

// Keeps the game's two display pages and a 256-entry hardware palette, and serves them to the page
// script as palette indices or as RGBA bytes made fresh on each call. Before OpenDisplay the front
// page is null, so the getters give null pointers and a 0 x 0 size. Flip waits for the game
// clock's next vertical blank, turns the pages and only then counts a presented frame, so the
// frame driver sees a new frame once the clock has moved on.
DisplayPages gPages;
PaletteColour gPalette[256] = {};
std::vector<uint32_t> gRgba;

}  // namespace

namespace web {

const uint8_t* FrontPixels() { return gPages.front != nullptr ? gPages.front->pixels.data() : nullptr; }
int32_t PageWidth() { return gPages.front != nullptr ? gPages.front->width : 0; }
int32_t PageHeight() { return gPages.front != nullptr ? gPages.front->height : 0; }
const uint8_t* HardwarePalette() { return reinterpret_cast<const uint8_t*>(gPalette); }

const uint8_t* FrontRgba() {
    const Surface* front = gPages.front;
    if (front == nullptr) return nullptr;
    const size_t n = size_t(front->width) * size_t(front->height);
    gRgba.resize(n);
    // Pitch equals width on both sides, as a surface's pixels have no padding.
    ConvertPage(front->pixels.data(), front->width, front->height, front->width, gPalette, gRgba.data(),
                front->width);
    // ARGB words to the canvas' byte order: red, green, blue, alpha.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(gRgba.data());
    // The bytes overwrite the words in place: word i is read into c before its own four bytes are
    // written, and no other word is touched, so the buffer needs no copy. The returned pointer
    // stays valid only until the next call resizes gRgba.
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = gRgba[i];
        bytes[i * 4] = static_cast<uint8_t>(c >> 16);
        bytes[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
        bytes[i * 4 + 2] = static_cast<uint8_t>(c);
        bytes[i * 4 + 3] = 0xFF;
    }
    return bytes;
}

void FitPicture(int outW, int outH, int32_t out[6]) {
    // The max(1, ...) fits a page that is not yet opened as 1 x 1 rather than 0 x 0.
    const view::PageView v = view::FitPage(outW, outH, std::max(1, PageWidth()), std::max(1, PageHeight()));
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.w;
    out[3] = v.h;
    out[4] = v.scaleX;
    out[5] = v.scaleY;
}

}  // namespace web

bool OpenDisplay(int32_t width, int32_t height, Surface** front, Surface** back) {
    return gPages.Open(width, height, front, back);
}

void CloseDisplay() { gPages.Close(); }

void Flip() {
    webbackend::GameClock().WaitVBlank();
    gPages.Turn();
    webbackend::GameClock().FramePresented();
}

void SetPalette(int first, int count, const PaletteColour* entries) {
    StorePaletteEntries(gPalette, first, count, entries);
}

}  // namespace plat
