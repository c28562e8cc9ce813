// Camera with look-ahead, the parallax backdrop and the drawing of the visible map.
#pragma once

#include <cstdint>

#include "game/state.h"
#include "video/sprite.h"

constexpr const char* BACKDROP_FILE = "gfx/p_8.bmp";
constexpr int32_t BACKDROP_WIDTH = 640;
constexpr int32_t BACKDROP_HEIGHT = 480;

extern int32_t CameraLead;  // horizontal look-ahead in pixels, -100 to 100
extern Sprite Backdrop;     // 640 x 480 backdrop picture, no transparent colour
extern int32_t BackdropX;   // parallax offsets of the backdrop, 0 to 269 and 0 to 180
extern int32_t BackdropY;

void ResetCamera();
void StartCamera();
void UpdateCamera();
void CreateBackdrop();
void DestroyBackdrop();
void LoadBackdrop(const char* path);
void ResetBackdropOffset();
void UpdateBackdropOffset();
void DrawBackdrop();
void DrawMap();

// Calls draw(col, row, x, y) for each of the 21 x 14 cells the camera sees, top row first and
// left to right, with the screen place of the cell's top-left corner; col and row may lie
// outside the map.
template <typename Draw>
void ForEachCellOnScreen(Draw draw) {
    const int32_t sx = -(CameraX & 15);
    const int32_t sy = -(CameraY & 15);
    const int32_t firstCol = CameraX >> 4;
    const int32_t firstRow = CameraY >> 4;
    for (int32_t i = 0; i < 14; ++i)
        for (int32_t j = 0; j < 21; ++j) draw(firstCol + j, firstRow + i, sx + 16 * j, sy + 16 * i);
}
