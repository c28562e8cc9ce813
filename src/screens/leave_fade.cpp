// Leaving a front-end screen: a fade to black, then the next scene on its first still frame.
#include "screens/screens.h"
#include "video/palette.h"

bool LeaveAfterFade(uint32_t& buttons, int leavingBit, bool start) {
    if (buttons & (1u << leavingBit)) return !PaletteFader.FadeRunning;
    if (start) {
        buttons |= 1u << leavingBit;
        StartFadeOut();
    }
    return false;
}
