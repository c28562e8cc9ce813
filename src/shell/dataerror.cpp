// Reporting an unusable data file. Kept apart from the rest of the shell so that the file readers,
// the tools and the fuzzers built on them link without the whole game.
#include <cstdio>
#include <cstdlib>

#include "shell/app.h"

static void ExitOnDataError(const char* path, const char* problem) {
    std::fprintf(stderr, "Zem's Loot cannot start: %s: %s\n", path, problem);
    std::exit(1);
}

DataErrorHandlerFn DataErrorHandler = ExitOnDataError;

void DataFileError(const char* path, const char* problem) {
    DataErrorHandler(path, problem);
}
