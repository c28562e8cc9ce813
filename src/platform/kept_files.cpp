// Kept files on the desktop and headless backends: files under the XDG folders, replaced safely.
#ifndef __EMSCRIPTEN__

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// $XDG_CONFIG_HOME/zemsloot or ~/.config/zemsloot; $XDG_DATA_HOME/zemsloot or
// ~/.local/share/zemsloot. A relative XDG value is ignored, as the XDG rules say. Empty when
// there is no home folder either.
std::string Folder(KeptPlace place) {
    const char* xdg = std::getenv(place == KEPT_CONFIG ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/zemsloot";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + (place == KEPT_CONFIG ? "/.config/zemsloot" : "/.local/share/zemsloot");
}

bool GoodName(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '.') return false;
    for (const char* c = name; *c != '\0'; ++c) {
        const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                        *c == '-' || *c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

// Where writing `path` lands: a kept file that is a link (as dotfile managers make them) is
// written where the link points, so that the link stays.
bool FollowLinks(std::string path, std::string& target, std::string* problem) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        std::error_code ec;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) {
            *problem = path + ": " + ec.message();
            return false;
        }
        path = to.is_absolute() ? to.string() : (fs::path(path).parent_path() / to).string();
    }
    *problem = Reason(ELOOP);
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file at `path` with `text`. The text goes into a new file of this write's own,
// made beside it (never an existing name, never through a link), flushed to the disk and then
// renamed over the old: a crash, a full disk or another program writing at the same time leaves
// the old text or one whole new text, never half of one.
bool ReplaceFile(const std::string& path, const std::string& text, std::string* problem) {
    const fs::path where(path);
    std::string fresh;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fresh = path + ".new-" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(attempt);
        fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            *problem = "cannot make a new file in " + where.parent_path().string() + ": " + Reason(errno);
            return false;
        }
    }
    if (fd < 0) {
        *problem = "cannot make a new file in " + where.parent_path().string() + ": every name tried is taken";
        return false;
    }
    // The old file's permissions carry over (a player may have made it private).
    struct stat old;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    std::string failed;
    if (!WriteAll(fd, text)) failed = Reason(errno);
    if (failed.empty() && ::fsync(fd) != 0) failed = Reason(errno);
    if (::close(fd) != 0 && failed.empty()) failed = Reason(errno);
    if (failed.empty() && ::rename(fresh.c_str(), path.c_str()) != 0) failed = Reason(errno);
    if (!failed.empty()) {
        ::unlink(fresh.c_str());
        *problem = failed;
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(where.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

std::string KeptFileWhere(KeptPlace place, const char* name) {
    const std::string folder = Folder(place);
    if (folder.empty()) return std::string("(no home folder)/") + (name != nullptr ? name : "");
    return folder + "/" + (name != nullptr ? name : "");
}

KeptRead ReadKeptFile(KeptPlace place, const char* name, std::string* text, std::string* problem) {
    text->clear();
    if (!GoodName(name)) {
        *problem = "not a name for a kept file";
        return KEPT_FAILED;
    }
    if (Folder(place).empty()) {
        *problem = "neither HOME nor an XDG folder is set";
        return KEPT_FAILED;
    }
    return ReadWholeFile(KeptFileWhere(place, name).c_str(), kKeptFileLargest, text, problem);
}

bool WriteKeptFile(KeptPlace place, const char* name, const std::string& text, std::string* problem) {
    if (!GoodName(name)) {
        *problem = "not a name for a kept file";
        return false;
    }
    const std::string folder = Folder(place);
    if (folder.empty()) {
        *problem = "neither HOME nor an XDG folder is set";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *problem = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    std::string path;
    if (!FollowLinks(folder + "/" + name, path, problem)) return false;
    return ReplaceFile(path, text, problem);
}

}  // namespace plat

#endif  // __EMSCRIPTEN__
