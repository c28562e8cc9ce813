// sdl_check: opens the game's window through the platform layer and runs a frame loop with a
// moving test pattern, printing the measured frame rate every few seconds. Ends when the window
// is closed (or after the number of seconds given as its argument), the way the game does.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/platform.h"

namespace {

// Every drawing loop below stays inside these 320 by 200 bounds; rows are found through the pitch
// that LockSurface reports, so the surface may be wider in memory than kWidth.
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;
// MakePalette overwrites indices 253 to 255 with these fixed colours, which is why the moving
// bands only use indices 1 to 252.
constexpr uint8_t kWhite = 255;
constexpr uint8_t kBlack = 254;
constexpr uint8_t kRed = 253;

void MakePalette(plat::PaletteColour* pal) {
    // 1..252: a colour wheel in six ramps; a few fixed colours at the top.
    for (int i = 0; i < 256; ++i) {
        // Spreads indices over six ramps of 256 steps each; for example i = 42 gives 42 * 1536 /
        // 252 = 256, so seg 1 and t 0, which is pure yellow at the start of the second ramp.
        const int phase = (i * 6 * 256 / 252) % (6 * 256);
        const int seg = phase / 256;
        const int t = phase % 256;
        int r = 0, g = 0, b = 0;
        switch (seg) {
            case 0: r = 255; g = t; break;
            case 1: r = 255 - t; g = 255; break;
            case 2: g = 255; b = t; break;
            case 3: g = 255 - t; b = 255; break;
            case 4: r = t; b = 255; break;
            // Covers seg 5, phase 1280 to 1535, the ramp from magenta back to red; for i of 252 or
            // more the modulo wraps the phase to the start, but those entries are replaced below.
            default: r = 255; b = 255 - t; break;
        }
        pal[i] = plat::PaletteColour{uint8_t(r), uint8_t(g), uint8_t(b), 4};
    }
    // Index 0 is forced to black; the bands never draw it, because their formula yields 1 to 252.
    pal[0] = {0, 0, 0, 4};
    pal[kRed] = {255, 0, 0, 4};
    pal[kBlack] = {0, 0, 0, 4};
    pal[kWhite] = {255, 255, 255, 4};
}

void Text(plat::Surface* s, int32_t x, int32_t y, const std::string& text, uint8_t colour) {
    plat::TextOut(s, x, y, text.c_str(), static_cast<int32_t>(text.size()), colour);
}

void DrawFrame(plat::Surface* back, uint32_t frame, const std::string& rateLine,
               const uint8_t keys[256]) {
    uint8_t* p = nullptr;
    int32_t pitch = 0;
    // When the lock fails, the whole picture, including the text, is skipped for this frame, but
    // main still flips and counts the frame.
    if (!plat::LockSurface(back, &p, &pitch)) return;
    for (int32_t y = 0; y < kHeight; ++y) {
        // Rows are addressed by pitch and not by kWidth, because pitch is the actual row stride.
        uint8_t* row = p + y * pitch;
        for (int32_t x = 0; x < kWidth; ++x) {
            // Diagonal colour bands that move one pixel a frame.
            row[x] = uint8_t(1 + ((x + y + int32_t(frame)) / 2) % 252);
        }
    }
    // A one-pixel checkerboard and single-pixel lines show whether the picture stays sharp.
    for (int32_t y = 120; y < 180; ++y) {
        // (x + y) & 1 flips on every step in either direction, so neighbouring pixels always
        // differ.
        for (int32_t x = 16; x < 96; ++x) p[y * pitch + x] = ((x + y) & 1) ? kWhite : kBlack;
    }
    // Draws the top and bottom rows of a one-pixel white frame; the next loop draws the left and
    // right columns.
    for (int32_t x = 0; x < kWidth; ++x) {
        p[x] = kWhite;
        p[(kHeight - 1) * pitch + x] = kWhite;
    }
    for (int32_t y = 0; y < kHeight; ++y) {
        p[y * pitch] = kWhite;
        p[y * pitch + kWidth - 1] = kWhite;
    }
    // A square that sweeps across at one pixel a frame: judder shows uneven frame pacing.
    const int32_t bx = int32_t(frame % uint32_t(kWidth - 24));
    for (int32_t y = 90; y < 114; ++y) {
        for (int32_t x = bx; x < bx + 24; ++x) p[y * pitch + x] = kRed;
    }
    plat::UnlockSurface(back);

    // Blacks out the area behind the text lines drawn below, so the moving bands do not run
    // through the letters.
    plat::FillBlt(back, plat::Rect{104, 118, 316, 196}, kBlack);
    Text(back, 8, 8, "Zem's Loot: display check", kWhite);
    Text(back, 108, 122, rateLine, kWhite);
    // Collects the index of every non-zero entry of keys, giving a line such as "keys: 30 57".
    std::string held = "keys:";
    for (int k = 0; k < 256; ++k) {
        if (keys[k] != 0) held += " " + std::to_string(k);
    }
    Text(back, 108, 136, held, kWhite);
    Text(back, 108, 150, "F11 full screen", kWhite);
    Text(back, 108, 164, "0123456789 !?()[]{}<>", kWhite);
    Text(back, 108, 178, "The quick brown fox jumps.", kWhite);
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument, or one that is not a number, this is 0, and the time check below then
    // never fires.
    const long limitSeconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (!plat::OpenWindow("Zem's Loot")) {
        std::fprintf(stderr, "sdl_check: no display (%s)\n", plat::LastError());
        return 1;
    }
    plat::ShowCursor(false);
    plat::OpenKeyboard();
    plat::Surface* front = nullptr;
    plat::Surface* back = nullptr;
    if (!plat::OpenDisplay(kWidth, kHeight, &front, &back)) {
        std::fprintf(stderr, "sdl_check: the display could not be opened (%s)\n",
                     plat::LastError());
        plat::CloseWindow();
        return 1;
    }
    plat::PaletteColour palette[256];
    MakePalette(palette);
    plat::SetPalette(0, 256, palette);

    bool active = true;
    uint32_t frame = 0;
    uint32_t intervalStart = plat::GetTickCount();
    const uint32_t runStart = intervalStart;
    uint32_t intervalFrames = 0;
    std::clock_t intervalCpu = std::clock();  // processor time of the whole process
    std::string rateLine = "measuring...";
    uint8_t keys[256] = {};
    // timeUp stays true on every frame after the limit, so this flag makes the limit post
    // MSG_DESTROY only once.
    bool destroyPosted = false;
    int exitCode = 0;
    for (;;) {
        plat::Message msg;
        // At most one message is handled per pass; then a frame is drawn if the window is active.
        if (plat::PeekMessage(&msg)) {
            if (msg.id == plat::MSG_QUIT) {
                exitCode = static_cast<int>(msg.wParam);
                break;
            }
            // A destroy is turned into a quit posted to the queue; the loop ends only when that
            // quit is peeked, and its wParam of 0 becomes the exit code.
            if (msg.id == plat::MSG_DESTROY) {
                plat::PostMessage(plat::MSG_QUIT, 0);
                plat::MinimiseWindow();
            } else if (msg.id == plat::MSG_ACTIVATEAPP) {
                active = msg.wParam != 0;
                if (active) plat::RestoreWindow();
                std::printf("sdl_check: %s\n", active ? "active" : "inactive");
            }
        }
        // While inactive, the loop calls WaitMessage and does no drawing or measuring.
        if (!active) {
            plat::WaitMessage();
            continue;
        }
        plat::ReadKeyboard(keys);
        DrawFrame(back, frame, rateLine, keys);
        plat::Flip();
        ++frame;
        ++intervalFrames;

        const uint32_t now = plat::GetTickCount();
        // Unsigned subtraction keeps working when the tick count wraps; for example 180 frames
        // over 3000 ms gives 60.0 frames per second.
        if (now - intervalStart >= 3000) {
            const double seconds = double(now - intervalStart) / 1000.0;
            const std::clock_t cpu = std::clock();
            const double fps = intervalFrames / seconds;
            // This is processor time divided by wall time; for example 0.3 s of CPU over 3 s is
            // 10%. Because clock counts the whole process, the figure can pass 100 when several
            // threads run.
            const double load = 100.0 * double(cpu - intervalCpu) / CLOCKS_PER_SEC / seconds;
            char line[64];
            std::snprintf(line, sizeof line, "%.1f frames per second", fps);
            rateLine = line;
            std::printf("sdl_check: %s, %.1f%% of a core\n", line, load);
            std::fflush(stdout);
            intervalStart = now;
            intervalFrames = 0;
            intervalCpu = cpu;
        }
        const bool timeUp = limitSeconds > 0 && now - runStart >= uint32_t(limitSeconds) * 1000u;
        if (timeUp && !destroyPosted) {
            plat::PostMessage(plat::MSG_DESTROY, 0);
            destroyPosted = true;
        }
    }
    std::printf("sdl_check: %u frames, window closed\n", frame);
    plat::CloseKeyboard();
    plat::CloseDisplay();
    plat::CloseWindow();
    return exitCode;
}
