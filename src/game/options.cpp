// The option values in effect: the five rows of the options screen and how each takes effect.
#include "game/options.h"

#include "audio/sound.h"
#include "game/state.h"
#include "video/palette.h"

// Each row is label, starting value, minimum, maximum and step; the frame rate's steps of 10 from
// 0 to 130 reach 0, the rates 10 to 100, and the three n-NATURAL values.
constexpr OptionRow OptionDefaults[OPTION_COUNT] = {
    {"SFX VOL:", 100, 0, 100, 5},
    {"MUS VOL:", 100, 0, 100, 5},
    {"BRIGHTNESS:", 100, 0, 200, 5},
    {"INVERT CTRL/ALT:", 0, 0, 1, 1},
    {"FRAME RATE:", FRAME_RATE_NATURAL, 0, FRAME_RATE_4_NATURAL, 10},
};

// A copy of each default row, so changing a value here leaves OptionDefaults as a fresh start has
// them.
OptionRow OptionTable[OPTION_COUNT] = {OptionDefaults[0], OptionDefaults[1], OptionDefaults[2], OptionDefaults[3],
                                       OptionDefaults[4]};

int32_t FrameRateSetting = FRAME_RATE_NATURAL;

static void ApplyRow(int32_t row) {
    const int32_t value = OptionTable[row].value;
    switch (row) {
        case OPTION_SFX_VOLUME:
            // Percent to 0..255 in integer arithmetic: 50 gives 50 * 255 / 100 = 127.
            SetGroupVolume(0, value * 255 / 100);
            break;
        case OPTION_MUSIC_VOLUME:
            SetGroupVolume(1, value * 255 / 100);
            break;
        case OPTION_BRIGHTNESS:
            // Every brightness entry takes the same factor: 150 gives 1.5.
            for (float& b : Brightness) b = static_cast<float>(value * 0.01);
            ApplyPalette();
            break;
        case OPTION_INVERT_CTRL_ALT:
            InvertCtrlAlt = value;
            break;
        default:
            break;  // the frame rate is committed when the options screen is left
    }
}

void ApplyOptions(int32_t row) {
    // Any row other than -1 and 0 to OPTION_COUNT - 1 is ignored.
    if (row == -1) {
        for (int32_t r = 0; r < OPTION_COUNT; ++r) ApplyRow(r);
    } else if (row >= 0 && row < OPTION_COUNT) {
        ApplyRow(row);
    }
}

void SetOptionDefaults() {
    // Only these two values are reset here; OptionTable's rows keep their values.
    InvertCtrlAlt = 0;
    FrameRateSetting = FRAME_RATE_NATURAL;
}
