// The display's two pages, shared by the backends.
#include "platform/display_pages.h"

#include <utility>

#include "platform/surface_impl.h"

namespace plat {

// Close comes first so that earlier pages are released. If either new page fails, both are
// released and both outs receive null, so front alone tells success.
bool DisplayPages::Open(int32_t width, int32_t height, Surface** frontOut, Surface** backOut) {
    Close();
    front = CreateSurface(width, height);
    back = CreateSurface(width, height);
    if (front == nullptr || back == nullptr) Close();
    if (frontOut != nullptr) *frontOut = front;
    if (backOut != nullptr) *backOut = back;
    return front != nullptr;
}

void DisplayPages::Close() {
    ReleaseSurface(front);
    ReleaseSurface(back);
    front = nullptr;
    back = nullptr;
}

// Only the pixel buffers are exchanged, so callers' Surface pointers stay valid across a Turn.
void DisplayPages::Turn() {
    if (front != nullptr && back != nullptr) std::swap(front->pixels, back->pixels);
}

}  // namespace plat
