// Fuzzes the readers of kept files: run files, settings and progress. The first byte picks the
// reader; whatever the text, a reader stays in its buffers, keeps every value in range, and what
// it accepts reads back the same once written again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "game/island.h"
#include "game/options.h"
#include "keep/keep.h"
#include "keep/kept_texts.h"
#include "keep/run_record.h"

namespace {

// Checked after every settings or progress read, accepted or not. Each option must lie within its
// range and a whole number of steps from its minimum (minimum 2 with step 3 allows 2, 5, 8).
// Islands reached must be from 1 to ISLAND_COUNT, the start choice no higher than islands reached,
// and each best time from 0 to ISLAND_TIME.
void CheckRanges() {
    for (const OptionRow& r : OptionTable) {
        FUZZ_CHECK(r.value >= r.minimum && r.value <= r.maximum);
        FUZZ_CHECK((r.value - r.minimum) % r.step == 0);
    }
    FUZZ_CHECK(IslandsReached >= 1 && IslandsReached <= ISLAND_COUNT);
    FUZZ_CHECK(StartIslandChoice >= 1 && StartIslandChoice <= IslandsReached);
    for (int32_t b : BestTicks) FUZZ_CHECK(b >= 0 && b <= ISLAND_TIME);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the reader, so an empty input has nothing to test.
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string problem;
    std::vector<std::string> damaged;
    // A first byte of 7 gives 7 % 3 = 1, the settings reader.
    switch (data[0] % 3) {
        case 0: {
            IslandRun run;
            // A rejected run must always say why.
            if (!ParseIslandRun(text, run, problem)) {
                FUZZ_CHECK(!problem.empty());
                break;
            }
            FUZZ_CHECK(run.island >= 1 && run.island <= ISLAND_COUNT && run.keys.size() <= kMostRunFrames);
            IslandRun again;
            // Formatting an accepted run must give text that parses back to the same fields.
            FUZZ_CHECK(ParseIslandRun(FormatIslandRun(run), again, problem));
            FUZZ_CHECK(again.keys == run.keys && again.ticks == run.ticks && again.random == run.random &&
                       again.level == run.level && again.lives == run.lives && again.swap == run.swap);
            break;
        }
        case 1: {
            // Kept so that a rejected file can be shown to have left the settings as they were.
            const std::string before = SettingsText();
            if (ReadSettingsText(text, damaged, problem)) {
                const std::string written = SettingsText();
                // Writing what was accepted and reading it back must give the same text with no
                // damaged lines.
                FUZZ_CHECK(ReadSettingsText(written, damaged, problem) && damaged.empty() && SettingsText() == written);
            } else {
                FUZZ_CHECK(SettingsText() == before);  // a bad file changes nothing
            }
            // Runs after a rejected read as well, so values left over from earlier inputs are
            // checked too.
            CheckRanges();
            break;
        }
        default: {
            const std::string before = ProgressText();
            if (ReadProgressText(text, damaged, problem)) {
                const std::string written = ProgressText();
                FUZZ_CHECK(ReadProgressText(written, damaged, problem) && damaged.empty() && ProgressText() == written);
            } else {
                FUZZ_CHECK(ProgressText() == before);
            }
            CheckRanges();
            break;
        }
    }
    return 0;
}
