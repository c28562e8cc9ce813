// Kept files in the browser: entries of the page's local storage, under "zemsloot/NAME".
//
// A page that may not use the storage (private modes, storage turned off, a full quota) plays on
// without keeping: reads report it as a failure and writes as not done.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

#include <vector>

#include "platform/platform.h"

// The stored text's length in UTF-8 bytes; -1 when there is none, -2 when the storage cannot be
// used.
EM_JS(int, zem_storage_length, (const char* key), {
    try {
        const v = window.localStorage.getItem(UTF8ToString(key));
        return v === null ? -1 : lengthBytesUTF8(v);
    } catch (e) {
        return -2;
    }
});
// Copies the stored text into out (size bytes, the last for the closing 0); 0 when done.
EM_JS(int, zem_storage_copy, (const char* key, char* out, int size), {
    try {
        const v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return -1;
        stringToUTF8(v, out, size);
        return 0;
    } catch (e) {
        return -2;
    }
});
// Stores the text; 0 when done, -2 when the storage cannot be used or is full.
EM_JS(int, zem_storage_set, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 0;
    } catch (e) {
        return -2;
    }
});

namespace plat {
namespace {

std::string Key(KeptPlace place, const char* name) {
    return std::string(place == KEPT_CONFIG ? "zemsloot/" : "zemsloot/data/") + (name != nullptr ? name : "");
}

}  // namespace

std::string KeptFileWhere(KeptPlace place, const char* name) {
    return "the page's local storage, " + Key(place, name);
}

KeptRead ReadKeptFile(KeptPlace place, const char* name, std::string* text, std::string* problem) {
    text->clear();
    const std::string key = Key(place, name);
    const int length = zem_storage_length(key.c_str());
    if (length == -1) return KEPT_MISSING;
    if (length < 0) {
        *problem = "the page may not use its local storage";
        return KEPT_FAILED;
    }
    if (static_cast<size_t>(length) > kKeptFileLargest) {
        *problem = "larger than " + std::to_string(kKeptFileLargest) + " bytes";
        return KEPT_FAILED;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    if (zem_storage_copy(key.c_str(), buffer.data(), length + 1) != 0) {
        *problem = "the page's local storage changed while being read";
        return KEPT_FAILED;
    }
    text->assign(buffer.data(), static_cast<size_t>(length));
    return KEPT_READ;
}

bool WriteKeptFile(KeptPlace place, const char* name, const std::string& text, std::string* problem) {
    // One setItem replaces the whole entry: there is no half-written state to guard against.
    if (zem_storage_set(Key(place, name).c_str(), text.c_str()) != 0) {
        *problem = "the page may not use its local storage, or it is full";
        return false;
    }
    return true;
}

}  // namespace plat

#endif  // __EMSCRIPTEN__
