// Run files of our own: an island's start and the keys of every frame of its play, as text.
//
//   zemsloot run 1
//   island 3
//   level 5e0f3c1a9b7d2e44       digest of lvl3.dat: a changed island refuses the run
//   lives 3
//   random 2531011               the generator's state as the island was built
//   swap 0
//   feel 1                       only in a run played with modern play's feel
//   ticks 4372                   first playing tick to the last coin
//   keys
//   12 R                         frames held, then the keys ("-" none)
//   end
//   check 0a1b2c3d4e5f6071       digest of everything above: an edited file is refused
#include "keep/run_record.h"

#include <cstdio>
#include <sstream>

#include "game/island.h"
#include "keep/keyed_text.h"
#include "platform/datasource.h"
#include "platform/platform.h"

namespace {

constexpr const char* kHeader = "zemsloot run ";
constexpr int32_t kVersion = 1;

uint64_t Fnv1a(const char* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= static_cast<uint8_t>(data[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string Hex(uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

bool ParseNumber(const std::string& s, int64_t most, int64_t& v) {
    if (s.empty() || s.size() > 10) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v <= most;
}

bool IsHex16(const std::string& s) {
    if (s.size() != 16) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string LevelDigest(const char* path) {
    std::string bytes, problem;
    if (plat::ReadWholeFile(path, static_cast<size_t>(kLargestDataFile), &bytes, &problem) != plat::KEPT_READ) return "";
    return Hex(Fnv1a(bytes.data(), bytes.size()));
}

std::string FormatIslandRun(const IslandRun& run) {
    std::ostringstream out;
    out << kHeader << kVersion << "\n";
    out << "island " << run.island << "\n";
    out << "level " << run.level << "\n";
    out << "lives " << run.lives << "\n";
    out << "random " << run.random << "\n";
    out << "swap " << run.swap << "\n";
    if (run.feel != 0) out << "feel " << run.feel << "\n";
    out << "ticks " << run.ticks << "\n";
    out << "# frames held, then the keys: L left, R right, U up, D down, J jump, F fire, P pause,\n"
           "# Q escape, Y yes, N no, - none\n";
    out << "keys\n";
    for (size_t i = 0; i < run.keys.size();) {
        size_t j = i;
        while (j < run.keys.size() && run.keys[j] == run.keys[i]) ++j;
        out << (j - i) << " " << RunKeyText(run.keys[i]) << "\n";
        i = j;
    }
    out << "end\n";
    const std::string body = out.str();
    return body + "check " + Hex(Fnv1a(body.data(), body.size())) + "\n";
}

bool ParseIslandRun(const std::string& saved, IslandRun& run, std::string& problem) {
    run = IslandRun();
    // A run saved with CR LF line ends (an editor or a mail program of another system) is the
    // same run: its check was made over LF ends.
    const std::string text = UnixLineEnds(saved);
    const size_t headerLength = std::string(kHeader).size();
    if (text.compare(0, headerLength, kHeader) != 0) {
        problem = "not a run file of this game";
        return false;
    }
    const size_t firstEnd = text.find('\n');
    const std::string version = text.substr(headerLength, firstEnd == std::string::npos ? std::string::npos
                                                                                          : firstEnd - headerLength);
    if (version != std::to_string(kVersion)) {
        problem = "a run file of version " + ShownText(version.substr(0, 12)) + ", this game reads version " +
                  std::to_string(kVersion);
        return false;
    }
    // The check line ends the file; everything before it must have its digest.
    const size_t check = text.rfind("\ncheck ");
    if (check == std::string::npos) {
        problem = "damaged: no check line at the end";
        return false;
    }
    std::string tail = text.substr(check + 7);
    if (!tail.empty() && tail.back() == '\n') tail.pop_back();
    if (!IsHex16(tail) || tail != Hex(Fnv1a(text.data(), check + 1))) {
        problem = "damaged: its check does not match its contents";
        return false;
    }

    std::istringstream in(text.substr(0, check + 1));
    std::string line;
    std::getline(in, line);  // the header, read above
    int number = 1;
    bool inKeys = false, ended = false;
    uint32_t seen = 0;  // fields read, one bit each
    const auto fail = [&](const std::string& why) {
        problem = "damaged: line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string a, b, extra;
        words >> a >> b;
        if (words >> extra) return fail("more words than expected");
        if (ended) return fail("text after \"end\"");
        if (inKeys) {
            if (a == "end" && b.empty()) {
                ended = true;
                continue;
            }
            int64_t count = 0;
            uint16_t keys = 0;
            if (!ParseNumber(a, static_cast<int64_t>(kMostRunFrames), count) || count < 1 || !ParseRunKeys(b, keys))
                return fail("\"FRAMES KEYS\" expected");
            if (run.keys.size() + static_cast<size_t>(count) > kMostRunFrames) return fail("too many frames");
            run.keys.insert(run.keys.end(), static_cast<size_t>(count), keys);
            continue;
        }
        if (a == "keys" && b.empty()) {
            if ((seen & 0x3F) != 0x3F) return fail("the island's start is incomplete");
            inKeys = true;
            continue;
        }
        // The first six are every run's; "feel" only a run with modern play's feel.
        static const char* const kFields[7] = {"island", "level", "lives", "random", "swap", "ticks", "feel"};
        int field = -1;
        for (int i = 0; i < 7; ++i)
            if (a == kFields[i]) field = i;
        if (field < 0 || b.empty()) return fail("unknown line");
        if (seen & (1u << field)) return fail(a + " given twice");
        seen |= 1u << field;
        int64_t v = 0;
        bool ok = true;
        switch (field) {
            case 0: ok = ParseNumber(b, ISLAND_COUNT, v) && v >= 1; run.island = static_cast<int32_t>(v); break;
            case 1: ok = IsHex16(b); run.level = b; break;
            case 2: ok = ParseNumber(b, 999999, v); run.lives = static_cast<int32_t>(v); break;
            case 3: ok = ParseNumber(b, 0xFFFFFFFFll, v); run.random = static_cast<uint32_t>(v); break;
            case 4: ok = ParseNumber(b, 1, v); run.swap = static_cast<int32_t>(v); break;
            case 5: ok = ParseNumber(b, static_cast<int64_t>(kMostRunFrames), v); run.ticks = static_cast<int32_t>(v); break;
            default: ok = ParseNumber(b, 1, v) && v == 1; run.feel = static_cast<int32_t>(v); break;
        }
        if (!ok) return fail(a + " out of range");
    }
    if (!ended) return fail("no \"end\" after the keys");
    return true;
}
