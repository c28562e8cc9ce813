// Runs the game on the headless backend from a key script, saving screens and the sound heard.
//
//   zemrun [--data DIR] [--frames N] [--key FRAME:CODE:down|up]... [--shot FRAME:FILE.png]...
//          [--wav FILE.wav]
//
// Key codes are the game's scan codes (1 Escape, 28 Return, 57 Space, 200 Up, 208 Down, ...).
// The run ends when the game quits or after N presented frames (default 2000).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/app.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zemrun [--data DIR] [--frames N] [--key FRAME:CODE:down|up]... "
                 "[--shot FRAME:FILE.png]... [--wav FILE.wav]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = ".";
    std::string wav;
    uint32_t frames = 2000;
    std::vector<headless::KeyEvent> keys;
    std::map<uint32_t, std::vector<std::string>> shots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--data") {
            data = value;
        } else if (arg == "--frames") {
            frames = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--wav") {
            wav = value;
        } else if (arg == "--key") {
            unsigned frame = 0, code = 0;
            char state[8] = {};
            if (std::sscanf(value.c_str(), "%u:%u:%7s", &frame, &code, state) != 3 || code > 255) return Usage();
            keys.push_back({frame, static_cast<uint8_t>(code), std::strcmp(state, "down") == 0});
        } else if (arg == "--shot") {
            const size_t colon = value.find(':');
            if (colon == std::string::npos) return Usage();
            shots[static_cast<uint32_t>(std::strtoul(value.substr(0, colon).c_str(), nullptr, 10))].push_back(
                value.substr(colon + 1));
        } else {
            return Usage();
        }
    }
    if (chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "zemrun: cannot enter %s\n", data.c_str());
        return 1;
    }
    headless::Reset();
    headless::SetKeyScript(keys);
    headless::SetFrameLimit(frames);
    headless::SetFrameHook([&](uint32_t frame) {
        auto it = shots.find(frame);
        if (it == shots.end()) return;
        for (const std::string& path : it->second) {
            if (!headless::SaveFrontPng(path)) std::fprintf(stderr, "zemrun: cannot write %s\n", path.c_str());
        }
    });
    if (!wav.empty()) headless::StartAudioCapture();
    const int status = ZemMain();
    if (!wav.empty() && !headless::SaveCapturedWav(wav)) {
        std::fprintf(stderr, "zemrun: cannot write %s\n", wav.c_str());
        return 1;
    }
    std::printf("%u frames, exit status %d\n", headless::PresentedFrames(), status);
    return status;
}
