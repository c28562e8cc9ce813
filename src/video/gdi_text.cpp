// Text through the platform's small fixed font, aligned by its average character width.
#include <cstring>

#include "video/display.h"
#include "video/sprite.h"

void DrawGdiText(int32_t x, int32_t y, const char* text, int32_t colour, int32_t align) {
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    int32_t left = x;
    if (align == 1) left = x - (n * plat::TextAverageCharWidth()) / 2;
    if (align == 2) left = x - n * plat::TextAverageCharWidth();
    plat::TextOut(TargetStack.current, left, y, text, n, static_cast<uint8_t>(colour));
}
