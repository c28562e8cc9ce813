// The platform's small text font: shape, spacing, colour and clipping.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Paper and ink differ, so Ink() can tell every written pixel from the background.
constexpr uint8_t kPaper = 7;
constexpr uint8_t kInk = 9;

class TextFont : public ::testing::Test {
protected:
    // Each test starts on a 40 x 20 surface filled with paper.
    void SetUp() override { Make(40, 20); }
    void TearDown() override {
        plat::ReleaseSurface(surface_);
        // Only a test that called Clip has a clipper to release.
        if (clipper_ != nullptr) plat::ReleaseClipper(clipper_);
    }
    void Make(int32_t w, int32_t h) {
        if (surface_ != nullptr) plat::ReleaseSurface(surface_);
        surface_ = plat::CreateSurface(w, h);
        ASSERT_NE(surface_, nullptr);
        w_ = w;
        h_ = h;
        ASSERT_TRUE(plat::FillBlt(surface_, plat::Rect{0, 0, w, h}, kPaper));
    }
    void Draw(int32_t x, int32_t y, const std::string& text, uint8_t colour = kInk) {
        plat::TextOut(surface_, x, y, text.data(), int32_t(text.size()), colour);
    }
    uint8_t At(int32_t x, int32_t y) {
        uint8_t* p = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(plat::LockSurface(surface_, &p, &pitch));
        // The row stride is the locked pitch, which need not equal the width.
        const uint8_t v = p[y * pitch + x];
        plat::UnlockSurface(surface_);
        return v;
    }
    // The inked pixels as (x, y) pairs, to compare drawings.
    std::set<std::pair<int, int>> Ink() {
        std::set<std::pair<int, int>> ink;
        for (int32_t y = 0; y < h_; ++y) {
            for (int32_t x = 0; x < w_; ++x) {
                const uint8_t v = At(x, y);
                if (v != kPaper) {
                    // Any pixel that is not paper must be ink, so text writes only ink and leaves
                    // the paper around the glyphs untouched.
                    EXPECT_EQ(v, kInk) << x << "," << y;
                    ink.insert({x, y});
                }
            }
        }
        return ink;
    }
    // The rectangles become the clip list of the current surface.
    void Clip(std::vector<plat::Rect> rects) {
        clipper_ = plat::CreateClipper();
        ASSERT_NE(clipper_, nullptr);
        ASSERT_TRUE(plat::SetClipList(clipper_, rects.data(), int(rects.size())));
        ASSERT_TRUE(plat::AttachClipper(surface_, clipper_));
    }

    plat::Surface* surface_ = nullptr;
    plat::Clipper* clipper_ = nullptr;
    int32_t w_ = 0, h_ = 0;
};

TEST_F(TextFont, CellIsSixWideWithAverageWidthToMatch) {
    EXPECT_EQ(plat::TextAverageCharWidth(), 6);
    EXPECT_GE(plat::TextHeight(), 9);
}

TEST_F(TextFont, DashIsOneRowOfFiveInTheInkColourOnTransparentPaper) {
    Draw(3, 4, "--");
    std::set<std::pair<int, int>> want;
    for (int x = 0; x < 5; ++x) {
        want.insert({3 + x, 7});
        want.insert({3 + 6 + x, 7});  // the next cell begins one average width on
    }
    EXPECT_EQ(Ink(), want);
}

TEST_F(TextFont, EveryPrintableGlyphIsDistinctAndKeepsItsSpacingColumn) {
    std::vector<std::set<std::pair<int, int>>> seen;
    // Printable ASCII from '!' to '~', each drawn at (1, 1) on a fresh surface, must ink only
    // columns 1 to 5 and rows 1 to 9, keeping the cell's sixth column blank for spacing, and no
    // two glyphs may match.
    for (int c = 33; c <= 126; ++c) {
        Make(12, 14);
        Draw(1, 1, std::string(1, char(c)));
        const auto ink = Ink();
        EXPECT_FALSE(ink.empty()) << "'" << char(c) << "' has no ink";
        for (const auto& p : ink) {
            EXPECT_TRUE(p.first >= 1 && p.first < 6 && p.second >= 1 && p.second < 10)
                << "'" << char(c) << "' inks " << p.first << "," << p.second;
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NE(seen[i], ink)
                << "'" << char(33 + i) << "' and '" << char(c) << "' look alike";
        }
        seen.push_back(ink);
    }
    Make(12, 14);
    Draw(1, 1, " ");
    EXPECT_TRUE(Ink().empty());
}

TEST_F(TextFont, UnprintableCharactersShowAsQuestionMarks) {
    Draw(0, 0, "?");
    const auto question = Ink();
    // A control code, DEL and a byte above ASCII.
    for (const char* odd : {"\x01", "\x7F", "\xC4"}) {
        Make(40, 20);
        Draw(0, 0, odd);
        EXPECT_EQ(Ink(), question) << int(static_cast<unsigned char>(odd[0]));
    }
}

TEST_F(TextFont, LengthLimitsTheText) {
    const char text[] = "--xx";
    // Only the first character counts, so one dash of five pixels is drawn.
    plat::TextOut(surface_, 0, 0, text, 1, kInk);
    EXPECT_EQ(Ink().size(), 5u);  // one dash
    Make(40, 20);
    // A zero or negative length, null text and a null surface must all draw nothing.
    plat::TextOut(surface_, 0, 0, text, 0, kInk);
    plat::TextOut(surface_, 0, 0, text, -4, kInk);
    plat::TextOut(surface_, 0, 0, nullptr, 4, kInk);
    plat::TextOut(nullptr, 0, 0, text, 4, kInk);
    EXPECT_TRUE(Ink().empty());
}

TEST_F(TextFont, ClippedAtTheSurfaceEdges) {
    // The dash sits on row y + 3, so drawing at -3 puts it on row 0; the second dash covers
    // columns 3 to 7.
    Draw(-3, -3, "--");  // first dash: columns -3..1, row 0
    std::set<std::pair<int, int>> want{{0, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}};
    EXPECT_EQ(Ink(), want);

    Make(40, 20);
    // 17 + 3 = 20 is one row past the surface's last row.
    Draw(36, 17, "--");  // row 20 lies below the surface; columns 36..39 and nothing more
    EXPECT_TRUE(Ink().empty());
    Draw(36, 10, "--");
    want = {{36, 13}, {37, 13}, {38, 13}, {39, 13}};
    EXPECT_EQ(Ink(), want);

    Make(40, 20);
    // Extreme positions must not wrap around onto the surface.
    for (int32_t x : {INT32_MIN, INT32_MAX - 3, -1000}) {
        for (int32_t y : {INT32_MIN, INT32_MAX - 3, 0}) Draw(x, y, "WWWWWWWW");
    }
    EXPECT_TRUE(Ink().empty());
}

TEST_F(TextFont, ConfinedToTheClipListRectangles) {
    // The rectangles overlap; together they let through columns 0 to 4 and 6 to 8, so columns 5, 9
    // and 10 of the dashes are cut.
    Clip({plat::Rect{0, 0, 4, 20}, plat::Rect{6, 0, 9, 20}, plat::Rect{2, 0, 5, 20}});
    Draw(0, 0, "--");  // dashes on row 3, columns 0..4 and 6..10
    std::set<std::pair<int, int>> want{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3},
                                       {6, 3}, {7, 3}, {8, 3}};
    EXPECT_EQ(Ink(), want);
}

TEST_F(TextFont, EmptyClipListDrawsNothingAndRectanglesBeyondTheSurfaceAreCut) {
    Clip({});
    Draw(0, 0, "Hello");
    EXPECT_TRUE(Ink().empty());
    // A rectangle reaching past the surface is cut to the surface's 40 columns.
    const plat::Rect huge{-100, -100, 1000, 1000};
    ASSERT_TRUE(plat::SetClipList(clipper_, &huge, 1));
    Draw(36, 0, "--");
    std::set<std::pair<int, int>> want{{36, 3}, {37, 3}, {38, 3}, {39, 3}};
    EXPECT_EQ(Ink(), want);
}

}  // namespace
