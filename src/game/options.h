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

// FrameRateSetting: 0 paces by the page flip alone, 10 to 100 by the tick counter at that many
// frames a second, and the three "n-NATURAL" values wait n - 1 extra vertical blanks a frame.
constexpr int32_t FRAME_RATE_NATURAL = 0;
constexpr int32_t FRAME_RATE_HIGHEST_HZ = 100;
constexpr int32_t FRAME_RATE_2_NATURAL = 110;
constexpr int32_t FRAME_RATE_3_NATURAL = 120;
constexpr int32_t FRAME_RATE_4_NATURAL = 130;

extern const OptionRow OptionDefaults[OPTION_COUNT];  // the rows as a fresh start has them
extern OptionRow OptionTable[OPTION_COUNT];  // the options screen's rows, with the values in effect
// The frame rate in effect (the values above), which the scene machine paces by: the options
// screen's row is committed here when the screen is left.
extern int32_t FrameRateSetting;

// Puts one row's value into effect; -1 applies every row.
void ApplyOptions(int32_t row);
// Start-up, before the kept settings are read: Ctrl jumps, frames at the natural rate.
void SetOptionDefaults();
