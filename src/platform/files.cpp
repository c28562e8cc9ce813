// File length queries for the data loaders, and whole files read within a limit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace plat {

KeptRead ReadWholeFile(const char* path, size_t largest, std::string* text, std::string* problem) {
    text->clear();
    // Non-blocking, so that a FIFO opens at once (and is then refused); never a terminal of ours.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return KEPT_MISSING;
        *problem = std::strerror(errno);
        return KEPT_FAILED;
    }
    struct stat st;
    std::string refused;
    if (::fstat(fd, &st) != 0) {
        refused = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        refused = "a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        refused = "not a plain file";  // a device (/dev/zero), a FIFO, a socket
    } else if (static_cast<unsigned long long>(st.st_size) > largest) {
        refused = "larger than " + std::to_string(largest) + " bytes";  // before any of it is read
    }
    if (refused.empty()) {
        // The file may grow while it is read: one byte past the limit is enough to refuse it.
        text->resize(static_cast<size_t>(st.st_size) + 1);
        size_t have = 0;
        while (refused.empty()) {
            if (have == text->size()) {
                if (have > largest) break;
                text->resize(std::min(largest + 1, have + 65536));
            }
            const ssize_t n = ::read(fd, &(*text)[have], text->size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) refused = std::strerror(errno);
            if (n <= 0) break;
            have += static_cast<size_t>(n);
        }
        if (refused.empty() && have > largest) refused = "larger than " + std::to_string(largest) + " bytes";
        text->resize(refused.empty() ? have : 0);
    }
    ::close(fd);
    if (refused.empty()) return KEPT_READ;
    text->clear();
    text->shrink_to_fit();
    *problem = refused;
    return KEPT_FAILED;
}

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
