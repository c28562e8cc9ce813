// The texts of the settings and progress files, between the keep module's pieces and its tests.
#pragma once

#include <string>

// The settings (the five options and the start island) as their file's text, and back: false
// with the reason when the text is damaged or foreign (nothing is changed then).
std::string SettingsText();
bool ReadSettingsText(const std::string& text, std::string& problem);
// The same for the progress (island reached, best times).
std::string ProgressText();
bool ReadProgressText(const std::string& text, std::string& problem);
// Writes the progress file if it changed.
void KeepProgress();
