// A small reader over a named file or a block of memory (image, palette and sound files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Passed to OpenSource in place of a file name. Its first byte is 0, which no name starts with.
struct MemoryBlock {
    uint8_t marker = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

struct DataSource {
    uint8_t kind;          // non-zero: a file; 0: a memory block or a kept file
    std::FILE* file;       // the open file (kind != 0)
    const uint8_t* start;  // the block (kind == 0)
    uint32_t size;
    uint32_t position;  // read position in the block; may lie past its end after a seek
};

// nameOrBlock is a zero-terminated file name or a MemoryBlock. Returns null when the file cannot
// be opened.
DataSource* OpenSource(const void* nameOrBlock, const char* mode);
// Reads size x count bytes and returns how many whole items arrived. A block read past its end
// copies only the bytes that are there.
size_t ReadSource(void* buffer, size_t size, size_t count, DataSource* source);
// For a block: SEEK_SET from its start, SEEK_CUR from the position, SEEK_END changes nothing.
// Returns 0, or -1 when the position would fall before the start (it then stays).
int SeekSource(DataSource* source, long offset, int whence);
void CloseSource(DataSource* source);
// The read position in bytes from the start, or -1 when it cannot be told.
long SourcePosition(DataSource* source);
// The total length in bytes of the file or block, or -1 when it cannot be told.
long SourceLength(DataSource* source);
// The name to show in a message: the file name, or "(memory)" for a block.
const char* SourceName(const void* nameOrBlock);

// Files read whole once and served from memory from then on: OpenSource of a kept name reads the
// kept bytes, so a file checked at start-up is the file the game plays with, and the disk is not
// read again. KeepFile returns null when the file is kept, else its problem.
constexpr long kLargestDataFile = 64L << 20;  // no data file of ours comes near this
const char* KeepFile(const char* path);
void ForgetKeptFile(const char* path);
void ForgetKeptFiles();
