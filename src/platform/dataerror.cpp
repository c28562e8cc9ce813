// Reporting an unusable data file: one line naming the file and the fault, then exit status 1.
#include <cstdio>
#include <cstdlib>

#include "platform/dataerror.h"
#include "platform/platform.h"

static void ExitOnDataError(const char* path, const char* problem) {
    std::fprintf(stderr, "Zem's Loot cannot start: %s: %s\n", path, problem);
    // The backend's threads (the sound device's mixes the playing buffers) end before the exit
    // handlers free anything they use.
    plat::CloseSoundDevice();
    plat::CloseKeyboard();
    plat::CloseWindow();
    std::exit(1);
}

DataErrorHandlerFn DataErrorHandler = ExitOnDataError;

void DataFileError(const char* path, const char* problem) {
    DataErrorHandler(path, problem);
}
