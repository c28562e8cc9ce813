// Runs the game on the headless backend from a key script, saving screens and the sound heard.
//
//   zemrun [--data DIR] [--frames N] [--key FRAME:CODE:down|up]... [--keys FILE]
//          [--run ISLAND.route]... [--keys-out FILE] [--shot FRAME:FILE.png]... [--page FRAME:FILE]...
//          [--scale N] [--wav FILE.wav] [--no-save] [--replay FILE.run] [--touch]
//
// Key codes are the game's scan codes (1 Escape, 28 Return, 57 Space, 200 Up, 208 Down, ...).
// --keys reads events in the --key form, one a line ('#' starts a comment). --run plays an
// island's run file from the island's first playing tick once the script (or an earlier run) has
// led the game there; give one --run for each island to play; --keys-out writes every key change of the whole run as a key script, so that a player
// with no knowledge of the game can replay it. --page saves the page on screen as raw palette
// indices (320 x 200) followed by the hardware palette (256 x red, green, blue, flags).
// The run ends when the game quits or after N presented frames (default 2000). Screens are
// saved N times as large with --scale (1 to 8), each page pixel a square.
// Settings, progress and best runs are read and written as the game does (under the XDG folders);
// --no-save keeps nothing. --replay plays a kept run file as `zemsloot --replay` does and ends.
// --touch plays as a page with its on-screen controls up: the screens name them instead of keys.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/state.h"
#include "keep/keep.h"
#include "platform/headless/headless.h"
#include "runfile.h"
#include "shell/app.h"
#include "shell/scenes.h"
#include "sim.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zemrun [--data DIR] [--frames N] [--key FRAME:CODE:down|up]... [--keys FILE] "
                 "[--run ISLAND.route]... [--keys-out FILE] [--shot FRAME:FILE.png]... [--page FRAME:FILE]... "
                 "[--scale N] [--wav FILE.wav] [--no-save] [--replay FILE.run] [--touch]\n");
    return 2;
}

constexpr size_t kLargestScript = 16u << 20;  // a key script is a few thousand lines

bool ParseKeyEvent(const std::string& text, plat::headless::KeyEvent& out) {
    unsigned frame = 0, code = 0;
    char state[8] = {};
    if (std::sscanf(text.c_str(), "%u:%u:%7s", &frame, &code, state) != 3 || code > 255) return false;
    const bool down = std::strcmp(state, "down") == 0;
    if (!down && std::strcmp(state, "up") != 0) return false;
    out = {frame, static_cast<uint8_t>(code), down};
    return true;
}

bool ReadKeyFile(const std::string& path, std::vector<plat::headless::KeyEvent>& keys) {
    std::string text, problem;
    if (plat::ReadWholeFile(path.c_str(), kLargestScript, &text, &problem) != plat::KEPT_READ) return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        plat::headless::KeyEvent e{};
        if (!ParseKeyEvent(line, e)) return false;
        keys.push_back(e);
    }
    return true;
}

bool WriteKeyFile(const std::string& path, const std::vector<plat::headless::KeyEvent>& keys) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    for (const plat::headless::KeyEvent& e : keys) std::fprintf(f, "%u:%u:%s\n", e.frame, e.key, e.down ? "down" : "up");
    return std::fclose(f) == 0;
}

bool SavePage(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const uint8_t* page = plat::headless::FrontPixels();
    bool ok = page != nullptr && std::fwrite(page, 1, 320 * 200, f) == 320 * 200;
    ok = ok && std::fwrite(plat::headless::HardwarePalette(), 1, 256 * 4, f) == 256 * 4;
    return std::fclose(f) == 0 && ok;
}

bool SaveScreen(const std::string& path, int scale) {
    if (scale == 1) return plat::headless::SaveFrontPng(path);
    std::vector<uint8_t> page;
    plat::headless::FrontRgb(page);
    std::vector<uint8_t> big;
    big.reserve(page.size() * size_t(scale * scale));
    for (int y = 0; y < 200 * scale; ++y) {
        for (int x = 0; x < 320 * scale; ++x) {
            const uint8_t* p = &page[(size_t(y / scale) * 320 + size_t(x / scale)) * 3];
            big.insert(big.end(), p, p + 3);
        }
    }
    return plat::headless::WritePng(path, 320 * scale, 200 * scale, big);
}

// Feeds a run's keys, one a frame, from the first playing tick of its island; once.
struct RunFeeder {
    route::Run run;
    size_t tick = 0;
    bool feeding = false, done = false;
    uint32_t firstFrame = 0;  // frames presented before the island's first tick

    void Frame(uint32_t frame) {
        if (feeding) {
            if (tick < run.keys.size()) {
                route::HoldKeys(run.keys[tick++]);
                return;
            }
            route::HoldKeys(0);
            feeding = false;
            done = true;
        }
        if (!done && route::EnteringIsland() && IslandIndex == run.island - 1) {
            feeding = true;
            firstFrame = frame;
            tick = 0;
            route::HoldKeys(run.keys[tick++]);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string data = ".";
    std::string wav, keysOut, replay;
    bool keep = true;
    bool touch = false;
    std::vector<std::string> runPaths;
    uint32_t frames = 2000;
    int scale = 1;
    std::vector<plat::headless::KeyEvent> keys;
    std::map<uint32_t, std::vector<std::string>> shots, pages;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-save") {
            keep = false;
            continue;
        }
        if (arg == "--touch") {
            touch = true;
            continue;
        }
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
            plat::headless::KeyEvent e{};
            if (!ParseKeyEvent(value, e)) return Usage();
            keys.push_back(e);
        } else if (arg == "--keys") {
            if (!ReadKeyFile(value, keys)) {
                std::fprintf(stderr, "zemrun: cannot read the key script %s\n", value.c_str());
                return 1;
            }
        } else if (arg == "--run") {
            runPaths.push_back(value);
        } else if (arg == "--replay") {
            if (!replay.empty()) {
                std::fprintf(stderr, "zemrun: --replay plays one run file: given twice\n");
                return Usage();
            }
            replay = value;
        } else if (arg == "--keys-out") {
            keysOut = value;
        } else if (arg == "--shot" || arg == "--page") {
            const size_t colon = value.find(':');
            if (colon == std::string::npos) return Usage();
            (arg == "--shot" ? shots : pages)[static_cast<uint32_t>(
                std::strtoul(value.substr(0, colon).c_str(), nullptr, 10))].push_back(value.substr(colon + 1));
        } else {
            return Usage();
        }
    }
    std::vector<RunFeeder> feeders(runPaths.size());
    for (size_t i = 0; i < runPaths.size(); ++i) {
        std::string error;
        if (!route::LoadRun(runPaths[i], feeders[i].run, error) || feeders[i].run.keys.empty()) {
            std::fprintf(stderr, "zemrun: %s: %s\n", runPaths[i].c_str(), error.empty() ? "no ticks" : error.c_str());
            return 1;
        }
    }
    std::string replayText;
    if (!replay.empty()) {
        std::string problem;
        const plat::KeptRead read = plat::ReadWholeFile(replay.c_str(), plat::kKeptFileLargest, &replayText, &problem);
        if (read != plat::KEPT_READ) {
            std::fprintf(stderr, "zemrun: cannot read %s (%s)\n", replay.c_str(),
                         read == plat::KEPT_MISSING ? "no such file" : problem.c_str());
            return 1;
        }
    }
    if (chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "zemrun: cannot enter %s\n", data.c_str());
        return 1;
    }
    KeepingOn = keep;
    if (!replay.empty()) {
        const std::string problem = ArmReplay(replayText, SCENE_QUIT);
        if (!problem.empty()) {
            std::fprintf(stderr, "zemrun: %s: %s; it is not played\n", replay.c_str(), problem.c_str());
            return 1;
        }
    }
    plat::headless::Reset();
    plat::headless::SetTouchControlsShown(touch);
    std::vector<plat::headless::KeyEvent> log;
    plat::headless::SetKeyLog(&log);
    plat::headless::SetKeyScript(keys);
    plat::headless::SetFrameLimit(frames);
    bool written = true;
    plat::headless::SetFrameHook([&](uint32_t frame) {
        for (RunFeeder& feeder : feeders) feeder.Frame(frame);
        if (auto it = shots.find(frame); it != shots.end()) {
            for (const std::string& path : it->second) {
                if (!SaveScreen(path, scale)) {
                    std::fprintf(stderr, "zemrun: cannot write %s\n", path.c_str());
                    written = false;
                }
            }
        }
        if (auto it = pages.find(frame); it != pages.end()) {
            for (const std::string& path : it->second) {
                if (!SavePage(path)) {
                    std::fprintf(stderr, "zemrun: cannot write %s\n", path.c_str());
                    written = false;
                }
            }
        }
    });
    if (!wav.empty()) plat::headless::StartAudioCapture();
    const int status = ZemMain();
    plat::headless::SetKeyLog(nullptr);
    if (!wav.empty() && !plat::headless::SaveCapturedWav(wav)) {
        std::fprintf(stderr, "zemrun: cannot write %s\n", wav.c_str());
        return 1;
    }
    if (!keysOut.empty() && !WriteKeyFile(keysOut, log)) {
        std::fprintf(stderr, "zemrun: cannot write %s\n", keysOut.c_str());
        return 1;
    }
    std::printf("%u frames, exit status %d\n", plat::headless::PresentedFrames(), status);
    if (!replay.empty() && ReportReplay() != 0) return 1;
    for (const RunFeeder& feeder : feeders) {
        if (feeder.tick == 0) {
            std::fprintf(stderr, "zemrun: island %d was never entered\n", feeder.run.island);
            return 1;
        }
        std::printf("island %d: first tick after frame %u, %zu of %zu ticks fed\n", feeder.run.island,
                    feeder.firstFrame, feeder.tick, feeder.run.keys.size());
    }
    return written ? status : 1;
}
