// The settings and progress files: what they hold, reading them at start-up and writing them back.
#include <cstdio>
#include <iterator>

#include "audio/modplayer.h"
#include "game/modern.h"
#include "game/options.h"
#include "game/scene_ids.h"
#include "keep/keep.h"
#include "keep/keyed_text.h"
#include "keep/kept_texts.h"

bool KeepingOn = false;
int32_t IslandsReached = 1;
int32_t StartIslandChoice = 1;
int32_t BestTicks[5] = {0, 0, 0, 0, 0};

static const char* const SettingsFileName = "settings";  // in the configuration place
static const char* const ProgressFileName = "progress";  // in the data place

namespace {

constexpr int32_t kSettingsVersion = 1;
constexpr int32_t kProgressVersion = 1;
constexpr int32_t kLongestBest = 99 * 180;  // no island is won after its timer has run out

// The settings' names, in the order of the option rows.
const char* const OptionNames[OPTION_COUNT] = {"sfx_volume", "music_volume", "brightness", "swap_jump_fire",
                                                "frame_rate"};

// The modern play parts' names.
struct ModernSetting {
    const char* name;
    uint32_t part;
};
constexpr ModernSetting kModernSettings[] = {
    {"modern_keys", MODERN_KEYS},
    {"modern_feel", MODERN_FEEL},
    {"modern_camera", MODERN_CAMERA},
    {"modern_messages", MODERN_MESSAGES},
    {"modern_walls", MODERN_WALLS},
};
constexpr int kModernSlots = 1 + static_cast<int>(std::size(kModernSettings));  // the master, then the parts
constexpr int kSmoothSlot = 6 + kModernSlots;  // after the option rows, the start island and modern play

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

}  // namespace

std::string SettingsText() {
    std::string out = "# Zem's Loot settings\nversion = " + std::to_string(kSettingsVersion) + "\n";
    for (int row = 0; row < OPTION_COUNT; ++row) {
        out += std::string(OptionNames[row]) + " = " + std::to_string(OptionTable[row].value) + "\n";
    }
    out += "start_island = " + std::to_string(StartIslandChoice) + "\n";
    // Settings kept during a replay (a page hidden, a window closed) are the player's, not the run's.
    bool modernPlay = false;
    uint32_t modernParts = 0;
    PlayersModernChoices(modernPlay, modernParts);
    out += "modern_play = " + std::to_string(modernPlay ? 1 : 0) + "\n";
    for (const ModernSetting& m : kModernSettings)
        out += std::string(m.name) + " = " + std::to_string((modernParts & m.part) != 0 ? 1 : 0) + "\n";
    out += "smooth_sound = " + std::to_string(SmoothSound ? 1 : 0) + "\n";
    return out;
}

bool ReadSettingsText(const std::string& text, std::string& problem) {
    KeyedEntries entries;
    if (!ParseKeyedText(text, kSettingsVersion, entries, problem)) return false;
    int32_t values[kSmoothSlot + 1];
    for (int row = 0; row < OPTION_COUNT; ++row) values[row] = OptionTable[row].value;
    values[5] = StartIslandChoice;
    values[6] = ModernPlay ? 1 : 0;
    for (int i = 0; i < kModernSlots - 1; ++i) values[7 + i] = (ModernParts & kModernSettings[i].part) != 0 ? 1 : 0;
    values[kSmoothSlot] = SmoothSound ? 1 : 0;
    for (const auto& [name, value] : entries) {
        int slot = -1;
        for (int row = 0; row < OPTION_COUNT; ++row)
            if (name == OptionNames[row]) slot = row;
        if (name == "start_island") slot = 5;
        if (name == "modern_play") slot = 6;
        if (name == "smooth_sound") slot = kSmoothSlot;
        for (int i = 0; i < kModernSlots - 1; ++i)
            if (name == kModernSettings[i].name) slot = 7 + i;
        if (slot < 0) continue;  // a later version's setting
        if (!ParseWhole(value, values[slot])) {
            problem = name + " is not a whole number";
            return false;
        }
    }
    for (int row = 0; row < OPTION_COUNT; ++row) {
        const OptionRow& r = OptionTable[row];
        OptionTable[row].value = ClampToSteps(values[row], r.minimum, r.maximum, r.step);
    }
    StartIslandChoice = ClampToSteps(values[5], 1, IslandsReached, 1);
    ModernParts = 0;
    for (int i = 0; i < kModernSlots - 1; ++i)
        if (values[7 + i] != 0) ModernParts |= kModernSettings[i].part;
    ModernPlay = values[6] != 0;  // as written: the master on with no part stays that way
    SmoothSound = values[kSmoothSlot] != 0;
    return true;
}

std::string ProgressText() {
    std::string out = "# Zem's Loot progress: the highest island reached, each island's best time in ticks\n"
                      "version = " + std::to_string(kProgressVersion) + "\nreached = " +
                      std::to_string(IslandsReached) + "\n";
    for (int i = 0; i < 5; ++i) out += "best_" + std::to_string(i + 1) + " = " + std::to_string(BestTicks[i]) + "\n";
    return out;
}

bool ReadProgressText(const std::string& text, std::string& problem) {
    KeyedEntries entries;
    if (!ParseKeyedText(text, kProgressVersion, entries, problem)) return false;
    int32_t reached = IslandsReached;
    int32_t best[5];
    for (int i = 0; i < 5; ++i) best[i] = BestTicks[i];
    for (const auto& [name, value] : entries) {
        int32_t* slot = nullptr;
        if (name == "reached") slot = &reached;
        for (int i = 0; i < 5; ++i)
            if (name == "best_" + std::to_string(i + 1)) slot = &best[i];
        if (slot == nullptr) continue;
        if (!ParseWhole(value, *slot)) {
            problem = name + " is not a whole number";
            return false;
        }
    }
    IslandsReached = ClampToSteps(reached, 1, 5, 1);
    StartIslandChoice = ClampToSteps(StartIslandChoice, 1, IslandsReached, 1);
    for (int i = 0; i < 5; ++i) BestTicks[i] = ClampToSteps(best[i], 0, kLongestBest, 1);
    return true;
}

void ReportKeptProblem(plat::KeptPlace place, const char* name, const std::string& problem,
                       const char* consequence) {
    std::fprintf(stderr, "zemsloot: %s: %s; %s\n", plat::KeptFileWhere(place, name).c_str(), problem.c_str(),
                 consequence);
}

void LoadKept() {
    if (!KeepingOn) return;
    std::string text, problem;
    // Progress first: the start island chosen in the settings cannot pass the island reached.
    switch (plat::ReadKeptFile(plat::KEPT_DATA, ProgressFileName, &text, &problem)) {
        case plat::KEPT_READ:
            if (ReadProgressText(text, problem)) break;
            ReportKeptProblem(plat::KEPT_DATA, ProgressFileName, problem, "starting without progress");
            break;
        case plat::KEPT_MISSING:
            break;  // a first start: nothing to tell
        default:
            ReportKeptProblem(plat::KEPT_DATA, ProgressFileName, problem, "starting without progress");
            break;
    }
    ProgressKept = ProgressText();
    switch (plat::ReadKeptFile(plat::KEPT_CONFIG, SettingsFileName, &text, &problem)) {
        case plat::KEPT_READ:
            if (ReadSettingsText(text, problem)) break;
            ReportKeptProblem(plat::KEPT_CONFIG, SettingsFileName, problem, "the defaults are used");
            break;
        case plat::KEPT_MISSING:
            break;
        default:
            ReportKeptProblem(plat::KEPT_CONFIG, SettingsFileName, problem, "the defaults are used");
            break;
    }
    SettingsKept = SettingsText();
    // The frame rate otherwise takes effect when the options screen is left.
    FrameRateSetting = OptionTable[OPTION_FRAME_RATE].value;
}

void KeepSettings() { WriteKept(plat::KEPT_CONFIG, SettingsFileName, SettingsText(), SettingsKept); }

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
