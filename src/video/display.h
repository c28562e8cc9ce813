// Display, page flipping, drawing targets and clip lists.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "video/sprite_record.h"

using Surface = plat::Surface;
using Clipper = plat::Clipper;
using RECT = plat::Rect;

extern Surface* FrontPage;
extern Surface* BackPage;
extern Clipper* ScreenClipper;
extern int32_t DisplayWidth;
extern int32_t DisplayHeight;
extern int32_t DisplayBits;

// The sprite table that the sheets fill; its capacity is set by start-up before InitGraphics.
extern Sprite* SheetSprites;
extern uint16_t SheetSpriteCount;
extern uint32_t SheetSpriteCapacity;
constexpr uint32_t kSheetSpriteTableSize = 1024;  // the table StartGraphics makes

// The current drawing target and its save stack.
struct TargetStackRecord {
    Surface* current;
    Surface* saved[8];
    uint8_t depth;
};
extern TargetStackRecord TargetStack;
extern uint8_t* TargetPixels;
extern int32_t TargetPitch;

void InitGraphics();
// Start-up: the sprite table (1024 sprites), the 320 x 200 x 8 display and the palette.
void StartGraphics();
void SetVideoMode(int32_t width, int32_t height, int32_t bits);
void ShutdownGraphics();
void Present();
void WaitVBlank();
void SetTarget(Surface* surface);
void PushTarget();
void PopTarget();
void LockTarget();
void UnlockTarget();
int32_t TargetWidth();
int32_t TargetHeight();
Clipper* AttachClipper(Surface* surface, int count, const RECT* rects);
void SetClipRects(Clipper* clipper, int count, const RECT* rects);
// The bounding rectangle written with the last clip list (kept for inspection).
RECT ClipRegionBound();
