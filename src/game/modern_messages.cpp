// Modern play's messages: the time in seconds, the low-time warning, TIME UP and the island's tally.
#include <cstdio>

#include "audio/sound.h"
#include "game/island.h"
#include "game/modern.h"
#include "game/play.h"
#include "game/state.h"
#include "video/display.h"
#include "video/font.h"

namespace {

constexpr int32_t kTicksPerSecond = 70;
constexpr int32_t kWarningTicks = 20 * kTicksPerSecond;

int32_t SecondsLeft() { return (TimeLeft + kTicksPerSecond - 1) / kTicksPerSecond; }

}  // namespace

void ModernTimeTick() {
    if (!ModernOn(MODERN_MESSAGES)) return;
    // A tick of warning as each of the last 20 seconds begins.
    if (TimeLeft > 0 && TimeLeft <= kWarningTicks && TimeLeft % kTicksPerSecond == 0) PlaySound(&SfxClimb, 0);
}

bool DrawModernTime() {
    if (!ModernOn(MODERN_MESSAGES)) return false;
    const bool low = TimeLeft <= kWarningTicks;
    if (low && (FrameCounter & 16) != 0 && TimeLeft != 0) return true;  // flashing
    // Minutes and seconds: this font's S reads as a 5 after a number.
    char text[48];
    const int seconds = static_cast<int>(SecondsLeft());
    std::snprintf(text, sizeof text, "TIME LEFT:%d:%02d ", seconds / 60, seconds % 60);
    DrawText(low ? &FontHighlight : &FontNormal, text, SCREEN_WIDTH, HUD_TEXT_TOP, 2);
    return true;
}

void DrawModernMessages() {
    if (!ModernOn(MODERN_MESSAGES)) return;
    if (PlayStatus & STATUS_TIME_UP) {
        DrawText(&FontHighlight, "TIME UP", SCREEN_CENTRE_X, 92, 1);
        return;
    }
    if (CompleteTimer == 0 && !(PlayStatus & STATUS_COMPLETE)) return;
    // The tally under the ISLAND COMPLETE banner, until the island fades out.
    char text[48];
    std::snprintf(text, sizeof text, "COINS %d/%d", static_cast<int>(GoldCollected), static_cast<int>(GoldTotal));
    DrawText(&FontNormal, text, SCREEN_CENTRE_X, 116, 1);
    const int used = static_cast<int>((ISLAND_TIME - TimeLeft + kTicksPerSecond - 1) / kTicksPerSecond);
    const int left = static_cast<int>(SecondsLeft());
    std::snprintf(text, sizeof text, "TIME %d:%02d, %d:%02d LEFT", used / 60, used % 60, left / 60, left % 60);
    DrawText(&FontNormal, text, SCREEN_CENTRE_X, 130, 1);
    std::snprintf(text, sizeof text, "LIVES %d", static_cast<int>(LivesLeft));
    DrawText(&FontNormal, text, SCREEN_CENTRE_X, 144, 1);
}
