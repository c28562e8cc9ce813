// Palette, fades and brightness.
#pragma once

#include <cstdint>

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

constexpr uint8_t PC_NOCOLLAPSE = 4;

struct PaletteFaderRecord {
    float FadeLevel[3];   // red, green, blue
    float FadeTarget[3];
    float FadeStep[3];
    bool FadesEnabled;
    bool FadeRunning;
};

extern PaletteEntry WorkingPalette[256];  // the colours as loaded, before brightness and fades
extern float Brightness[3];                // red, green, blue factors of the options' brightness
extern PaletteFaderRecord PaletteFader;    // the one fader every scene steps through EndFrame
extern uint8_t GamePalette[256 * 4];       // the game's colours (gfx/game.mpl), set again as the intro leaves
extern uint8_t AdPalette[256 * 4];         // the intro's colours (gfx/ad.mpl)

void InitPalette();
void ApplyPalette();
bool StepFades();
void SetWorkingPalette(const uint8_t* entries);  // 256 x (red, green, blue, ignored)
void GetWorkingPalette(uint8_t* buffer);          // 256 x 4 bytes, fourth byte 4
uint8_t FindNearestColour(int red, int green, int blue);

// The fades every scene uses: in from black, and out to black (the scene waits for FadeRunning).
void StartFadeIn();
void StartFadeOut();
