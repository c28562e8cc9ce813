// Run files: reading and writing the run-length coded keys and the recorded hero positions.
#include "runfile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "keep/keyed_text.h"
#include "platform/platform.h"

namespace route {

namespace {

// ParseRun rejects a key section whose counts add up beyond this.
constexpr int32_t kMaxTicks = 1 << 20;  // far beyond any island's timer
// Passed to ReadWholeFile as the largest file it will read.
constexpr size_t kLargestRunFile = 32u << 20;  // room for kMaxTicks ticks of changing keys

// Digits only, with no sign or spaces, and at most nine of them, so the value is below 10^9 and
// fits a long. For example, "012" reads as 12, while "" and "-1" fail.
bool ParseInt(const std::string& s, long& v) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

// The whole word must be consumed: "1.5" passes and "1.5x" fails. The 32-character cap bounds what
// strtof is given.
bool ParseFloat(const std::string& s, float& v) {
    if (s.empty() || s.size() > 32) return false;
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

std::string FloatText(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));  // enough digits to read back exactly
    return b;
}

}  // namespace

// The letters come from the game's run-key text, limited to the first kKeyCount keys.
std::string KeyText(uint8_t keys) { return RunKeyText(keys, kKeyCount); }

// Read into 16 bits and narrowed to the six key bits. `keys` is written even when parsing fails.
bool ParseKeys(const std::string& text, uint8_t& keys) {
    uint16_t read = 0;
    const bool ok = ParseRunKeys(text, read, kKeyCount);
    keys = static_cast<uint8_t>(read);
    return ok;
}

// Notes are written before the island line because ParseRun keeps comments as notes only until it
// has the island.
std::string FormatRun(const Run& run) {
    std::ostringstream out;
    for (const std::string& n : run.notes) out << "# " << n << "\n";
    out << "island " << run.island << "\n";
    out << "# ticks held, then the keys: L left, R right, U up, D down, J jump, F fire, - none\n";
    out << "keys\n";
    // Run-length coding: keys R, R, R, RJ become "3 R" and "1 RJ".
    for (size_t i = 0; i < run.keys.size();) {
        size_t j = i;
        while (j < run.keys.size() && run.keys[j] == run.keys[i]) ++j;
        out << (j - i) << " " << KeyText(run.keys[i]) << "\n";
        i = j;
    }
    out << "end\n";
    out << "# the hero's feet after a tick: at TICK X Y (tick 0 is the first playing tick)\n";
    for (const Checkpoint& c : run.checkpoints)
        out << "at " << c.tick << " " << FloatText(c.x) << " " << FloatText(c.y) << "\n";
    return out.str();
}

bool ParseRun(const std::string& text, Run& run, std::string& error) {
    // Cleared first, so a failed parse leaves only what was read before the bad line.
    run = Run();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // The parts come in order: header up to "keys", counted keys up to "end", then checkpoints.
    enum { Head, Keys, Tail } part = Head;
    bool haveIsland = false;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Accepts files with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '#') {
            // Drops the "# " prefix by its length, so a bare "#" gives an empty note. Comments
            // after the island line are read and discarded.
            if (!haveIsland) run.notes.push_back(line.size() > 2 ? line.substr(2) : "");
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (part == Head) {
            if (w.size() == 2 && w[0] == "island") {
                long n = 0;
                // Islands 1 to 5 are accepted here.
                if (!ParseInt(w[1], n) || n < 1 || n > 5) return fail("island number from 1 to 5 expected");
                run.island = static_cast<int>(n);
                haveIsland = true;
            } else if (w.size() == 1 && w[0] == "keys") {
                if (!haveIsland) return fail("\"island N\" must come before the keys");
                part = Keys;
            } else {
                return fail("\"island N\" or \"keys\" expected");
            }
        } else if (part == Keys) {
            if (w.size() == 1 && w[0] == "end") {
                part = Tail;
                continue;
            }
            long count = 0;
            uint8_t keys = 0;
            if (w.size() != 2 || !ParseInt(w[0], count) || count < 1) return fail("\"COUNT KEYS\" expected");
            if (!ParseKeys(w[1], keys)) return fail("unknown keys \"" + ShownText(w[1].substr(0, 16)) + "\"");
            // Checked before the insert, so a file may hold exactly kMaxTicks ticks and no more.
            if (static_cast<long>(run.keys.size()) + count > kMaxTicks) return fail("too many ticks");
            run.keys.insert(run.keys.end(), static_cast<size_t>(count), keys);
        } else {
            long tick = 0;
            Checkpoint c{};
            if (w.size() != 4 || w[0] != "at" || !ParseInt(w[1], tick) || !ParseFloat(w[2], c.x) ||
                !ParseFloat(w[3], c.y))
                return fail("\"at TICK X Y\" expected");
            // Checkpoint ticks must fall inside the keys and rise strictly.
            if (tick >= static_cast<long>(run.keys.size())) return fail("position after the last tick");
            if (!run.checkpoints.empty() && tick <= run.checkpoints.back().tick)
                return fail("positions out of order");
            c.tick = static_cast<int32_t>(tick);
            run.checkpoints.push_back(c);
        }
    }
    if (part != Tail) {
        number = 0;
        return fail(part == Head ? "no keys" : "no \"end\" after the keys");
    }
    return true;
}

bool LoadRun(const std::string& path, Run& run, std::string& error) {
    std::string text, problem;
    // Any result but KEPT_READ is a failure, with the platform's reason appended when it gives
    // one.
    if (plat::ReadWholeFile(path.c_str(), kLargestRunFile, &text, &problem) != plat::KEPT_READ) {
        error = path + " cannot be opened" + (problem.empty() ? "" : " (" + problem + ")");
        return false;
    }
    if (!ParseRun(text, run, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool SaveRun(const std::string& path, const Run& run) {
    std::ofstream f(path, std::ios::binary);
    f << FormatRun(run);
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(f);
}

}  // namespace route
