// Ending on a damaged data file while the sound device's thread mixes: the device is closed
// before the exit handlers run, so nothing it reads is freed under it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dataerror.h"
#include "platform/platform.h"

namespace {

// Runs among the exit handlers, before the objects made earlier are destroyed.
void FailWhileSoundRuns() {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        std::fputs("the sound device still runs at exit\n", stderr);
        _exit(3);
    }
}

TEST(ExitOnDataErrorDeathTest, SoundThreadStopsBeforeTheExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EXIT(
        {
            if (!plat::OpenSoundDevice()) _exit(4);
            // A looping buffer keeps the thread mixing the list of buffers.
            plat::SoundBuffer* b = plat::CreateSoundBuffer(4096, plat::WaveFormat{2, 16, 11025});
            plat::PlaySoundBuffer(b, true);
            SDL_Delay(50);
            std::atexit(FailWhileSoundRuns);
            DataFileError("sfx/jump.wav", "has no data chunk");
        },
        ::testing::ExitedWithCode(1),
        "^Zem's Loot cannot start: sfx/jump.wav: has no data chunk\n$");
}

}  // namespace
