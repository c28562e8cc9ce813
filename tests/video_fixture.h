// Test fixture: a fresh headless display with the graphics library started.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/sprite.h"

class VideoTest : public ::testing::Test {
public:
    void SetUp() override {
        plat::headless::Reset();
        StartGraphics();
    }
    void TearDown() override { ShutdownGraphics(); }

    static uint8_t BackPixel(int x, int y) {
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        plat::LockSurface(BackPage, &px, &pitch);
        const uint8_t v = px[y * pitch + x];
        plat::UnlockSurface(BackPage);
        return v;
    }
    // Counts back-page pixels of a colour inside a rectangle.
    static int CountColour(int x0, int y0, int x1, int y1, uint8_t colour) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += BackPixel(x, y) == colour;
        return n;
    }
    // A sprite whose pixel (x, y) holds fill(x, y).
    template <typename Fill>
    static void MakeSprite(Sprite* s, int w, int h, uint32_t flags, Fill fill) {
        CreateSprite(s, w, h, flags);
        LockSprite(s);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) s->pixels[y * s->pitch + x] = static_cast<uint8_t>(fill(x, y));
        UnlockSprite(s);
    }
};
