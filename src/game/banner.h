// The flying banner: a text whose letters fly in, rest in a centred line and fly out again.
#pragma once

#include <cstdint>

constexpr int32_t MAX_BANNER_LETTERS = 128;

struct BannerLetter {
    char ch;
    float startX, startY;    // off-screen point the letter comes from and returns to
    float x, y;              // current screen position of its top-left corner
    float targetX, targetY;  // its place in the line
    uint8_t phase;           // 0 flying in, 1 resting, 2 flying out
    int32_t timer;           // 0 free; 1000 at launch, counted down while resting
};

extern BannerLetter Banner[MAX_BANNER_LETTERS];  // the banner table

void ClearBanner();
void ShowBanner(const char* text);
void UpdateBanner();
void DrawBanner();
