// Kept files on the desktop and headless backends: files under the XDG folders, replaced safely.
#ifndef __EMSCRIPTEN__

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

std::string Reason(int error) { return std::strerror(error); }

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
    const std::string path = KeptFileWhere(place, name);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return KEPT_MISSING;
    if (ec) {
        *problem = ec.message();
        return KEPT_FAILED;
    }
    if (status.type() != fs::file_type::regular) {
        *problem = "not a plain file";
        return KEPT_FAILED;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *problem = Reason(errno);
        return KEPT_FAILED;
    }
    char buffer[16384];
    bool failed = false;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (text->size() + n > kKeptFileLargest) {
            *problem = "larger than " + std::to_string(kKeptFileLargest) + " bytes";
            failed = true;
            break;
        }
        text->append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(f)) {
                *problem = Reason(errno);
                failed = true;
            }
            break;
        }
    }
    std::fclose(f);
    if (failed) text->clear();
    return failed ? KEPT_FAILED : KEPT_READ;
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
    // The old file stays whole until the new one is complete: a crash or a full disk leaves
    // either the old text or the new, never half of one.
    const std::string path = folder + "/" + name;
    const std::string fresh = path + ".new";
    std::FILE* f = std::fopen(fresh.c_str(), "wb");
    if (f == nullptr) {
        *problem = Reason(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int error = ok ? 0 : errno;
    if (std::fflush(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(fresh.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        *problem = Reason(error != 0 ? error : EIO);
        std::remove(fresh.c_str());
    }
    return ok;
}

}  // namespace plat

#endif  // __EMSCRIPTEN__
