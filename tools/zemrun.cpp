// Runs the game on the headless backend from a key script, saving screens and the sound heard.
//
//   zemrun [--data DIR] [--frames N] [--key FRAME:CODE:down|up]... [--shot FRAME:FILE.png]...
//          [--scale N] [--wav FILE.wav]
//
// Key codes are the game's scan codes (1 Escape, 28 Return, 57 Space, 200 Up, 208 Down, ...).
// The run ends when the game quits or after N presented frames (default 2000). Screens are
// saved N times as large with --scale (1 to 8), each page pixel a square.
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
                 "[--shot FRAME:FILE.png]... [--scale N] [--wav FILE.wav]\n");
    return 2;
}

bool SaveScreen(const std::string& path, int scale) {
    if (scale == 1) return headless::SaveFrontPng(path);
    std::vector<uint8_t> page;
    headless::FrontRgb(page);
    std::vector<uint8_t> big;
    big.reserve(page.size() * size_t(scale * scale));
    for (int y = 0; y < 200 * scale; ++y) {
        for (int x = 0; x < 320 * scale; ++x) {
            const uint8_t* p = &page[(size_t(y / scale) * 320 + size_t(x / scale)) * 3];
            big.insert(big.end(), p, p + 3);
        }
    }
    return headless::WritePng(path, 320 * scale, 200 * scale, big);
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = ".";
    std::string wav;
    uint32_t frames = 2000;
    int scale = 1;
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
        } else if (arg == "--scale") {
            scale = std::atoi(value.c_str());
            if (scale < 1 || scale > 8) return Usage();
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
            if (!SaveScreen(path, scale)) std::fprintf(stderr, "zemrun: cannot write %s\n", path.c_str());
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
