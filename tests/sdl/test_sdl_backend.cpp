// SDL backend pieces that need no display: key codes, the picture's place in the window and
// the 70 Hz blank schedule.
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/blank_schedule.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/page_convert.h"
#include "platform/page_layout.h"
#include "platform/sharp_scaler.h"

namespace {

using plat::sdlkeys::ClassicScanCode;
using plat::sdlkeys::FillKeyState;

struct KeyCase {
    SDL_Scancode sdl;
    int classic;
};

TEST(SdlKeyMap, GameKeysAndTheRestOfTheKeyboard) {
    const KeyCase cases[] = {
        // The keys the game reads.
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_N, 49},
        {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_DOWN, 208},
        // Rows of letters and digits, both ends.
        {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_CAPSLOCK, 58},
        // Function keys: F11 and F12 are not next to F10.
        {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},
        // Keypad, and the extended keys that share its old codes plus 128.
        {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_KP_DIVIDE, 181},
        {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_PAGEUP, 201},
        {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210},
        {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_LGUI, 219}, {SDL_SCANCODE_APPLICATION, 221},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(ClassicScanCode(c.sdl), c.classic) << SDL_GetScancodeName(c.sdl);
    }
}

TEST(SdlKeyMap, UnknownAndOutOfRangeGiveZero) {
    for (int sdl : {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_AC_BOOKMARKS), -1,
                    int(SDL_NUM_SCANCODES), 100000}) {
        EXPECT_EQ(ClassicScanCode(sdl), 0) << sdl;
    }
}

TEST(SdlKeyMap, NoTwoKeysShareACode) {
    std::vector<int> owner(256, -1);
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
        const int code = ClassicScanCode(sdl);
        if (code == 0) continue;
        EXPECT_EQ(owner[size_t(code)], -1)
            << "code " << code << " for " << SDL_GetScancodeName(SDL_Scancode(sdl)) << " and "
            << SDL_GetScancodeName(SDL_Scancode(owner[size_t(code)]));
        owner[size_t(code)] = sdl;
    }
}

TEST(SdlKeyState, HeldKeysReadAsHighBitAndNothingElse) {
    std::vector<uint8_t> sdlKeys(SDL_NUM_SCANCODES, 0);
    sdlKeys[SDL_SCANCODE_A] = 1;
    sdlKeys[SDL_SCANCODE_UP] = 1;
    sdlKeys[SDL_SCANCODE_RCTRL] = 1;
    sdlKeys[SDL_SCANCODE_AC_BOOKMARKS] = 1;  // no classic code: ignored
    uint8_t state[256];
    std::fill(state, state + 256, 0x55);  // stale contents must go
    FillKeyState(sdlKeys.data(), int(sdlKeys.size()), state);
    for (int k = 0; k < 256; ++k) {
        const bool held = k == 30 || k == 200 || k == 157;
        EXPECT_EQ(state[k], held ? 0x80 : 0) << "code " << k;
    }
}

TEST(SdlKeyState, ShortOrMissingArrayReadsOnlyWhatIsThere) {
    std::vector<uint8_t> sdlKeys(SDL_SCANCODE_B + 1, 1);  // ends before the arrow keys
    uint8_t state[256];
    FillKeyState(sdlKeys.data(), int(sdlKeys.size()), state);
    EXPECT_EQ(state[30], 0x80);   // A
    EXPECT_EQ(state[48], 0x80);   // B
    EXPECT_EQ(state[200], 0);     // Up lies beyond the array
    FillKeyState(nullptr, 0, state);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(state[k], 0);
}

struct FitCase {
    int outW, outH;
    plat::view::PageView want;
};

TEST(SdlPageView, FourToThreeCentredWithWholeNumberFactors) {
    const FitCase cases[] = {
        {960, 720, {0, 0, 960, 720, 3, 3}},      // the default window: 3 across, 3.6 down
        {1920, 1080, {240, 0, 1440, 1080, 4, 5}},  // wide desktop: bars left and right
        {800, 1000, {0, 200, 800, 600, 2, 3}},     // tall window: bars above and below
        {320, 240, {0, 0, 320, 240, 1, 1}},       // smallest window
        {100, 50, {16, 0, 67, 50, 1, 1}},         // below page size: factors stay 1
        {1280, 1024, {0, 32, 1280, 960, 4, 4}},
    };
    for (const FitCase& c : cases) {
        const auto v = plat::view::FitPage(c.outW, c.outH, 320, 200);
        EXPECT_EQ(v.x, c.want.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.y, c.want.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.w, c.want.w) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.h, c.want.h) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.scaleX, c.want.scaleX) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.scaleY, c.want.scaleY) << c.outW << "x" << c.outH;
    }
    const auto empty = plat::view::FitPage(0, 720, 320, 200);
    EXPECT_EQ(empty.w * empty.h, 0);
}

TEST(SdlPageView, DefaultWindowShrinksToTheDesktopKeepingFourToThree) {
    int w = 0, h = 0;
    plat::view::DefaultWindowSize(1920, 1032, &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 720);
    plat::view::DefaultWindowSize(1366, 700, &w, &h);
    EXPECT_EQ(w, 933);
    EXPECT_EQ(h, 700);
    plat::view::DefaultWindowSize(0, 0, &w, &h);  // desktop unknown
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 720);
}

using plat::blank::BlankOffsetNs;
using plat::blank::BlankSchedule;

TEST(SdlBlankSchedule, SeventyBlanksASecondOnTime) {
    BlankSchedule s;
    const int64_t t0 = 5'000'000'000;
    s.Start(t0);
    int64_t now = t0;
    for (int n = 1; n <= 140; ++n) {
        const int64_t due = s.TakeNext(now + 1'000'000);  // each wait starts 1 ms into a frame
        EXPECT_EQ(due, t0 + BlankOffsetNs(n)) << n;
        now = due;
    }
    EXPECT_EQ(now, t0 + 2'000'000'000);  // exactly two seconds, no drift
}

TEST(SdlBlankSchedule, SlightlyLateKeepsTheBeatAndStallsResync) {
    BlankSchedule s;
    s.Start(0);
    const int64_t frame = BlankOffsetNs(1);
    EXPECT_EQ(s.TakeNext(0), frame);
    // Half a frame late for blank 2: no wait (due is past), blank 3 keeps its place.
    EXPECT_EQ(s.TakeNext(BlankOffsetNs(2) + frame / 2), BlankOffsetNs(2));
    EXPECT_EQ(s.TakeNext(BlankOffsetNs(2) + frame / 2), BlankOffsetNs(3));
    // A stall of a second: the count restarts from now instead of racing to catch up.
    const int64_t late = 1'000'000'000 + BlankOffsetNs(3);
    EXPECT_EQ(s.TakeNext(late), late);
    EXPECT_EQ(s.TakeNext(late + 1000), late + frame);
    EXPECT_EQ(s.TakeNext(late + frame), late + BlankOffsetNs(2));
}

TEST(SdlBlankSchedule, FirstWaitWithoutStartDoesNotSleep) {
    BlankSchedule s;
    EXPECT_EQ(s.TakeNext(123), 123);
    EXPECT_EQ(s.TakeNext(124), 123 + BlankOffsetNs(1));
}

// The picture the renderer makes: repeat pixels scaleX x scaleY times, then sample with linear
// filtering at output pixel centres (edges clamped). One channel, in floating point.
double Reference(const std::vector<uint32_t>& page, int pw, int ph, int kx, int ky, int outW,
                 int outH, int x, int y, int shift) {
    const int preW = pw * kx, preH = ph * ky;
    auto axis = [](int i, int out, int pre, int& a, int& b, double& f) {
        double u = (i + 0.5) * pre / out - 0.5;
        if (u < 0) u = 0;
        a = int(std::floor(u));
        f = u - a;
        if (a >= pre - 1) {
            a = pre - 1;
            f = 0;
        }
        b = f > 0 ? a + 1 : a;
    };
    int x0, x1, y0, y1;
    double fx, fy;
    axis(x, outW, preW, x0, x1, fx);
    axis(y, outH, preH, y0, y1, fy);
    auto at = [&](int px, int py) {
        return double((page[size_t(py / ky * pw + px / kx)] >> shift) & 255);
    };
    const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
    const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

TEST(SdlSharpScaler, MatchesEnlargeThenLinearFit) {
    struct Case { int pw, ph, outW, outH; };
    const Case cases[] = {
        {8, 5, 24, 18},   // 3 across exactly, 3.6 down: the default window's proportions
        {8, 5, 37, 23},   // odd sizes both ways
        {8, 5, 8, 6},     // hardly enlarged
        {8, 5, 5, 4},     // smaller than the page
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> page(size_t(c.pw * c.ph));
        for (size_t i = 0; i < page.size(); ++i) {
            page[i] = 0xFF000000u | uint32_t((i * 97) & 255) << 16 |
                      uint32_t((i * 31 + 7) & 255) << 8 | uint32_t((i * 53 + 200) & 255);
        }
        const int kx = std::max(1, c.outW / c.pw), ky = std::max(1, c.outH / c.ph);
        const int pitch = c.outW + 3;
        std::vector<uint32_t> out(size_t(pitch * c.outH), 0x12345678u);
        plat::view::SharpScaler scaler;
        scaler.Scale(page.data(), c.pw, c.ph, kx, ky, out.data(), pitch, c.outW, c.outH);
        for (int y = 0; y < c.outH; ++y) {
            for (int x = 0; x < c.outW; ++x) {
                const uint32_t got = out[size_t(y * pitch + x)];
                ASSERT_EQ(got >> 24, 0xFFu);
                for (int shift : {16, 8, 0}) {
                    const double want =
                        Reference(page, c.pw, c.ph, kx, ky, c.outW, c.outH, x, y, shift);
                    // Fixed-point weights in 1/256 and two roundings down: within 2 levels.
                    EXPECT_NEAR(double((got >> shift) & 255), want, 2.0)
                        << c.outW << "x" << c.outH << " at " << x << "," << y << " shift " << shift;
                }
            }
            EXPECT_EQ(out[size_t(y * pitch + c.outW)], 0x12345678u) << "row " << y << " overran";
        }
    }
}

// From the 8-bit page and its palette the picture is the one made from the page in 32-bit colour,
// word for word, at whole and uneven factors.
TEST(SdlSharpScaler, IndexedPageGivesThePictureOfItsColours) {
    const int pw = 37, ph = 23;
    std::vector<uint8_t> page(size_t(pw * ph));
    for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 131 + i / 7);
    plat::PaletteColour palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13), 0};
    uint32_t words[256];
    plat::PaletteWords(palette, words);
    std::vector<uint32_t> colours(page.size());
    plat::ConvertPage(page.data(), pw, ph, pw, palette, colours.data(), pw);
    for (const int outW : {37, 111, 150}) {
        const int outH = outW * ph / pw + 1, pitch = outW + 2;
        std::vector<uint32_t> fromColours(size_t(pitch * outH), 7u), fromIndices(size_t(pitch * outH), 7u);
        plat::view::SharpScaler a, b;
        const int k = std::max(1, outW / pw);
        a.Scale(colours.data(), pw, ph, k, k, fromColours.data(), pitch, outW, outH);
        b.ScaleIndexed(page.data(), words, pw, ph, k, k, fromIndices.data(), pitch, outW, outH);
        EXPECT_EQ(fromIndices, fromColours) << outW;
    }
}

// Drawn again into the same place, only the rows of changed page rows are written (the rest is
// left as the last call left it), and the picture is still the whole one; a new palette, a new
// place or Forget draw every row.
TEST(SdlSharpScaler, IndexedPageRedrawsOnlyTheRowsThatChanged) {
    const int pw = 20, ph = 10, outW = 60, outH = 36;  // three across, 3.6 down: blended rows too
    std::vector<uint8_t> page(size_t(pw * ph));
    for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 7);
    uint32_t words[256];
    for (uint32_t i = 0; i < 256; ++i) words[i] = 0xFF000000u | i * 0x010203u;
    auto fresh = [&](const uint32_t* w) {
        std::vector<uint32_t> out(size_t(outW * outH));
        plat::view::SharpScaler s;
        s.ScaleIndexed(page.data(), w, pw, ph, 3, 3, out.data(), outW, outW, outH);
        return out;
    };
    plat::view::SharpScaler scaler;
    std::vector<uint32_t> out(size_t(outW * outH));
    scaler.ScaleIndexed(page.data(), words, pw, ph, 3, 3, out.data(), outW, outW, outH);
    ASSERT_EQ(out, fresh(words));
    // Page row 4 changes; a marker put in every output row shows which rows were written.
    page[4 * pw + 3] = 99;
    for (int y = 0; y < outH; ++y) out[size_t(y * outW)] = 1u;
    scaler.ScaleIndexed(page.data(), words, pw, ph, 3, 3, out.data(), outW, outW, outH);
    const std::vector<uint32_t> want = fresh(words);
    int written = 0;
    for (int y = 0; y < outH; ++y) {
        if (out[size_t(y * outW)] == 1u) continue;
        ++written;
        EXPECT_TRUE(std::equal(out.begin() + y * outW, out.begin() + (y + 1) * outW, want.begin() + y * outW)) << y;
    }
    EXPECT_GE(written, 3);
    EXPECT_LE(written, 6);
    EXPECT_EQ(out[size_t(4 * 36 / 10 * outW + 10)], want[size_t(4 * 36 / 10 * outW + 10)]);
    // Nothing changed: nothing written. Another palette, or Forget: everything.
    scaler.ScaleIndexed(page.data(), words, pw, ph, 3, 3, out.data(), outW, outW, outH);
    for (int y = 0; y < outH; ++y) out[size_t(y * outW)] = 1u;
    scaler.ScaleIndexed(page.data(), words, pw, ph, 3, 3, out.data(), outW, outW, outH);
    for (int y = 0; y < outH; ++y) EXPECT_EQ(out[size_t(y * outW)], 1u) << y;
    uint32_t other[256];
    for (uint32_t i = 0; i < 256; ++i) other[i] = 0xFF000000u | (255 - i) * 0x010101u;
    scaler.ScaleIndexed(page.data(), other, pw, ph, 3, 3, out.data(), outW, outW, outH);
    EXPECT_EQ(out, fresh(other));
    for (int y = 0; y < outH; ++y) out[size_t(y * outW)] = 1u;
    scaler.Forget();
    scaler.ScaleIndexed(page.data(), other, pw, ph, 3, 3, out.data(), outW, outW, outH);
    EXPECT_EQ(out, fresh(other));
}

// Where the width is a whole multiple of the page's, the rows are blended before their pixels are
// repeated: the picture must be word for word the one of repeating first, then blending, with the
// same taps and the same fixed-point weights, for every repeat count (2, 3 and 4 have their own
// vector code) and into a pitch wider than the picture.
TEST(SdlSharpScaler, RepeatedColumnsGiveTheTwoPassPictureExactly) {
    const int pw = 9, ph = 5;
    std::vector<uint32_t> page(size_t(pw * ph));
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = 0xFF000000u | uint32_t((i * 97) & 255) << 16 | uint32_t((i * 31 + 7) & 255) << 8 | uint32_t((i * 53 + 200) & 255);
    auto mix = [](uint32_t a, uint32_t b, uint32_t w) {
        uint32_t r = 0xFF000000u;
        for (int shift : {0, 8, 16}) r |= ((((a >> shift) & 255) * (256 - w) + ((b >> shift) & 255) * w) >> 8) << shift;
        return r;
    };
    for (const int k : {1, 2, 3, 4, 5}) {
        for (const int outH : {ph * k, ph * k + 3, ph * k * 6 / 5}) {
            const int outW = pw * k, pitch = outW + 5;
            std::vector<plat::view::SharpScaler::Tap> columns, rows;
            plat::view::SharpScaler::MakeTaps(outW, pw, k, columns);
            plat::view::SharpScaler::MakeTaps(outH, ph, std::max(1, outH / ph), rows);
            std::vector<uint32_t> out(size_t(pitch * outH), 0x12345678u);
            plat::view::SharpScaler scaler;
            scaler.Scale(page.data(), pw, ph, k, std::max(1, outH / ph), out.data(), pitch, outW, outH);
            for (int y = 0; y < outH; ++y) {
                const auto& r = rows[size_t(y)];
                for (int x = 0; x < outW; ++x) {
                    const auto& c = columns[size_t(x)];
                    auto across = [&](int row) {
                        return mix(page[size_t(row * pw + c.first)], page[size_t(row * pw + c.second)], c.weight);
                    };
                    ASSERT_EQ(out[size_t(y * pitch + x)], mix(across(r.first), across(r.second), r.weight))
                        << k << " " << outH << " at " << x << "," << y;
                }
                ASSERT_EQ(out[size_t(y * pitch + outW)], 0x12345678u) << "row " << y << " overran";
            }
        }
    }
}

TEST(SdlSharpScaler, WholeNumberFactorsCopyPixelsWithoutBlending) {
    std::vector<uint32_t> page = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};  // 2 x 2
    std::vector<uint32_t> out(6 * 4);
    plat::view::SharpScaler scaler;
    scaler.Scale(page.data(), 2, 2, 3, 2, out.data(), 6, 6, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(out[size_t(y * 6 + x)], page[size_t(y / 2 * 2 + x / 3)]);
        }
    }
}

}  // namespace
