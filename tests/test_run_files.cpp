// Run files: the run-length coded keys and recorded positions read back as written, and every
// malformed line refused with its number.
#include <gtest/gtest.h>

#include <string>

#include "runfile.h"

namespace {

// Checks the run file text written by route::FormatRun and read by route::ParseRun. A run with an
// island, a note, keys and two positions is formatted, parsed back and compared. Each entry of a
// table of malformed texts must be refused with a given message. The key letters are checked both
// ways, through ParseKeys and KeyText.
TEST(RunFile, WrittenRunReadsBackTheSame) {
    route::Run run;
    run.island = 3;
    run.notes = {"a note"};
    run.keys = {0, 0, route::KEY_RIGHT, route::KEY_RIGHT | route::KEY_JUMP, route::KEY_RIGHT, route::KEY_RIGHT,
                route::KEY_LEFT | route::KEY_UP | route::KEY_DOWN | route::KEY_FIRE};
    run.checkpoints = {{2, 1.5f, 100.0f}, {6, 123.456789f, 0.1f}};
    const std::string text = route::FormatRun(run);
    // The seven ticks are coded as runs of equal keys: the two empty ticks give "2 -", then one R,
    // one RJ, two R and one LUDF. The leading newline anchors the match at the start of a line.
    EXPECT_NE(text.find("\n2 -\n1 R\n1 RJ\n2 R\n1 LUDF\n"), std::string::npos) << text;

    route::Run back;
    std::string error;
    ASSERT_TRUE(route::ParseRun(text, back, error)) << error;
    EXPECT_EQ(back.island, 3);
    EXPECT_EQ(back.keys, run.keys);
    EXPECT_EQ(back.notes, run.notes);
    ASSERT_EQ(back.checkpoints.size(), 2u);
    EXPECT_EQ(back.checkpoints[1].tick, 6);
    EXPECT_EQ(back.checkpoints[1].x, 123.456789f);  // exact: the replay compares floats bit for bit
    EXPECT_EQ(back.checkpoints[1].y, 0.1f);
}

TEST(RunFile, MalformedTextIsRefusedWithItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "no keys"},
        {"island 6\nkeys\nend\n", "line 1: island number"},
        {"keys\n1 R\nend\n", "line 1: \"island N\" must come"},
        {"island 1\nkeys\n1 R\n", "no \"end\""},
        {"island 1\nkeys\n0 R\nend\n", "line 3: \"COUNT KEYS\""},
        {"island 1\nkeys\n-3 R\nend\n", "line 3: \"COUNT KEYS\""},
        {"island 1\nkeys\n2 RX\nend\n", "line 3: unknown keys"},
        {"island 1\nkeys\n2 RR\nend\n", "line 3: unknown keys"},
        {"island 1\nkeys\n2\nend\n", "line 3: \"COUNT KEYS\""},
        {"island 1\nkeys\n999999 R\n999999 R\nend\n", "line 4: too many ticks"},
        {"island 1\nkeys\n5 R\nend\nat 5 1 2\n", "line 5: position after the last tick"},
        {"island 1\nkeys\n5 R\nend\nat 3 1 2\nat 3 1 2\n", "line 6: positions out of order"},
        {"island 1\nkeys\n5 R\nend\nat 3 1.5x 2\n", "line 5: \"at TICK X Y\""},
        {"island 1\nkeys\n5 R\nend\nat 3 1\n", "line 5: \"at TICK X Y\""},
    };
    // Each error only has to contain its expected text, so a longer message still passes.
    for (const auto& c : cases) {
        route::Run run;
        std::string error;
        EXPECT_FALSE(route::ParseRun(c.text, run, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(RunFile, KeyLettersCoverEveryKeyAndNone) {
    uint8_t keys = 0xFF;
    ASSERT_TRUE(route::ParseKeys("-", keys));
    // "-" means no keys, so the 0xFF set beforehand must be cleared to 0, not kept.
    EXPECT_EQ(keys, 0);
    ASSERT_TRUE(route::ParseKeys("FJDURL", keys));
    // Six letters in any order set all six key bits, giving 63. KeyText writes them back in its
    // own fixed order, LRUDJF.
    EXPECT_EQ(keys, 63);
    EXPECT_EQ(route::KeyText(63), "LRUDJF");
    EXPECT_FALSE(route::ParseKeys("", keys));
    // Lower case is refused, so "r" does not stand for R.
    EXPECT_FALSE(route::ParseKeys("r", keys));
}

}  // namespace
