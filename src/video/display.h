// Display, page flipping, drawing targets and clip lists.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "video/sprite_record.h"

using Surface = plat::Surface;
using Clipper = plat::Clipper;
using RECT = plat::Rect;

// The game's display mode: everything is drawn for this size.
constexpr int32_t SCREEN_WIDTH = 320;
constexpr int32_t SCREEN_HEIGHT = 200;
constexpr int32_t SCREEN_CENTRE_X = SCREEN_WIDTH / 2;  // the column centred texts centre on

extern Surface* FrontPage;      // the page on screen
extern Surface* BackPage;       // the page being drawn, shown by the next Present
extern Clipper* ScreenClipper;  // the back page's clip list: the whole screen unless a scene narrows it

// The sprite table that the sheets fill; its capacity is set by start-up before InitGraphics.
extern Sprite* SheetSprites;           // the table; the game names its images by index in it
extern uint16_t SheetSpriteCount;      // records in use, from the start of the table
extern uint32_t SheetSpriteCapacity;   // records the table holds
constexpr uint32_t kSheetSpriteTableSize = 1024;  // the table StartGraphics makes

// The current drawing target and its save stack.
struct TargetStackRecord {
    Surface* current;
    Surface* saved[8];
    uint8_t depth;
};
extern TargetStackRecord TargetStack;
extern uint8_t* TargetPixels;  // pixel (0, 0) of the locked target; null while it is not locked
extern int32_t TargetPitch;    // bytes from one row of the locked target to the next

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
