// How-to-play page: the story, the coin and the controls, scrolled in a band.
#include "audio/sound.h"
#include "game/modern.h"
#include "game/scene_ids.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "video/palette.h"
#include "video/sprite.h"

// The coin frame (HowToFrames & 30) / 2 changes every 2 frames over a 32-frame cycle; frame 7
// gives 6 / 2 = 3. The arrows show while bit 16 is set: 16 frames on, 16 off.
static int32_t HowToFrames = 0;  // frames since entry (the coin's turn, the arrows' blink)
int32_t HowToScroll = 0;

namespace {

uint32_t HowToButtons = 0;  // bit 0 leaving, bits 1-2 escape, bits 3-4 select
constexpr int kLeaving = 0, kEscape = 1, kSelect = 3;

// Label and text share x 80, the label with alignment 2 and the text with 0, so the two meet at
// that column.
void ControlLine(int32_t y, const char* label, const char* text) {
    DrawTextBand(&FontNormal, label, 80, y, 2);
    DrawTextBand(&FontHighlight, text, 80, y, 0);
}

}  // namespace

void HowToEnter() {
    HowToFrames = 0;
    HowToScroll = 0;
    StartFadeIn();
    HowToButtons = 0;
    ButtonHistory::MarkHeld(HowToButtons, kEscape);
    ButtonHistory::MarkHeld(HowToButtons, kSelect);
}

void HowToFrame() {
    ButtonHistory::Step(HowToButtons, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(HowToButtons, kSelect, SelectKeys);
    bool moved = false;
    // KeyState is read directly, so a held arrow scrolls one pixel each frame, kept within 0 to
    // 200.
    if (KeyState[DIK_UP] != 0 && HowToScroll > 0) {
        --HowToScroll;
        moved = true;
    }
    if (KeyState[DIK_DOWN] != 0 && HowToScroll < 200) {
        ++HowToScroll;
        // With both arrows held and both able to move, this turns moved back to false: the scroll
        // nets zero and no sound plays.
        moved = !moved;
    }
    // While scrolling, the climb sound plays at most once every 8 frames.
    if (moved && HowToFrames % 8 == 0) PlaySound(&SfxClimb, 0);
    if (LeaveAfterFade(HowToButtons, kLeaving,
                       ButtonHistory::Pressed(HowToButtons, kEscape) || ButtonHistory::Pressed(HowToButtons, kSelect)))
        NextScene = SCENE_TITLE;

    // d shifts every line of the page. The last line, at d + 290, is at 90 when fully scrolled,
    // inside the band from y 40 to 180.
    const int32_t d = -HowToScroll;
    const Sprite* coin = &CoinSpin[(HowToFrames & 30) / 2];
    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    DrawText(&FontNormal, "HOW TO PLAY", SCREEN_CENTRE_X, 20, 1);
    const RECT band{0, 40, SCREEN_WIDTH, 180};
    SetClipRects(ScreenClipper, 1, &band);
    DrawTextBand(&FontHighlight, "ZEM HAS LOST ALL HIS GOLD", SCREEN_CENTRE_X, d + 50, 1);
    DrawTextBand(&FontHighlight, "HELP HIM BY FINDING ALL OF", SCREEN_CENTRE_X, d + 70, 1);
    DrawTextBand(&FontHighlight, "IT ON EACH ISLAND", SCREEN_CENTRE_X, d + 90, 1);
    DrawTextBand(&FontHighlight, "THEY LOOK LIKE THIS:", SCREEN_CENTRE_X, d + 110, 1);
    DrawSprite(coin, SCREEN_CENTRE_X, d + 130);
    DrawTextBand(&FontHighlight, "CONTROLS:", SCREEN_CENTRE_X, d + 170, 1);
    ControlLine(d + 190, "UP:", "CLIMB UP");
    ControlLine(d + 210, "DOWN:", "CLIMB DOWN");
    ControlLine(d + 230, "LEFT:", "RUN LEFT");
    ControlLine(d + 250, "RIGHT:", "RUN RIGHT");
    // The touch controls' JUMP and FIRE buttons stand for Ctrl and Alt; modern play's keys name
    // themselves (Space and Z always jump, X always fires).
    const bool touch = plat::TouchControlsShown();
    // Touch controls take the else branch even with modern keys. There the labels name the touch
    // buttons, but InvertCtrlAlt still swaps which action each one does.
    if (ModernOn(MODERN_KEYS) && !touch) {
        ControlLine(d + 270, "SPACE/Z:", "JUMP");
        ControlLine(d + 290, "X:", "FIRE WEAPON");
    } else {
        ControlLine(d + 270, touch ? "JUMP:" : "CTRL:", InvertCtrlAlt != 0 ? "FIRE WEAPON" : "JUMP");
        ControlLine(d + 290, touch ? "FIRE:" : "ALT:", InvertCtrlAlt != 0 ? "JUMP" : "FIRE WEAPON");
    }
    const RECT whole{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    SetClipRects(ScreenClipper, 1, &whole);
    // An arrow shows only while more of the page lies above or below it.
    if (HowToFrames & 16) {
        if (HowToScroll > 0) DrawText(&FontNormal, "/|\\", SCREEN_WIDTH, 0, 2);
        if (HowToScroll < 200) DrawText(&FontNormal, "\\|/", SCREEN_WIDTH, 184, 2);
    }
    // Drawn after the full-screen clip is restored, so this coin stays put when the page scrolls.
    DrawSprite(coin, 0, -17);
    ++HowToFrames;
}
