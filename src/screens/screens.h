// Scene functions of the front end.
#pragma once

void IntroScene();
void TitleScene();
void OptionsScene();
void HowToScene();
void CreditsScene();
void EndingScene();
