// Browser backend: the two pages, the hardware palette and the picture the page script draws.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/page_convert.h"
#include "platform/page_layout.h"
#include "platform/platform.h"
#include "platform/surface_impl.h"
#include "platform/web/web_host.h"
#include "platform/web/web_internal.h"

namespace plat {
namespace {

Surface* gFront = nullptr;
Surface* gBack = nullptr;
PaletteColour gPalette[256] = {};
std::vector<uint32_t> gRgba;

}  // namespace

namespace web {

const uint8_t* FrontPixels() { return gFront != nullptr ? gFront->pixels.data() : nullptr; }
const uint8_t* HardwarePalette() { return reinterpret_cast<const uint8_t*>(gPalette); }

const uint8_t* FrontRgba() {
    if (gFront == nullptr) return nullptr;
    const size_t n = size_t(gFront->width) * size_t(gFront->height);
    gRgba.resize(n);
    ConvertPage(gFront->pixels.data(), gFront->width, gFront->height, gFront->width, gPalette,
                gRgba.data(), gFront->width);
    // ARGB words to the canvas' byte order: red, green, blue, alpha.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(gRgba.data());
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
    const view::PageView v = view::FitPage(outW, outH, 320, 200);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.w;
    out[3] = v.h;
    out[4] = v.scaleX;
    out[5] = v.scaleY;
}

}  // namespace web

bool OpenDisplay(int32_t width, int32_t height, Surface** front, Surface** back) {
    CloseDisplay();
    gFront = CreateSurface(width, height);
    gBack = CreateSurface(width, height);
    if (gFront == nullptr || gBack == nullptr) CloseDisplay();
    if (front != nullptr) *front = gFront;
    if (back != nullptr) *back = gBack;
    return gFront != nullptr;
}

void CloseDisplay() {
    ReleaseSurface(gFront);
    ReleaseSurface(gBack);
    gFront = nullptr;
    gBack = nullptr;
}

void Flip() {
    webbackend::GameClock().WaitVBlank();
    if (gFront != nullptr && gBack != nullptr) std::swap(gFront->pixels, gBack->pixels);
    webbackend::GameClock().FramePresented();
}

void SetPalette(int first, int count, const PaletteColour* entries) {
    StorePaletteEntries(gPalette, first, count, entries);
}

}  // namespace plat
