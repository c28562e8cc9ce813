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

extern OptionRow OptionTable[5];

// Puts one row's value into effect; -1 applies every row.
void ApplyOptions(int32_t row);
// Start-up, before the kept settings are read: Ctrl jumps, frames at the natural rate.
void SetOptionDefaults();
