// The settings and progress files: what they hold, reading them at start-up and writing them back.
#include <cstdio>
#include <utility>
#include <vector>

#include "audio/modplayer.h"
#include "game/island.h"
#include "game/modern.h"
#include "game/options.h"
#include "keep/keep.h"
#include "keep/keyed_text.h"
#include "keep/kept_texts.h"
#include "game/scene_ids.h"

bool KeepingOn = false;
int32_t IslandsReached = 1;
int32_t StartIslandChoice = 1;
int32_t BestTicks[ISLAND_COUNT] = {};

static const char* const SettingsFileName = "settings";  // in the configuration place
static const char* const ProgressFileName = "progress";  // in the data place

namespace {

constexpr int32_t kSettingsVersion = 1;
constexpr int32_t kProgressVersion = 1;

// One value a kept file holds: its name there, the value in effect, putting a value in effect,
// and the range a value read from the file is brought into. `index` is passed to all three (an
// option's row, an island, a part), so that rows of one kind share their functions.
struct KeptValue {
    std::string name;
    int32_t index;
    int32_t (*read)(int32_t index);
    void (*write)(int32_t index, int32_t value);
    int32_t (*range)(int32_t index, int32_t value);
};
using KeptValues = std::vector<KeptValue>;

int32_t Switch(int32_t, int32_t value) { return value != 0 ? 1 : 0; }

// The settings, in the order their file lists them. A new setting joins by one row.
const KeptValues& Settings() {
    static const KeptValues rows = [] {
        static const char* const kOptionNames[OPTION_COUNT] = {"sfx_volume", "music_volume", "brightness",
                                                               "swap_jump_fire", "frame_rate"};
        KeptValues r;
        for (int32_t row = 0; row < OPTION_COUNT; ++row) {
            r.push_back({kOptionNames[row], row, [](int32_t i) { return OptionTable[i].value; },
                         [](int32_t i, int32_t v) { OptionTable[i].value = v; },
                         [](int32_t i, int32_t v) {
                             const OptionRow& o = OptionTable[i];
                             return ClampToSteps(v, o.minimum, o.maximum, o.step);
                         }});
        }
        r.push_back({"start_island", 0, [](int32_t) { return StartIslandChoice; },
                     [](int32_t, int32_t v) { StartIslandChoice = v; },
                     [](int32_t, int32_t v) { return ClampToSteps(v, 1, IslandsReached, 1); }});
        // Kept during a replay (a page hidden, a window closed): the player's choices, not the run's.
        r.push_back({"modern_play", 0, [](int32_t) { return PlayersChoices().modernPlay ? 1 : 0; },
                     // as written: the master on with no part chosen stays that way
                     [](int32_t, int32_t v) { Choices.modernPlay = v != 0; }, Switch});
        static const std::pair<const char*, uint32_t> kParts[] = {
            {"modern_keys", MODERN_KEYS},         {"modern_feel", MODERN_FEEL},
            {"modern_camera", MODERN_CAMERA},     {"modern_messages", MODERN_MESSAGES},
            {"modern_walls", MODERN_WALLS},
        };
        for (const auto& [name, part] : kParts) {
            r.push_back({name, static_cast<int32_t>(part),
                         [](int32_t p) { return (PlayersChoices().modernParts & static_cast<uint32_t>(p)) != 0 ? 1 : 0; },
                         [](int32_t p, int32_t v) {
                             if (v != 0) Choices.modernParts |= static_cast<uint32_t>(p);
                             else Choices.modernParts &= ~static_cast<uint32_t>(p);
                         },
                         Switch});
        }
        r.push_back({"smooth_sound", 0, [](int32_t) { return SmoothSound ? 1 : 0; },
                     [](int32_t, int32_t v) { SmoothSound = v != 0; }, Switch});
        return r;
    }();
    return rows;
}

// The progress: the island reached, then each island's best time.
const KeptValues& Progress() {
    static const KeptValues rows = [] {
        KeptValues r;
        r.push_back({"reached", 0, [](int32_t) { return IslandsReached; },
                     [](int32_t, int32_t v) { IslandsReached = v; },
                     [](int32_t, int32_t v) { return ClampToSteps(v, 1, ISLAND_COUNT, 1); }});
        for (int32_t i = 0; i < ISLAND_COUNT; ++i) {
            r.push_back({"best_" + std::to_string(i + 1), i, [](int32_t i) { return BestTicks[i]; },
                         [](int32_t i, int32_t v) { BestTicks[i] = v; },
                         // no island is won after its timer has run out
                         [](int32_t, int32_t v) { return ClampToSteps(v, 0, ISLAND_TIME, 1); }});
        }
        return r;
    }();
    return rows;
}

std::string KeptValuesText(const char* heading, int32_t version, const KeptValues& rows) {
    std::string out = std::string(heading) + "\nversion = " + std::to_string(version) + "\n";
    for (const KeptValue& row : rows) out += row.name + " = " + std::to_string(row.read(row.index)) + "\n";
    return out;
}

// Every row takes its value from the text when the text has it, else keeps the value in effect
// (its default at start-up). A damaged line costs only its own value: its reason goes to `damaged`.
bool ReadKeptValues(const std::string& text, int32_t version, const KeptValues& rows, std::vector<std::string>& damaged,
                    std::string& problem) {
    KeyedEntries entries;
    if (!ParseKeyedText(text, version, entries, damaged, problem)) return false;
    std::vector<int32_t> values;
    for (const KeptValue& row : rows) values.push_back(row.read(row.index));
    for (const KeyedEntry& e : entries) {
        size_t at = 0;
        while (at < rows.size() && rows[at].name != e.name) ++at;
        if (at == rows.size()) continue;  // a later version's value
        if (!ParseWhole(e.value, values[at])) {
            damaged.push_back("line " + std::to_string(e.line) + ": " + e.name + " is not a whole number");
            values[at] = rows[at].read(rows[at].index);  // a value given twice: the last good one stands
        }
    }
    for (size_t at = 0; at < rows.size(); ++at) rows[at].write(rows[at].index, rows[at].range(rows[at].index, values[at]));
    return true;
}

// The texts as last read or written: a screen left without a change writes nothing.
std::string SettingsKept;
std::string ProgressKept;

void WriteKept(plat::KeptPlace place, const char* name, const std::string& text, std::string& kept) {
    if (!KeepingOn || text == kept) return;
    std::string problem;
    if (plat::WriteKeptFile(place, name, text, &problem)) {
        kept = text;
    } else {
        ReportKeptProblem(place, name, problem, "not saved");
    }
}

// A copy of a kept file that could not be used whole, beside it: "settings.damaged" (then
// "-2" to "-9"), made once for each text and never written over, so that a later save, which
// writes the file anew, loses nothing the player had. Returns where, or an empty text.
std::string KeepDamagedCopy(plat::KeptPlace place, const std::string& name, const std::string& text) {
    for (int n = 1; n <= 9; ++n) {
        const std::string copy = name + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
        std::string kept, problem;
        switch (plat::ReadKeptFile(place, copy.c_str(), &kept, &problem)) {
            case plat::KEPT_READ:
                if (kept == text) return plat::KeptFileWhere(place, copy.c_str());
                continue;  // an earlier damage, kept
            case plat::KEPT_MISSING:
                if (!plat::WriteKeptFile(place, copy.c_str(), text, &problem)) return "";
                return plat::KeptFileWhere(place, copy.c_str());
            default:
                continue;
        }
    }
    return "";
}

using ReadText = bool (*)(const std::string&, std::vector<std::string>&, std::string&);

// Reads one kept file at start-up and tells the player of any damage, one line each: a file
// refused whole leaves the values as they are, a damaged line only its own value. Returns how the
// reading went (missing: a first start).
plat::KeptRead LoadKeptFile(plat::KeptPlace place, const char* name, ReadText read, const char* refusedWhole,
                  const char* lineLost) {
    std::string text, problem;
    std::vector<std::string> damaged;
    const plat::KeptRead found = plat::ReadKeptFile(place, name, &text, &problem);
    switch (found) {
        case plat::KEPT_READ:
            if (!read(text, damaged, problem)) {
                if (text.empty()) {
                    ReportKeptProblem(place, name, problem, refusedWhole);
                    return found;
                }
                damaged.clear();
                damaged.push_back(problem);
                lineLost = refusedWhole;
            }
            break;
        case plat::KEPT_MISSING:
            return found;  // a first start: nothing to tell
        default:
            ReportKeptProblem(place, name, problem, refusedWhole);
            return found;
    }
    if (damaged.empty()) return found;
    const std::string copy = KeepDamagedCopy(place, name, text);
    for (size_t i = 0; i < damaged.size(); ++i) {
        std::string consequence = lineLost;
        if (i + 1 == damaged.size()) {
            consequence += copy.empty() ? "; no copy of the file could be kept" : "; the file as it was is kept as " + copy;
        }
        ReportKeptProblem(place, name, damaged[i], consequence.c_str());
    }
    return found;
}

}  // namespace

std::string SettingsText() { return KeptValuesText("# Zem's Loot settings", kSettingsVersion, Settings()); }

bool ReadSettingsText(const std::string& text, std::vector<std::string>& damaged, std::string& problem) {
    return ReadKeptValues(text, kSettingsVersion, Settings(), damaged, problem);
}

std::string ProgressText() {
    return KeptValuesText("# Zem's Loot progress: the highest island reached, each island's best time in ticks",
                          kProgressVersion, Progress());
}

bool ReadProgressText(const std::string& text, std::vector<std::string>& damaged, std::string& problem) {
    if (!ReadKeptValues(text, kProgressVersion, Progress(), damaged, problem)) return false;
    StartIslandChoice = ClampToSteps(StartIslandChoice, 1, IslandsReached, 1);
    return true;
}

void ReportKeptProblem(plat::KeptPlace place, const char* name, const std::string& problem,
                       const char* consequence) {
    std::fprintf(stderr, "zemsloot: %s: %s; %s\n", plat::KeptFileWhere(place, name).c_str(), problem.c_str(),
                 consequence);
}

void LoadKept() {
    if (!KeepingOn) return;
    // Progress first: the start island chosen in the settings cannot pass the island reached.
    LoadKeptFile(plat::KEPT_DATA, ProgressFileName, ReadProgressText, "starting without progress",
                 "its default is used");
    ProgressKept = ProgressText();
    PlayStyleToAsk = LoadKeptFile(plat::KEPT_CONFIG, SettingsFileName, ReadSettingsText, "the defaults are used",
                                  "its default is used") == plat::KEPT_MISSING;
    SettingsKept = SettingsText();
    // The frame rate otherwise takes effect when the options screen is left.
    FrameRateSetting = OptionTable[OPTION_FRAME_RATE].value;
}

void KeepSettings() { WriteKept(plat::KEPT_CONFIG, SettingsFileName, SettingsText(), SettingsKept); }

void KeepSettingsEvenUnchanged() {
    SettingsKept.clear();
    KeepSettings();
}

void KeepProgress() { WriteKept(plat::KEPT_DATA, ProgressFileName, ProgressText(), ProgressKept); }

int32_t StartIslandIndex() { return ClampToSteps(StartIslandChoice, 1, IslandsReached, 1) - 1; }

std::string TimeText(int32_t ticks) {
    if (ticks < 0) ticks = 0;
    const int64_t hundredths = static_cast<int64_t>(ticks) * 100 / 70;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", static_cast<int>(hundredths / 6000),
                  static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100));
    return text;
}
