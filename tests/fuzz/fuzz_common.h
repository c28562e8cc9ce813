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
    headless::Reset();
    StartGraphics();
    DataErrorHandler = [](const char*, const char*) { ++FuzzDataErrors; };
}

// The fuzzer's input as a memory block.
inline MemoryBlock BlockOf(const uint8_t* data, size_t size) {
    MemoryBlock block;
    block.data = data;
    block.size = static_cast<uint32_t>(size);
    return block;
}

// The readers take a MemoryBlock in place of a file name.
inline const char* AsSource(const MemoryBlock& block) {
    return reinterpret_cast<const char*>(&block);
}

// A disagreement between the game's reader and the tools' decoder is a bug.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
