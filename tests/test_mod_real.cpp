// Modules made by others with other trackers (Debian's circuslinux-data and tecnoballz-data):
// each loads and plays for minutes through the game's player, driven block by block as the
// music stream drives it, and its song goes back to its start as this player reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mod_builder.h"
#include "param_names.h"
#include "platform/platform.h"

namespace {

struct RealModule {
    const char* path;
    // Seconds by which the song is back at position 0, or 0: it never is, because a B effect
    // there jumps back to a row of the same pattern (other trackers read B as a position jump).
    int loopsWithin;
    bool audible;
};

void PrintTo(const RealModule& m, std::ostream* os) { *os << m.path; }

constexpr int kMinSeconds = 180;

class RealModuleTest : public ModPlayerTest, public ::testing::WithParamInterface<RealModule> {};

TEST_P(RealModuleTest, PlaysForMinutesAndLoopsBackToTheStart) {
    const RealModule& m = GetParam();
    if (plat::FileLength(m.path) < 0) GTEST_SKIP() << m.path << " is not installed";
    LoadModule(m.path);
    ASSERT_GT(ModuleBufferSize, 1024u);
    StartModule();

    std::vector<int16_t> block(2 * kMixBlockFrames);
    const uint64_t minFrames = uint64_t(kMinSeconds) * 11025;
    const uint64_t maxFrames = uint64_t(std::max(kMinSeconds, m.loopsWithin)) * 11025;
    uint64_t frames = 0;
    uint64_t loopedAt = 0;
    int peak = 0;
    while (frames < maxFrames && (frames < minFrames || (m.loopsWithin && loopedAt == 0))) {
        MixMusicBlock(block.data());
        frames += kMixBlockFrames;
        for (int16_t s : block) peak = std::max(peak, std::abs(int(s)));
        ASSERT_LT(OrderPosition, 128);
        ASSERT_LT(Row, 64);
        if (SongRestarts > 0 && loopedAt == 0) {
            loopedAt = frames;
            EXPECT_EQ(OrderPosition, 0);
        }
    }
    if (m.loopsWithin) {
        EXPECT_GT(loopedAt, 0u) << "the song never came back to position 0";
    } else {
        EXPECT_EQ(SongRestarts, 0u);
    }
    if (m.audible) {
        EXPECT_GT(peak, 2000);
    } else {
        EXPECT_EQ(peak, 0);
    }
}

#define CIRCUS "/usr/share/games/circuslinux/data/music/"
#define TECNO "/usr/share/games/tecnoballz/musics/"

INSTANTIATE_TEST_SUITE_P(
    Debian, RealModuleTest,
    ::testing::Values(RealModule{CIRCUS "finally.mod", 100, true},
                      RealModule{CIRCUS "hiscore.mod", 45, true},
                      RealModule{CIRCUS "hiscreen.mod", 10, true},
                      RealModule{CIRCUS "kaupunki.mod", 65, true},
                      RealModule{CIRCUS "klovninarki.mod", 230, true},
                      RealModule{TECNO "area1-game.mod", 0, true},
                      // Not a four-channel module: read as a 15-sample one, it plays silence.
                      RealModule{TECNO "area1-game2.mod", 0, false},
                      RealModule{TECNO "area2-game.mod", 0, true},
                      RealModule{TECNO "area3-game.mod", 0, true},
                      RealModule{TECNO "area4-game.mod", 0, true},
                      RealModule{TECNO "area5-game.mod", 0, true},
                      RealModule{TECNO "fridge-in-space_from_reg-zbb.mod", 250, true},
                      RealModule{TECNO "gardien-go.mod", 0, true},
                      RealModule{TECNO "high-score.mod", 75, true},
                      RealModule{TECNO "in-game-music-1_reg.mod", 0, true},
                      RealModule{TECNO "mon-lapin_reg-zbb.mod", 250, true},
                      RealModule{TECNO "over-theme.mod", 95, true},
                      RealModule{TECNO "tecno-winn.mod", 200, true},
                      RealModule{TECNO "tecnoballz.mod", 180, true},
                      RealModule{TECNO "termigator_reg-zbb.mod", 90, true}),
    [](const ::testing::TestParamInfo<RealModule>& p) { return paramnames::FromFile(p.param.path); });

}  // namespace
