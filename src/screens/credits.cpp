// Credits: names sliding in from both sides and bouncing into place.
#include "game/scene_ids.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "video/display.h"
#include "video/font.h"
#include "video/palette.h"
#include "video/sprite.h"

namespace {

// One credits row. A null value makes it a centred heading. Otherwise it is a label/value pair
// that slides in, and each pair takes the next SlideRecord in table order.
struct CreditRow {
    const char* label;
    const char* value;  // null: a centred line
};

// Rows are read until the "*" row that IsEnd matches. The four rows that have a value match the
// four entries of Slides one to one.
const CreditRow CreditsTable[] = {
    {"THIS GAME WAS DEVELOPED", nullptr},
    {MakerLine, nullptr},
    {DatesLine, nullptr},
    {"CODE:", CoderName},
    {"SOUND:", "*UNKNOWN*"},
    {"MUSIC:", "*UNKNOWN*"},
    {"ART:", ArtCredit},
    {"*", nullptr},
};

int32_t CreditsFrames = 0;
uint32_t CreditsButtons = 0;  // bit 0 leaving, bits 1-2 escape, bits 3-4 select
// These are bit positions in CreditsButtons. Each button takes two bits starting at its constant,
// as ButtonHistory::Step and Pressed use them.
constexpr int kLeaving = 0, kEscape = 1, kSelect = 3;

bool IsEnd(const char* label) { return label[0] == '*' && label[1] == '\0'; }

}  // namespace

SlideRecord Slides[4];

void CreditsEnter() {
    CreditsFrames = 0;
    StartFadeIn();
    CreditsButtons = 0;
    ButtonHistory::MarkHeld(CreditsButtons, kEscape);
    ButtonHistory::MarkHeld(CreditsButtons, kSelect);
    // Each slide starts 240 plus Rand() % 200 pixels out, at rest, with three bounces left, so the
    // pairs arrive at different moments.
    for (SlideRecord& s : Slides) s = SlideRecord{static_cast<float>(240 + plat::Rand() % 200), 0.0f, 3};
}

void CreditsFrame() {
    ButtonHistory::Step(CreditsButtons, kEscape, {DIK_ESCAPE});
    ButtonHistory::Step(CreditsButtons, kSelect, SelectKeys);
    // Gravity of 0.5 per frame pulls each offset toward 0. From 240 the speeds are -0.5, -1.0,
    // -1.5, so the offset runs 239.5, 238.5, 237.0. On passing 0 the speed turns round at half its
    // size and one bounce is used up. After the third bounce the record is skipped and stays put.
    for (SlideRecord& s : Slides) {
        if (s.bounces == 0) continue;
        s.speed -= 0.5f;
        s.offset += s.speed;
        if (s.offset < 0.0f) {
            s.speed = s.speed * -0.5f;
            --s.bounces;
            s.offset = 0.0f;
        }
    }
    if (LeaveAfterFade(CreditsButtons, kLeaving,
                       ButtonHistory::Pressed(CreditsButtons, kEscape) || ButtonHistory::Pressed(CreditsButtons, kSelect)))
        NextScene = SCENE_TITLE;

    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    DrawText(&FontNormal, "CREDITS", SCREEN_CENTRE_X, 20, 1);
    int slide = 0;
    for (int i = 0; !IsEnd(CreditsTable[i].label); ++i) {
        const int32_t y = 40 + 20 * i;
        if (CreditsTable[i].value == nullptr) {
            DrawText(&FontNormal, CreditsTable[i].label, SCREEN_CENTRE_X, y, 1);
            continue;
        }
        // The slide index moves on only for rows with a value, so centred rows use up no record.
        const float offset = Slides[slide++].offset;
        // The label is drawn left of x 120 by the offset and the value right of it, so both close
        // on that column as the offset falls to 0.
        DrawText(&FontNormal, CreditsTable[i].label, static_cast<int32_t>(120.0f - offset), y, 2);
        DrawText(&FontHighlight, CreditsTable[i].value, static_cast<int32_t>(120.0f + offset), y, 0);
    }
    ++CreditsFrames;
}
