// The command line (what it asks for, or what is printed and the exit status) and the choice of
// data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/launch.h"

namespace {

namespace fs = std::filesystem;

// Puts the program name in front as argv[0], so each case lists only its options and
// ParseCommandLine gets an argc one larger than the case's list. The vector is taken by value, so
// the insert never changes a caller's table.
LaunchRequest Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zemsloot");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// Builds the usage text once, from a plain --help parse, and keeps it in a function-local static.
// Every bad-argument case expects exactly this text after its one error line, so all of them share
// a single copy.
const std::string& Help() {
    static const std::string help = Parse({"--help"}).message;
    return help;
}

// An exitStatus of -1 means the program should go on and start. A width and height of 0 mean no
// size was asked for. An empty data folder is left for ChooseDataFolder to fill. The size limits
// are inclusive at both ends: 320x240 and 7680x4320 are both accepted.
TEST(CommandLine, GoodArgumentsSayHowToStart) {
    const struct {
        std::vector<const char*> args;
        bool fullScreen;
        int width, height;
        const char* data;
    } cases[] = {
        {{}, false, 0, 0, ""},
        {{"--fullscreen"}, true, 0, 0, ""},
        {{"--window", "800x600"}, false, 800, 600, ""},
        {{"--window=1024x768"}, false, 1024, 768, ""},
        {{"--window", "320x240"}, false, 320, 240, ""},  // the smallest
        {{"--window", "7680x4320"}, false, 7680, 4320, ""},  // the largest: an 8K display
        {{"--data", "/some/where"}, false, 0, 0, "/some/where"},
        {{"--data=my data", "--window", "640x480"}, false, 640, 480, "my data"},
        {{"--data", "a", "--data", "b"}, false, 0, 0, "b"},  // the last one counts
    };
    for (const auto& c : cases) {
        const LaunchRequest r = Parse(c.args);
        // The first argument labels a failing case; the empty case has no args[0], so it prints
        // "(none)" instead.
        const std::string name = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.exitStatus, -1) << name << ": " << r.message;
        EXPECT_EQ(r.window.fullScreen, c.fullScreen) << name;
        EXPECT_EQ(r.window.width, c.width) << name;
        EXPECT_EQ(r.window.height, c.height) << name;
        EXPECT_EQ(r.dataFolder, c.data) << name;
    }
}

// --help and --version both end with status 0 and print their text rather than starting. The usage
// must name each option and the installed data path, so the help cannot drift from what the parser
// and ChooseDataFolder accept.
TEST(CommandLine, HelpAndVersionPrintAndEndWell) {
    EXPECT_EQ(Parse({"--version"}).exitStatus, 0);
    EXPECT_EQ(Parse({"--version"}).message, "Zem's Loot " ZEM_VERSION "\n");
    EXPECT_EQ(Parse({"--help"}).exitStatus, 0);
    // rfind with start position 0 can only match at index 0, so this is a starts-with check.
    EXPECT_EQ(Help().rfind("Usage: zemsloot ", 0), 0u);
    for (const char* option : {"--fullscreen", "--window WIDTHxHEIGHT", "--data DIR", "--version"})
        EXPECT_NE(Help().find(option), std::string::npos) << option;
    EXPECT_NE(Help().find(InstalledDataFromExe), std::string::npos);
    EXPECT_NE(Help().find("at most 7680x4320"), std::string::npos);
}

// The first problem found decides the line: "--fullscreen --bogus --help" reports --bogus, not
// --help. Sizes are checked in stages: 9999999999 overflows int and must count as "not a size"
// rather than wrap into range. Each dimension is held to its own bounds, so 7681x600 and 800x4321
// both fail. A second --replay is refused even when it names the same file.
TEST(CommandLine, BadArgumentsGiveOneLineThenTheUsageAndStatusTwo) {
    const struct {
        std::vector<const char*> args;
        const char* line;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-f"}, "unknown option -f"},
        {{"--fullscreen", "--bogus", "--help"}, "unknown option --bogus"},
        {{"extra"}, "unexpected argument extra"},
        {{"--window"}, "--window needs a size such as 960x720"},
        {{"--data"}, "--data needs a folder"},
        {{"--data="}, "--data needs a folder"},
        {{"--window", "800"}, "--window 800: not a size such as 960x720"},
        {{"--window", "800x"}, "--window 800x: not a size such as 960x720"},
        {{"--window", "-800x600"}, "--window -800x600: not a size such as 960x720"},
        {{"--window", "800x600x2"}, "--window 800x600x2: not a size such as 960x720"},
        {{"--window", "800 x 600"}, "--window 800 x 600: not a size such as 960x720"},
        {{"--window", "9999999999x600"}, "--window 9999999999x600: not a size such as 960x720"},
        {{"--window=319x240"}, "--window 319x240: the smallest window is 320x240"},
        {{"--window", "640x0"}, "--window 640x0: the smallest window is 320x240"},
        {{"--window", "7681x600"}, "--window 7681x600: the largest window is 7680x4320"},
        {{"--window", "800x4321"}, "--window 800x4321: the largest window is 7680x4320"},
        {{"--window", "16384x16384"}, "--window 16384x16384: the largest window is 7680x4320"},
        {{"--help", "--no-such-thing"}, "--help takes no other arguments"},
        {{"--help", "--bogus"}, "--help takes no other arguments"},
        {{"--version", "extra"}, "--version takes no other arguments"},
        {{"--fullscreen", "--version"}, "--version takes no other arguments"},
        {{"--fullscreen", "--window", "800x600"}, "--fullscreen and --window exclude each other"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--replay", "a.run", "--replay", "b.run"}, "--replay plays one run file: given twice"},
        {{"--replay=a.run", "--no-save", "--replay=a.run"}, "--replay plays one run file: given twice"},
    };
    for (const auto& c : cases) {
        const LaunchRequest r = Parse(c.args);
        EXPECT_EQ(r.exitStatus, 2) << c.line;
        // A failure message is "zemsloot: ", one line, a newline and then the whole usage text,
        // with nothing else after it.
        EXPECT_EQ(r.message, std::string("zemsloot: ") + c.line + "\n" + Help());
    }
}

// --replay takes its file either as the next argument or after '='. An empty value after '=' fails
// with status 2, the same as a missing value.
TEST(CommandLine, NoSaveAndReplay) {
    EXPECT_FALSE(Parse({}).noSave);
    EXPECT_TRUE(Parse({"--no-save"}).noSave);
    EXPECT_EQ(Parse({"--replay", "best-island3.run"}).replayFile, "best-island3.run");
    EXPECT_EQ(Parse({"--no-save", "--replay=my run"}).replayFile, "my run");
    for (const char* option : {"--no-save", "--replay FILE"}) EXPECT_NE(Help().find(option), std::string::npos);
    EXPECT_EQ(Parse({"--replay"}).message, "zemsloot: --replay needs a run file\n" + Help());
    EXPECT_EQ(Parse({"--replay="}).exitStatus, 2);
    EXPECT_EQ(Parse({"--no-save=1"}).message, "zemsloot: --no-save takes no value\n" + Help());
}

// A program folder with data beside it, an installed data folder, both or neither.
class DataFolder : public ::testing::Test {
protected:
    // The root folder is named after the test and removed before use, so folders left by an
    // earlier run cannot decide which candidate exists. installed is normalized lexically so that
    // it compares as a plain string with the path ChooseDataFolder reports.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("zem_launch_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        bin = root / "bin";
        fs::create_directories(bin);
        beside = bin / "data";
        installed = (bin / InstalledDataFromExe).lexically_normal();
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, bin, beside, installed;
};

// The order of choice is: a folder given on the command line, then data beside the program, then
// the installed folder. Each case removes both candidates and recreates only those it asks for, so
// nothing carries over from the case before.
TEST_F(DataFolder, GivenThenBesideTheProgramThenInstalled) {
    const fs::path given = root / "elsewhere";
    fs::create_directories(given);
    const struct {
        bool give, makeBeside, makeInstalled;
        const fs::path* chosen;
    } cases[] = {
        {true, true, true, &given},
        {false, true, true, &beside},
        {false, false, true, &installed},
    };
    for (const auto& c : cases) {
        fs::remove_all(beside);
        fs::remove_all(installed);
        if (c.makeBeside) fs::create_directories(beside);
        if (c.makeInstalled) fs::create_directories(installed);
        LaunchRequest r;
        if (c.give) r.dataFolder = given.string();
        ChooseDataFolder(r, bin.string());
        EXPECT_EQ(r.exitStatus, -1) << r.message;
        EXPECT_EQ(r.dataFolder, c.chosen->string());
    }
}

// SetUp creates only bin, so neither candidate exists. That is status 1, not 2, because no
// argument was wrong, and the message names both places that were searched.
TEST_F(DataFolder, NoneFoundNamesWhereItLooked) {
    LaunchRequest r;
    ChooseDataFolder(r, bin.string());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.message.find(beside.string()), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(installed.string()), std::string::npos) << r.message;
}

// A given folder that does not exist is reported as a bad --data value, with the usage text. The
// existing folder beside the program is not used as a fallback.
TEST_F(DataFolder, MissingGivenFolderIsABadValue) {
    fs::create_directories(beside);  // not taken instead
    LaunchRequest r = Parse({"--data", "/no/such/folder"});
    ChooseDataFolder(r, bin.string());
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.message, "zemsloot: --data /no/such/folder: no such folder\n" + Help());
}

}  // namespace
