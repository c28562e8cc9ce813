// The "name = value" text of the settings and progress files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using KeyedEntries = std::vector<std::pair<std::string, std::string>>;

// Reads "name = value" lines; blank lines and lines starting with '#' are skipped. The text must
// carry "version = <version>" and nothing else may be a line of another form. False with the
// reason in `problem` (the first bad line, a missing or other version).
bool ParseKeyedText(const std::string& text, int32_t version, KeyedEntries& entries, std::string& problem);
// A whole number: an optional '-' and 1 to 9 digits.
bool ParseWhole(const std::string& text, int32_t& value);
// value clamped to minimum..maximum and put on the step grid from the minimum (downwards).
int32_t ClampToSteps(int32_t value, int32_t minimum, int32_t maximum, int32_t step);
