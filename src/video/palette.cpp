// Palette, fades and brightness.
#include "video/palette.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

// Holds the loaded colours in WorkingPalette and derives the shown colours by scaling each channel
// by Brightness and the fader's level, then writes all 256 entries to the platform palette.
// StepFades moves each channel's level by its step toward its target and clamps it there,
// re-applying the palette when anything moved. StartFadeIn and StartFadeOut set up the levels,
// targets and steps. Changes to WorkingPalette reach the display only at the next ApplyPalette.
PaletteEntry WorkingPalette[256];
static PaletteEntry AppliedPalette[256];  // what the display shows: working colours scaled
float Brightness[3] = {1.0f, 1.0f, 1.0f};
// Levels and targets start at 1 with no steps, and fades are disabled, so StepFades does nothing
// until FadesEnabled is set.
PaletteFaderRecord PaletteFader = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, false, false};
uint8_t GamePalette[256 * 4];
uint8_t AdPalette[256 * 4];

static void WriteHardwarePalette(const PaletteEntry* entries) {
    plat::PaletteColour colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = plat::PaletteColour{entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
    }
    plat::SetPalette(0, 256, colours);
}

void InitPalette() {
    for (int i = 0; i < 256; ++i) {
        // Four ramps of 64 shades from 0 to 252 in steps of 4: red, green, blue, then grey. Index
        // 130, for example, is ramp 2, shade 2, giving blue 8.
        const uint8_t v = static_cast<uint8_t>(4 * (i % 64));
        const int ramp = i / 64;
        WorkingPalette[i] = PaletteEntry{ramp == 0 || ramp == 3 ? v : uint8_t(0),
                                         ramp == 1 || ramp == 3 ? v : uint8_t(0),
                                         ramp == 2 || ramp == 3 ? v : uint8_t(0), PC_NOCOLLAPSE};
    }
    WriteHardwarePalette(WorkingPalette);
    for (int c = 0; c < 3; ++c) {
        PaletteFader.FadeLevel[c] = 1.0f;
        PaletteFader.FadeTarget[c] = 1.0f;
        PaletteFader.FadeStep[c] = 0.0f;
        Brightness[c] = 1.0f;
    }
}

static uint8_t Scale(uint8_t value, float brightness, float level) {
    // Computed in double precision and truncated. For example, 200 at brightness 1.2 and level 0.5
    // gives 120, and any result of 255 or more shows 255.
    const double v = static_cast<double>(value) * static_cast<double>(brightness) * static_cast<double>(level);
    if (!(v > 0.0)) return 0;  // negative factors (and NaN) show black
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(v);
}

void ApplyPalette() {
    for (int i = 0; i < 256; ++i) {
        AppliedPalette[i].red = Scale(WorkingPalette[i].red, Brightness[0], PaletteFader.FadeLevel[0]);
        AppliedPalette[i].green = Scale(WorkingPalette[i].green, Brightness[1], PaletteFader.FadeLevel[1]);
        AppliedPalette[i].blue = Scale(WorkingPalette[i].blue, Brightness[2], PaletteFader.FadeLevel[2]);
        AppliedPalette[i].flags = PC_NOCOLLAPSE;
    }
    WriteHardwarePalette(AppliedPalette);
}

bool StepFades() {
    if (!PaletteFader.FadesEnabled) return false;
    bool moved = false;
    for (int c = 0; c < 3; ++c) {
        float& step = PaletteFader.FadeStep[c];
        if (step == 0.0f) continue;  // -0.0 compares equal and counts as still
        float& level = PaletteFader.FadeLevel[c];
        level = level + step;
        // Overshooting the target in the step's direction clamps to it and stops that channel. A
        // level landing exactly on the target keeps its step and is clamped on the next call.
        if ((step > 0.0f && level > PaletteFader.FadeTarget[c]) ||
            (step < 0.0f && level < PaletteFader.FadeTarget[c])) {
            level = PaletteFader.FadeTarget[c];
            step = 0.0f;
        }
        moved = true;
    }
    if (moved) ApplyPalette();
    // StartFadeOut sets this; it clears on the first call where no channel moves.
    PaletteFader.FadeRunning = moved;
    return moved;
}

void SetWorkingPalette(const uint8_t* entries) {
    for (int i = 0; i < 256; ++i) {
        // The fourth byte of each entry is ignored; the flags are always PC_NOCOLLAPSE.
        WorkingPalette[i] = PaletteEntry{entries[i * 4], entries[i * 4 + 1], entries[i * 4 + 2], PC_NOCOLLAPSE};
    }
}

void GetWorkingPalette(uint8_t* buffer) {
    for (int i = 0; i < 256; ++i) {
        buffer[i * 4] = WorkingPalette[i].red;
        buffer[i * 4 + 1] = WorkingPalette[i].green;
        buffer[i * 4 + 2] = WorkingPalette[i].blue;
        buffer[i * 4 + 3] = PC_NOCOLLAPSE;
    }
}

uint8_t FindNearestColour(int red, int green, int blue) {
    // Distance is the sum of absolute channel differences, at most 765. The strict comparison
    // keeps the lowest index on ties.
    int best = 32767;
    uint8_t result = 0;
    for (int i = 0; i < 256; ++i) {
        const int d = std::abs(WorkingPalette[i].red - red) + std::abs(WorkingPalette[i].green - green) +
                      std::abs(WorkingPalette[i].blue - blue);
        if (d < best) {
            best = d;
            result = static_cast<uint8_t>(i);
        }
    }
    return result;
}

void StartFadeIn() {
    for (int c = 0; c < 3; ++c) {
        PaletteFader.FadeLevel[c] = 0.0f;
        PaletteFader.FadeTarget[c] = 1.0f;
        PaletteFader.FadeStep[c] = 0.01f;
    }
}

void StartFadeOut() {
    for (int c = 0; c < 3; ++c) {
        PaletteFader.FadeTarget[c] = 0.0f;
        PaletteFader.FadeStep[c] = -0.01f;
    }
    PaletteFader.FadeRunning = true;
}
