// The flying banner: a text whose letters fly in, rest in a centred line and fly out again.
#include "game/banner.h"

#include "platform/platform.h"
#include "video/display.h"
#include "video/font.h"

BannerLetter Banner[MAX_BANNER_LETTERS];

namespace {

constexpr int32_t kLaunchTimer = 1000;
constexpr float kLineY = 92.0f;

// Moves a letter 2 % of the way to (toX, toY); true once both distances are below one pixel.
bool Approach(BannerLetter& l, float toX, float toY) {
    // Each step closes 2 % of the remaining gap, so the letter slows as it nears the point; the
    // casts truncate toward zero, so the test passes once both gaps are under one pixel (e.g. 0.9
    // gives 0).
    l.x = toX * 0.02f + l.x * 0.98f;
    l.y = toY * 0.02f + l.y * 0.98f;
    const auto dx = static_cast<int32_t>(l.x - toX);
    const auto dy = static_cast<int32_t>(l.y - toY);
    return dx * dx + dy * dy < 1;
}

}  // namespace

void ClearBanner() {
    for (BannerLetter& l : Banner) l.timer = 0;
}

void ShowBanner(const char* text) {
    int32_t width = 0;
    for (int32_t k = 0; k < MAX_BANNER_LETTERS && text[k] != '\0'; ++k)
        width += GlyphWidth(&FontNormal, static_cast<uint8_t>(text[k]));
    // The line is centred on the screen: with a total width of 100, the first letter starts 50
    // pixels left of SCREEN_CENTRE_X.
    int32_t pen = SCREEN_CENTRE_X - width / 2;
    for (int32_t k = 0; k < MAX_BANNER_LETTERS && text[k] != '\0'; ++k) {
        BannerLetter& l = Banner[k];
        l.timer = kLaunchTimer;
        l.x = static_cast<float>(plat::Rand() % SCREEN_WIDTH);
        l.y = static_cast<float>(plat::Rand() % SCREEN_HEIGHT);
        // One random coordinate is replaced by a fixed edge value (-20, 340, -20 or 220), so the
        // letter starts on one of four sides at a random place along it.
        switch (plat::Rand() & 3) {
            case 0: l.x = -20.0f; break;
            case 1: l.x = 340.0f; break;
            case 2: l.y = -20.0f; break;
            default: l.y = 220.0f; break;
        }
        l.startX = l.x;
        l.startY = l.y;
        l.targetX = static_cast<float>(pen);
        l.targetY = kLineY;
        l.ch = text[k];
        l.phase = 0;
        pen += GlyphWidth(&FontNormal, static_cast<uint8_t>(l.ch));
    }
}

void UpdateBanner() {
    // Four steps run per call, so letters fly four times as fast, and resting takes about 250
    // calls.
    for (int pass = 0; pass < 4; ++pass) {
        for (BannerLetter& l : Banner) {
            if (l.timer == 0) continue;
            if (l.phase == 0) {
                if (Approach(l, l.targetX, l.targetY)) {
                    l.x = l.targetX;
                    l.y = l.targetY;
                    l.phase = 1;
                }
            } else if (l.phase == 1) {
                // Phase 2 starts at 1, not 0, so the timer stays non-zero and the letter is still
                // drawn while it flies out.
                if (--l.timer == 1) l.phase = 2;
            } else if (Approach(l, l.startX, l.startY)) {
                l.timer = 0;
            }
        }
    }
}

void DrawBanner() {
    for (const BannerLetter& l : Banner) {
        if (l.timer == 0) continue;
        const char one[2] = {l.ch, '\0'};
        DrawText(&FontNormal, one, static_cast<int32_t>(l.x), static_cast<int32_t>(l.y), 0);
    }
}
