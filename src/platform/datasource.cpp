// A small reader over a named file or a block of memory.
#include "platform/datasource.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Never destroyed: nothing at exit can pull it from under a reader.
std::map<std::string, std::vector<uint8_t>>& Kept() {
    static auto* kept = new std::map<std::string, std::vector<uint8_t>>;
    return *kept;
}

}  // namespace

const char* KeepFile(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return "cannot be opened";
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    const char* problem = nullptr;
    std::vector<uint8_t> bytes;
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        problem = "cannot be read";
    } else if (length > kLargestDataFile) {
        problem = "is larger than any data file of the game (64 MiB)";
    } else {
        bytes.resize(static_cast<size_t>(length));
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) problem = "cannot be read";
    }
    std::fclose(f);
    if (problem == nullptr) Kept()[path] = std::move(bytes);
    return problem;
}

void ForgetKeptFile(const char* path) { Kept().erase(path); }

void ForgetKeptFiles() { Kept().clear(); }

DataSource* OpenSource(const void* nameOrBlock, const char* mode) {
    if (nameOrBlock == nullptr) return nullptr;
    const auto* first = static_cast<const uint8_t*>(nameOrBlock);
    auto* source = new DataSource{};
    const auto kept = *first != 0 ? Kept().find(static_cast<const char*>(nameOrBlock)) : Kept().end();
    if (kept != Kept().end()) {
        source->kind = 0;
        source->start = kept->second.data();
        source->size = static_cast<uint32_t>(kept->second.size());
        source->position = 0;
    } else if (*first != 0) {
        source->kind = 1;
        source->file = std::fopen(static_cast<const char*>(nameOrBlock), mode);
        if (source->file == nullptr) {
            delete source;
            return nullptr;
        }
    } else {
        const auto* block = static_cast<const MemoryBlock*>(nameOrBlock);
        source->kind = 0;
        source->start = block->data;
        source->size = block->data != nullptr ? block->size : 0;
        source->position = 0;
    }
    return source;
}

size_t ReadSource(void* buffer, size_t size, size_t count, DataSource* source) {
    if (source == nullptr || size == 0 || count == 0) return 0;
    if (source->kind != 0) return std::fread(buffer, size, count, source->file);
    const size_t remaining = source->position < source->size ? source->size - source->position : 0;
    // Whole items only, as fread counts them; a partial last item still copies its bytes.
    const size_t wanted = count <= SIZE_MAX / size ? size * count : SIZE_MAX;
    const size_t bytes = wanted < remaining ? wanted : remaining;
    if (bytes > 0) std::memcpy(buffer, source->start + source->position, bytes);
    source->position += static_cast<uint32_t>(bytes);
    return bytes / size;
}

int SeekSource(DataSource* source, long offset, int whence) {
    if (source == nullptr) return -1;
    if (source->kind != 0) return std::fseek(source->file, offset, whence);
    int64_t target;
    if (whence == SEEK_SET) {
        target = offset;
    } else if (whence == SEEK_CUR) {
        target = static_cast<int64_t>(source->position) + offset;
    } else {
        return 0;
    }
    if (target < 0) return -1;
    // Past the end is allowed (reads then find nothing), but keep it within 32 bits.
    source->position = target > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(target);
    return 0;
}

void CloseSource(DataSource* source) {
    if (source == nullptr) return;
    if (source->kind != 0 && source->file != nullptr) std::fclose(source->file);
    delete source;
}

long SourcePosition(DataSource* source) {
    if (source == nullptr) return -1;
    if (source->kind == 0) return static_cast<long>(source->position);
    return std::ftell(source->file);
}

long SourceLength(DataSource* source) {
    if (source == nullptr) return -1;
    if (source->kind == 0) return static_cast<long>(source->size);
    const long here = std::ftell(source->file);
    if (here < 0 || std::fseek(source->file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(source->file);
    std::fseek(source->file, here, SEEK_SET);
    return length;
}

const char* SourceName(const void* nameOrBlock) {
    if (nameOrBlock == nullptr) return "(none)";
    if (*static_cast<const uint8_t*>(nameOrBlock) == 0) return "(memory)";
    return static_cast<const char*>(nameOrBlock);
}
