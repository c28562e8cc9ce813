// The first start's question of how to play, asked once and kept with the settings.
#include "game/modern.h"
#include "game/scene_ids.h"
#include "keep/keep.h"
#include "keep/kept_texts.h"

bool PlayStyleToAsk = false;
bool AskPlayStyle = false;

int32_t SceneAfterIntro() { return KeepingOn && AskPlayStyle && PlayStyleToAsk ? SCENE_PLAY_STYLE : SCENE_TITLE; }

void ChoosePlayStyle(bool modern) {
    PlayStyleToAsk = false;
    if (modern) Choices.modernParts = MODERN_ALL_PARTS;
    SetModernPlay(modern);
    // Written even when the classic answer leaves every setting at its default: the file's being
    // there is what says the question was answered.
    KeepSettingsEvenUnchanged();
}
