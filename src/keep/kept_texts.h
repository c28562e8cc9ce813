// The texts of the settings and progress files, between the keep module's pieces and its tests.
#pragma once

#include <string>
#include <vector>

// The settings (the options, the start island, modern play's choices) as their file's text, and
// back: false with the reason when the text is foreign or no text at all (nothing is changed
// then); a damaged line costs only its own value, with its reason in `damaged`.
std::string SettingsText();
bool ReadSettingsText(const std::string& text, std::vector<std::string>& damaged, std::string& problem);
// The same for the progress (island reached, best times).
std::string ProgressText();
bool ReadProgressText(const std::string& text, std::vector<std::string>& damaged, std::string& problem);
// Writes the settings file even if nothing changed (an answer that keeps the defaults).
void KeepSettingsEvenUnchanged();
// Writes the progress file if it changed.
void KeepProgress();
