// Camera with look-ahead, the parallax backdrop and the drawing of the visible map.
#pragma once

#include <cstdint>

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
