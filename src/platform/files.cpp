// File length queries for the data loaders.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace plat {

long FileLength(const char* path) {
    if (path == nullptr) return -1;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return -1;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return -1;
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    std::fclose(f);
    return length;
}

}  // namespace plat
