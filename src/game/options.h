// The option values in effect, shared by start-up and the options screen.
#pragma once

#include <cstdint>

struct OptionRow {
    const char* label;
    int32_t value;
    int32_t minimum;
    int32_t maximum;
    int32_t step;
};

// The rows of OptionTable, top to bottom.
enum : int32_t {
    OPTION_SFX_VOLUME = 0,
    OPTION_MUSIC_VOLUME = 1,
    OPTION_BRIGHTNESS = 2,
    OPTION_INVERT_CTRL_ALT = 3,
    OPTION_FRAME_RATE = 4,
    OPTION_COUNT = 5,
};

extern const OptionRow OptionDefaults[OPTION_COUNT];  // the rows as a fresh start has them
extern OptionRow OptionTable[OPTION_COUNT];  // the options screen's rows, with the values in effect

// Puts one row's value into effect; -1 applies every row.
void ApplyOptions(int32_t row);
// Start-up, before the kept settings are read: Ctrl jumps, frames at the natural rate.
void SetOptionDefaults();
