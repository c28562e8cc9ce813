// The times of the pictures presented, for the desktop benchmark (bench/desktop_play.py): with
// ZEM_PRESENT_LOG naming a file, each present's CLOCK_MONOTONIC time in nanoseconds is appended to
// it, one a line, written a second's worth at a time so that the log costs next to nothing.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_internal.h"

namespace plat::sdlbackend {
namespace {

constexpr int kBatch = 70;
char gLines[kBatch * 24];
int gUsed = 0;
int gCount = 0;

int LogFile() {
    static const int fd = [] {
        const char* path = std::getenv("ZEM_PRESENT_LOG");
        return path != nullptr && *path != '\0' ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

}  // namespace

void NotePresent() {
    const int fd = LogFile();
    if (fd < 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    gUsed += std::snprintf(gLines + gUsed, sizeof gLines - size_t(gUsed), "%lld\n",
                           static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (++gCount < kBatch) return;
    // A short write loses a second of the log, never the game.
    if (write(fd, gLines, size_t(gUsed)) < 0) {
    }
    gUsed = 0;
    gCount = 0;
}

}  // namespace plat::sdlbackend
