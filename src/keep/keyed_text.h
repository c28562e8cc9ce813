// The "name = value" text of the settings and progress files, and text from files made safe to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KeyedEntry {
    std::string name, value;
    int line;  // from 1
};
using KeyedEntries = std::vector<KeyedEntry>;

// Reads "name = value" lines; blank lines and lines starting with '#' are skipped, and a line may
// end in CR LF. The text must carry "version = <version>": false with the reason in `problem`
// when it does not (or carries another version) or is not text at all. Any other line of another
// form costs only itself: it is skipped and its reason added to `damaged` ("line 3 is not ...").
bool ParseKeyedText(const std::string& text, int32_t version, KeyedEntries& entries, std::vector<std::string>& damaged,
                    std::string& problem);
// A whole number: an optional '-' and 1 to 9 digits.
bool ParseWhole(const std::string& text, int32_t& value);
// value clamped to minimum..maximum and put on the step grid from the minimum (downwards).
int32_t ClampToSteps(int32_t value, int32_t minimum, int32_t maximum, int32_t step);
// Text read from a file as it may be shown on a terminal: every control byte, and every byte
// outside ASCII, written as \xNN, so that a file can never move the cursor or retitle the window.
std::string ShownText(const std::string& text);
// The text with each CR LF line end made LF, as files saved on other systems have them.
std::string UnixLineEnds(const std::string& text);
