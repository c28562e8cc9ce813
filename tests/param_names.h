// Names for the cases of parameterised suites that read as the case and are the same on every
// build (the default would be the case's bytes, pointers among them).
#pragma once

#include <cctype>
#include <string>

namespace paramnames {

// Letters and digits kept, anything else an underscore: "area1-game.mod" gives "area1_game_mod".
inline std::string FromText(const std::string& text) {
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The file's name without its folders, as a name: "/a/b/area1-game.mod" gives "area1_game_mod".
inline std::string FromFile(const std::string& path) { return FromText(path.substr(path.find_last_of('/') + 1)); }

// `digits` upper-case hexadecimal digits.
inline std::string Hex(unsigned value, int digits = 2) {
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = "0123456789ABCDEF"[value & 15];
    return text;
}

}  // namespace paramnames
