// The "name = value" text of the settings and progress files.
#include "keep/keyed_text.h"

#include <cstdio>

namespace {

// Strips spaces, tabs and CR from both ends, which is how a CR LF line end loses its CR; a blank
// line gives an empty text.
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Only lowercase letters, digits and '_' pass, so a name such as "Sfx_Volume" makes its line
// damaged.
bool NameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

// At most 9 digits keeps v below 1,000,000,000, inside int32_t; "", "-" and "+5" are refused, and
// `value` is left untouched on false.
bool ParseWhole(const std::string& text, int32_t& value) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (text.size() == i || text.size() - i > 9) return false;
    int32_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

// Example: value 37, minimum 0, maximum 100, step 10 gives 0 + 37 / 10 * 10 = 30; the bounds
// themselves are returned as they are, even off the grid.
int32_t ClampToSteps(int32_t value, int32_t minimum, int32_t maximum, int32_t step) {
    if (value <= minimum) return minimum;
    if (value >= maximum) return maximum;
    if (step <= 1) return value;
    return minimum + (value - minimum) / step * step;
}

std::string ShownText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a shown "\x41" can only have come from a real
        // backslash.
        if (b < 0x20 || b >= 0x7F || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnixLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

bool ParseKeyedText(const std::string& text, int32_t version, KeyedEntries& entries, std::vector<std::string>& damaged,
                    std::string& problem) {
    entries.clear();
    damaged.clear();
    // A NUL byte refuses the file whole, before any line is read.
    if (text.find('\0') != std::string::npos) {
        problem = "not a text file";
        return false;
    }
    bool haveVersion = false;
    size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        // Blank and '#' lines are counted too, so reported numbers match the line an editor shows.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? "" : Trim(line.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
        bool good = !name.empty() && !value.empty() && name.size() <= 64 && value.size() <= 64;
        for (char c : name) good = good && NameChar(c);
        if (!good) {
            damaged.push_back("line " + std::to_string(number) + " is not \"name = value\"");
            continue;
        }
        // The version line may stand anywhere; a wrong one refuses the whole file even after good
        // entries.
        if (name == "version") {
            int32_t v = 0;
            if (!ParseWhole(value, v) || v != version) {
                problem = "of version " + ShownText(value) + ", not " + std::to_string(version);
                return false;
            }
            haveVersion = true;
            continue;
        }
        entries.push_back({name, value, number});
    }
    // Damaged lines already gathered stay in `damaged`, but the caller still gets false.
    if (!haveVersion) {
        problem = text.empty() ? "empty" : "not a file of this game (no version line)";
        return false;
    }
    return true;
}
