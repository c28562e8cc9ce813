// Shared set-up of the image-reader fuzzers: a started graphics library, data errors counted
// instead of ending the program.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/dataerror.h"
#include "platform/headless/headless.h"
#include "platform/datasource.h"
#include "video/display.h"
#include "video/palette.h"

inline int FuzzDataErrors = 0;

inline void StartFuzzGraphics() {
    plat::headless::Reset();
    StartGraphics();
    DataErrorHandler = [](const char*, const char*) { ++FuzzDataErrors; };
}

// A disagreement between the game's reader and the tools' decoder is a bug.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
