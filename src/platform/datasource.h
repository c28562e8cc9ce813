// Where a data file's bytes come from and a small reader over them (image, palette, level, sound
// and module files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Where a reader finds a data file's bytes: a file by its name (its kept copy when there is one)
// or a block of memory (tests and fuzzers).
class DataSource {
public:
    DataSource(const char* path) : path_(path) {}  // a file name stands for its file
    DataSource(const uint8_t* data, size_t size)
        : block_(true), data_(data), size_(data != nullptr ? size : 0) {}
    // The name to show in a message: the file name, or "(memory)" for a block.
    const char* Name() const;

private:
    friend class DataReader;
    const char* path_ = nullptr;
    bool block_ = false;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// An open source, closed when it goes out of scope. The calls follow fread, fseek and ftell.
class DataReader {
public:
    explicit DataReader(const DataSource& source);
    ~DataReader();
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    // False when the file cannot be opened; a block always opens.
    bool IsOpen() const { return file_ != nullptr || memory_; }
    const char* Name() const { return name_; }
    // Reads size x count bytes and returns how many whole items arrived. A block read past its
    // end copies only the bytes that are there.
    size_t Read(void* buffer, size_t size, size_t count);
    // For a block: SEEK_SET from its start, SEEK_CUR from the position, SEEK_END changes nothing.
    // Returns 0, or -1 when the position would fall before the start (it then stays).
    int Seek(long offset, int whence);
    // The read position in bytes from the start, or -1 when it cannot be told.
    long Position();
    // The total length in bytes, or -1 when it cannot be told.
    long Length();

private:
    const char* name_;
    std::FILE* file_ = nullptr;
    bool memory_ = false;  // a block or a kept file
    const uint8_t* start_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;  // may lie past the end after a seek
};

// Files read whole once and served from memory from then on: a reader of a kept name reads the
// kept bytes, so a file checked at start-up is the file the game plays with, and the disk is not
// read again. KeepFile returns null when the file is kept, else its problem.
constexpr long kLargestDataFile = 64L << 20;  // no data file of ours comes near this
const char* KeepFile(const char* path);
void ForgetKeptFile(const char* path);
void ForgetKeptFiles();
