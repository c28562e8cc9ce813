// Intro: the swinging banners and bobbing pictures of the intro sheet, with the title tune.
#include <cmath>

#include "audio/modplayer.h"
#include "game/scene_ids.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/imagefiles.h"
#include "video/palette.h"
#include "video/sprite.h"

namespace {

int32_t IntroFrames = 0;
float IntroTime = 0.0f;
uint32_t IntroButtons = 0;  // bit 0 leaving, bits 1-2 escape, bits 3-4 select
constexpr int kLeaving = 0, kEscape = 1, kSelect = 3;

const Sprite* AdSprite(int k) { return &SheetSprites[AdFirstSprite + k]; }

// The bottom banner's call to the player: PRESS SPACE, or TAP JUMP while the touch controls are
// up (an intro sheet without that banner keeps the first).
constexpr int kPressBanner = 2, kTapBanner = 6;
int CallBanner() {
    return plat::TouchControlsShown() && AdFirstSprite + kTapBanner < SheetSpriteCount ? kTapBanner : kPressBanner;
}

}  // namespace

void IntroEnter() {
    IntroFrames = 0;
    IntroTime = 0.0f;
    IntroButtons = 0;
    ButtonHistory::MarkHeld(IntroButtons, kEscape);
    ButtonHistory::MarkHeld(IntroButtons, kSelect);
    LoadModule(TuneTable[TUNE_INTRO]);
    StartModule();
    SetWorkingPalette(AdPalette);
    StartFadeIn();
}

void IntroFrame() {
    ButtonHistory::Step(IntroButtons, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(IntroButtons, kSelect, SelectKeys);
    if (LeaveAfterFade(IntroButtons, kLeaving,
                       ButtonHistory::Pressed(IntroButtons, kEscape) || ButtonHistory::Pressed(IntroButtons, kSelect))) {
        SetWorkingPalette(GamePalette);
        NextScene = SceneAfterIntro();
    }

    const double a = static_cast<double>(IntroTime) * 0.02;
    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    DrawSprite(&CoinSpin[(IntroFrames & 30) / 2], 0, -17);
    const RECT band{0, 80, SCREEN_WIDTH, 144};
    SetClipRects(ScreenClipper, 1, &band);
    int32_t x = static_cast<int32_t>(20.0 * std::sin(a + 5.0) - 10.0);
    const int32_t y = static_cast<int32_t>(50.0 * std::sin(a + 7.0) + 80.0);
    DrawSprite(AdSprite(4), x, y);
    DrawSprite(AdSprite(5), x + 170, y);
    const RECT whole{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    SetClipRects(ScreenClipper, 1, &whole);
    x = static_cast<int32_t>(160.0 * std::sin(a) - 160.0);
    DrawSprite(AdSprite(0), x, 0);
    DrawSprite(AdSprite(1), x + SCREEN_WIDTH, 0);
    x = static_cast<int32_t>(160.0 * std::sin(a + 10.0) - 160.0);
    DrawSprite(AdSprite(CallBanner()), x, 144);
    DrawSprite(AdSprite(3), x + SCREEN_WIDTH, 144);
    ++IntroFrames;
    IntroTime += 1.0f;
}
