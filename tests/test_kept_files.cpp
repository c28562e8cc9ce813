// The settings and progress files: round trips, damaged and foreign files, and safe writing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/island.h"
#include "keep/run_record.h"
#include "keep_fixture.h"
#include "key_script.h"
#include "platform/headless/headless.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace {

using keeptest::KeepFixture;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The new files of writes left in a folder (there should never be any after a write).
int NewFilesIn(const std::filesystem::path& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        n += e.path().filename().string().find(".new") != std::string::npos;
    return n;
}

// Start-up's reading of the kept files from a clean slate, and what it said on standard error.
std::string LoadKeptSaying() {
    keeptest::ResetKeep();
    KeepingOn = true;
    ::testing::internal::CaptureStderr();
    LoadKept();
    return ::testing::internal::GetCapturedStderr();
}

using KeptFiles = KeepFixture;

TEST_F(KeptFiles, SettingsAndProgressSurviveARestart) {
    OptionTable[OPTION_SFX_VOLUME].value = 35;
    OptionTable[OPTION_BRIGHTNESS].value = 150;
    OptionTable[OPTION_INVERT_CTRL_ALT].value = 1;
    OptionTable[OPTION_FRAME_RATE].value = 120;
    IslandsReached = 3;
    StartIslandChoice = 3;
    BestTicks[0] = 3175;
    BestTicks[2] = 9000;
    KeepSettings();
    KeepProgress();
    EXPECT_NE(ReadAll(SettingsPath()).find("\nversion = 1\n"), std::string::npos);
    EXPECT_NE(ReadAll(SettingsPath()).find("\nbrightness = 150\n"), std::string::npos);

    keeptest::ResetKeep();  // a new start of the program
    KeepingOn = true;
    LoadKept();
    EXPECT_EQ(OptionTable[OPTION_SFX_VOLUME].value, 35);
    EXPECT_EQ(OptionTable[OPTION_MUSIC_VOLUME].value, 100);
    EXPECT_EQ(OptionTable[OPTION_BRIGHTNESS].value, 150);
    EXPECT_EQ(OptionTable[OPTION_INVERT_CTRL_ALT].value, 1);
    EXPECT_EQ(OptionTable[OPTION_FRAME_RATE].value, 120);
    EXPECT_EQ(FrameRateSetting, 120);  // in effect at once, not only after the options screen
    EXPECT_EQ(IslandsReached, 3);
    EXPECT_EQ(StartIslandChoice, 3);
    EXPECT_EQ(StartIslandIndex(), 2);
    EXPECT_EQ(BestTicks[0], 3175);
    EXPECT_EQ(BestTicks[1], 0);
    EXPECT_EQ(BestTicks[2], 9000);
    FrameRateSetting = FRAME_RATE_NATURAL;
}

// A file that is no settings file of this version at all (a damaged line is the next test's).
TEST_F(KeptFiles, BadFilesGiveTheDefaultsAndOneLineNamingThem) {
    struct Case {
        const char* what;
        std::string settings;
        bool folder;  // a folder in the file's place
    };
    const std::string huge = "version = 1\n# " + std::string(plat::kKeptFileLargest, 'x') + "\n";
    const Case cases[] = {
        {"empty", "", false},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"foreign", "[General]\nvolume=3\n", false},
        {"other version", "version = 2\nsfx_volume = 35\n", false},
        {"huge", huge, false},
        {"a folder", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(SettingsPath());
        if (c.folder) {
            std::filesystem::create_directories(SettingsPath());
        } else {
            WriteAll(SettingsPath(), c.settings);
        }
        const std::string said = LoadKeptSaying();
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find(SettingsPath().string()), std::string::npos) << said;
        EXPECT_NE(said.find("the defaults are used"), std::string::npos) << said;
        const int32_t defaults[5] = {100, 100, 100, 0, 0};
        for (int row = 0; row < 5; ++row) EXPECT_EQ(OptionTable[row].value, defaults[row]);
    }
}

TEST_F(KeptFiles, AFirstStartIsQuietAndADamagedProgressIsNamed) {
    ::testing::internal::CaptureStderr();
    LoadKept();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    WriteAll(ProgressPath(), "version = 1\nreached = three\n");
    const std::string said = LoadKeptSaying();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(ProgressPath().string()), std::string::npos) << said;
    EXPECT_EQ(IslandsReached, 1);
}

TEST_F(KeptFiles, ValuesOutOfRangeAreClampedAndUnknownNamesIgnored) {
    WriteAll(SettingsPath(),
             "version = 1\nsfx_volume = 33\nmusic_volume = -40\nbrightness = 999\nswap_jump_fire = 7\n"
             "frame_rate = 55\nstart_island = 9\nwindow_size = 2\n");
    WriteAll(ProgressPath(), "version = 1\nreached = 2\nbest_1 = -5\nbest_2 = 99999999\nbest_6 = 10\n");
    keeptest::ResetKeep();
    KeepingOn = true;
    ::testing::internal::CaptureStderr();
    LoadKept();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(OptionTable[OPTION_SFX_VOLUME].value, 30);  // on the 5 % steps the options screen moves by
    EXPECT_EQ(OptionTable[OPTION_MUSIC_VOLUME].value, 0);
    EXPECT_EQ(OptionTable[OPTION_BRIGHTNESS].value, 200);
    EXPECT_EQ(OptionTable[OPTION_INVERT_CTRL_ALT].value, 1);
    EXPECT_EQ(OptionTable[OPTION_FRAME_RATE].value, 50);
    EXPECT_EQ(IslandsReached, 2);
    EXPECT_EQ(StartIslandChoice, 2);  // never beyond the island reached
    EXPECT_EQ(BestTicks[0], 0);
    EXPECT_EQ(BestTicks[1], 99 * 180);
    FrameRateSetting = FRAME_RATE_NATURAL;
}

TEST_F(KeptFiles, AFailedWriteIsReportedAndLeavesTheOldFileWhole) {
    OptionTable[OPTION_SFX_VOLUME].value = 50;
    KeepSettings();
    const std::string before = ReadAll(SettingsPath());
    ASSERT_NE(before.find("sfx_volume = 50"), std::string::npos);

    // A folder where the file goes: the rename fails and says so, nothing half-written is left.
    std::filesystem::remove(SettingsPath());
    std::filesystem::create_directories(SettingsPath());
    OptionTable[OPTION_SFX_VOLUME].value = 60;
    ::testing::internal::CaptureStderr();
    KeepSettings();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(SettingsPath().string()), std::string::npos) << said;
    EXPECT_NE(said.find("Is a directory"), std::string::npos) << said;  // the true reason
    EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
    EXPECT_EQ(NewFilesIn(SettingsPath().parent_path()), 0);
    std::filesystem::remove_all(SettingsPath());

    // A folder that may not be written to (file permissions do not hold for root).
    if (geteuid() != 0) {
        KeepSettings();
        const std::string kept = ReadAll(SettingsPath());
        chmod(SettingsPath().parent_path().c_str(), 0500);
        OptionTable[OPTION_SFX_VOLUME].value = 70;
        ::testing::internal::CaptureStderr();
        KeepSettings();
        said = ::testing::internal::GetCapturedStderr();
        chmod(SettingsPath().parent_path().c_str(), 0700);
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
        EXPECT_EQ(ReadAll(SettingsPath()), kept);
    }
}

TEST_F(KeptFiles, OnlyAChangeIsWrittenAndNoSaveTouchesNothing) {
    KeepSettings();  // nothing changed since start-up
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    OptionTable[OPTION_MUSIC_VOLUME].value = 45;
    KeepSettings();
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));

    WriteAll(SettingsPath(), "version = 1\nmusic_volume = 5\n");
    keeptest::ResetKeep();  // KeepingOn is off, as with --no-save
    LoadKept();
    EXPECT_EQ(OptionTable[OPTION_MUSIC_VOLUME].value, 100);
    OptionTable[OPTION_MUSIC_VOLUME].value = 80;
    KeepSettings();
    IslandsReached = 4;
    KeepProgress();
    EXPECT_EQ(ReadAll(SettingsPath()), "version = 1\nmusic_volume = 5\n");
    EXPECT_FALSE(std::filesystem::exists(ProgressPath()));
}

TEST_F(KeptFiles, WithoutXdgFoldersTheHomeFolderIsUsed) {
    const char* home = std::getenv("HOME");
    const std::string oldHome = home != nullptr ? home : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", root.c_str(), 1);
    EXPECT_EQ(plat::KeptFileWhere(plat::KEPT_CONFIG, "settings"), root.string() + "/.config/zemsloot/settings");
    EXPECT_EQ(plat::KeptFileWhere(plat::KEPT_DATA, "progress"), root.string() + "/.local/share/zemsloot/progress");
    std::string problem;
    EXPECT_TRUE(plat::WriteKeptFile(plat::KEPT_DATA, "progress", "version = 1\n", &problem)) << problem;
    EXPECT_EQ(ReadAll(root / ".local/share/zemsloot/progress"), "version = 1\n");
    EXPECT_FALSE(plat::WriteKeptFile(plat::KEPT_DATA, "../escape", "x", &problem));
    setenv("HOME", oldHome.c_str(), 1);
}

// The whole program: SFX VOL turned down on the options screen, and the window closed there.
TEST_F(KeptFiles, AWindowClosedOnTheOptionsScreenKeepsItsChange) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    plat::headless::Reset();
    KeyScript()
        .Tap(80, DIK_SPACE)  // intro
        .Tap(330, DIK_DOWN)  // title: Down, Down, Return: OPTIONS
        .Tap(334, DIK_DOWN)
        .Tap(340, DIK_RETURN)
        .Tap(560, DIK_LEFT)  // SFX VOL 100 -> 95
        .Play();
    plat::headless::SetFrameLimit(600);  // closes the window on the options screen
    EXPECT_EQ(ZemMain(), 0);
    EXPECT_EQ(CurrentScene, SCENE_OPTIONS);
    EXPECT_NE(ReadAll(SettingsPath()).find("\nsfx_volume = 95\n"), std::string::npos);
}

// A run played with modern play's feel stands in for the player's choices only while it plays:
// closed during the replay, the program keeps the player's own.
TEST_F(KeptFiles, AWindowClosedDuringAReplayKeepsThePlayersOwnChoices) {
    ASSERT_EQ(chdir(ZEM_DATA_DIR), 0);
    IslandRun run;
    run.island = 1;
    run.level = LevelDigest(LevelFileName(0));
    ASSERT_FALSE(run.level.empty());
    run.lives = 3;
    run.random = 1;
    run.feel = 1;
    run.ticks = 1;
    run.keys.assign(500, RUNKEY_RIGHT);
    ASSERT_EQ(ArmReplay(FormatIslandRun(run), SCENE_QUIT), "");
    Choices.modernParts = MODERN_CAMERA;  // the player's: chosen, with MODERN PLAY off
    WriteAll(SettingsPath(), SettingsText());
    plat::headless::Reset();
    plat::headless::SetFrameLimit(200);
    EXPECT_EQ(ZemMain(), 0);
    ASSERT_TRUE(Replaying());
    EXPECT_TRUE(ModernOn(MODERN_FEEL));
    const std::string kept = ReadAll(SettingsPath());
    EXPECT_NE(kept.find("\nmodern_play = 0\nmodern_keys = 0\nmodern_feel = 0\nmodern_camera = 1\n"), std::string::npos)
        << kept;
    // Closing the window stopped the replay, as Escape does.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ReportReplay(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "island 1: replay stopped\n");
    EXPECT_FALSE(Replaying());
    EXPECT_FALSE(Choices.modernPlay);
    EXPECT_EQ(Choices.modernParts, uint32_t{MODERN_CAMERA});
}

// A damaged line costs only its own value: the rest is used, the player hears which line, and
// the file as it was is kept beside it.
TEST_F(KeptFiles, ADamagedLineCostsOnlyThatLine) {
    struct Case {
        const char* what;
        bool progress;
        std::string text;
        std::vector<std::string> kept;  // lines the file's text has once read back
        std::vector<std::string> said;  // one line said for each
    };
    const Case cases[] = {
        {"a bad best time among good ones", true, "version = 1\nreached = 3\nbest_1 = 3000\nbest_5 = x\n",
         {"reached = 3\n", "best_1 = 3000\n", "best_5 = 0\n"}, {"line 4: best_5 is not a whole number"}},
        {"a file cut short", false, "# Zem's Loot settings\nversion = 1\nsfx_volume = 35\nbright", {"sfx_volume = 35\n"},
         {"line 4 is not \"name = value\""}},
        {"a line of no form", false, "# Zem's Loot settings\nversion = 1\nsfx_volume = 50\n%% junk\nbrightness = 150\n",
         {"sfx_volume = 50\n", "brightness = 150\n"}, {"line 4 is not \"name = value\""}},
        {"two bad values", false, "version = 1\nsfx_volume = loud\nbrightness = 150\nmusic_volume = 5x\n",
         {"sfx_volume = 100\n", "brightness = 150\n", "music_volume = 100\n"}, {"line 2: sfx_volume", "line 4: music_volume"}},
        {"CR LF line ends", false, "version = 1\r\nsfx_volume = 50\r\nbrightness = 150\r\n",
         {"sfx_volume = 50\n", "brightness = 150\n"}, {}},
        {"CR LF progress", true, "version = 1\r\nreached = 2\r\nbest_1 = 4000\r\n", {"reached = 2\n", "best_1 = 4000\n"}, {}},
        {"escapes in the version", false, "version = \x1b]0;owned\x07\x1b[2J\nsfx_volume = 50\n", {"sfx_volume = 100\n"},
         {"of version \\x1b]0;owned\\x07\\x1b[2J, not 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root / "config" / "zemsloot");
        std::filesystem::remove_all(root / "data" / "zemsloot");
        const std::filesystem::path path = c.progress ? ProgressPath() : SettingsPath();
        WriteAll(path, c.text);
        const std::string said = LoadKeptSaying();
        const std::string read = c.progress ? ProgressText() : SettingsText();
        for (const std::string& line : c.kept) EXPECT_NE(read.find("\n" + line), std::string::npos) << line << read;
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << "a file's bytes reach the terminal raw";
        EXPECT_EQ(Lines(said), static_cast<int>(c.said.size())) << said;
        for (const std::string& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
        const std::filesystem::path copy = path.string() + ".damaged";
        if (c.said.empty()) {
            EXPECT_FALSE(std::filesystem::exists(copy));
        } else {
            EXPECT_EQ(ReadAll(copy), c.text);
            EXPECT_NE(said.find("kept as " + copy.string()), std::string::npos) << said;
        }
    }
}

// The copy of a damaged file is made once for each damage and never written over, neither by a
// later save of the file nor by a later damage.
TEST_F(KeptFiles, ADamagedFilesCopyIsNeverWrittenOver) {
    const std::string first = "version = 1\nreached = 4\nbest_2 = ?\n";
    const std::string second = "version = 1\nreached = 5\nbest_3 = ?\n";
    const std::filesystem::path copy = ProgressPath().string() + ".damaged";
    WriteAll(ProgressPath(), first);
    LoadKeptSaying();
    LoadKeptSaying();  // the same damage seen again: no second copy
    EXPECT_EQ(ReadAll(copy), first);
    EXPECT_FALSE(std::filesystem::exists(copy.string() + "-2"));
    BestTicks[0] = 4321;
    KeepProgress();  // the file is written anew, whole
    EXPECT_NE(ReadAll(ProgressPath()).find("reached = 4\nbest_1 = 4321\nbest_2 = 0\n"), std::string::npos);
    EXPECT_EQ(ReadAll(copy), first);
    WriteAll(ProgressPath(), second);
    const std::string said = LoadKeptSaying();
    EXPECT_EQ(ReadAll(copy), first);
    EXPECT_EQ(ReadAll(copy.string() + "-2"), second);
    EXPECT_NE(said.find("kept as " + copy.string() + "-2"), std::string::npos) << said;
}

// A kept file that is a link stays a link, and the text goes where it points; a new file's name
// that some other program (or an attacker) holds is never written through.
TEST_F(KeptFiles, LinksAreKeptAndNoTakenNameIsWrittenThrough) {
    const std::filesystem::path dotfiles = root / "dotfiles";
    std::filesystem::create_directories(dotfiles);
    std::filesystem::create_directories(SettingsPath().parent_path());
    struct Case {
        const char* what;
        std::filesystem::path link;  // what the settings file links to
        std::filesystem::path target;
    };
    const Case cases[] = {
        {"a relative link", "../../dotfiles/settings", dotfiles / "settings"},
        {"an absolute link to no file yet", dotfiles / "new-settings", dotfiles / "new-settings"},
        {"a link to a link", dotfiles / "chain", dotfiles / "settings"},
    };
    std::filesystem::create_symlink("settings", dotfiles / "chain");
    int volume = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SettingsPath());
        std::filesystem::create_symlink(c.link, SettingsPath());
        volume += 5;
        OptionTable[OPTION_SFX_VOLUME].value = volume;
        std::string problem;
        ASSERT_TRUE(plat::WriteKeptFile(plat::KEPT_CONFIG, "settings", SettingsText(), &problem)) << problem;
        EXPECT_TRUE(std::filesystem::is_symlink(SettingsPath()));
        EXPECT_EQ(std::filesystem::read_symlink(SettingsPath()), c.link);
        EXPECT_NE(ReadAll(c.target).find("sfx_volume = " + std::to_string(volume) + "\n"), std::string::npos);
        EXPECT_EQ(NewFilesIn(SettingsPath().parent_path()) + NewFilesIn(dotfiles), 0);
    }

    // The names a write would take first, each a link to a file of value: the write takes
    // another name and every linked file stays as it was.
    std::filesystem::remove(SettingsPath());
    const std::filesystem::path victim = root / "victim";
    WriteAll(victim, "precious\n");
    const std::string pid = std::to_string(getpid());
    const std::vector<std::string> taken = {"settings.new", "settings.new-" + pid + "-0", "settings.new-" + pid + "-1"};
    for (const std::string& name : taken) std::filesystem::create_symlink(victim, SettingsPath().parent_path() / name);
    std::string problem;
    ASSERT_TRUE(plat::WriteKeptFile(plat::KEPT_CONFIG, "settings", "version = 1\n", &problem)) << problem;
    EXPECT_EQ(ReadAll(SettingsPath()), "version = 1\n");
    EXPECT_FALSE(std::filesystem::is_symlink(SettingsPath()));
    EXPECT_EQ(ReadAll(victim), "precious\n");
    for (const std::string& name : taken) EXPECT_TRUE(std::filesystem::is_symlink(SettingsPath().parent_path() / name));
}

// Two programs writing the same kept file at once: every write is whole and succeeds, and the
// file holds one program's text, never a mix.
TEST_F(KeptFiles, TwoWritersAtOnceNeverMix) {
    const std::string mine = "version = 1\n" + std::string(20000, 'a') + "\n";
    const std::string theirs = "version = 1\n" + std::string(30000, 'b') + "\n";
    const int kWrites = 60;
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        int failed = 0;
        std::string problem;
        for (int i = 0; i < kWrites; ++i) failed += !plat::WriteKeptFile(plat::KEPT_CONFIG, "settings", theirs, &problem);
        _exit(failed == 0 ? 0 : 1);
    }
    int failed = 0;
    std::string problem;
    for (int i = 0; i < kWrites; ++i) {
        failed += !plat::WriteKeptFile(plat::KEPT_CONFIG, "settings", mine, &problem);
        const std::string now = ReadAll(SettingsPath());
        EXPECT_TRUE(now == mine || now == theirs) << "a mixed file of " << now.size() << " bytes";
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program's writes failed";
    EXPECT_EQ(failed, 0) << problem;
    const std::string last = ReadAll(SettingsPath());
    EXPECT_TRUE(last == mine || last == theirs);
    EXPECT_EQ(NewFilesIn(SettingsPath().parent_path()), 0);
}

// Every file is read within its limit: what is no plain file, or too large, is refused at once,
// before its bytes are held, and a FIFO never holds the reader up.
TEST_F(KeptFiles, FilesAreReadWithinALimit) {
    const std::filesystem::path fifo = root / "fifo", sparse = root / "sparse", exact = root / "exact",
                                over = root / "over";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream(sparse, std::ios::binary) << "x";
        std::filesystem::resize_file(sparse, 1ull << 40);  // a terabyte of holes
    }
    WriteAll(exact, std::string(16, 'x'));
    WriteAll(over, std::string(17, 'x'));
    struct Case {
        const char* what;
        std::string path;
        plat::KeptRead read;
        const char* problem;
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero", plat::KEPT_FAILED, "not a plain file"},
        {"a FIFO", fifo.string(), plat::KEPT_FAILED, "not a plain file"},
        {"a huge sparse file", sparse.string(), plat::KEPT_FAILED, "larger than 16 bytes"},
        {"a folder", root.string(), plat::KEPT_FAILED, "a folder"},
        {"no file", (root / "none").string(), plat::KEPT_MISSING, ""},
        {"one byte over", over.string(), plat::KEPT_FAILED, "larger than 16 bytes"},
        {"the limit exactly", exact.string(), plat::KEPT_READ, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "old", problem;
        EXPECT_EQ(plat::ReadWholeFile(c.path.c_str(), 16, &text, &problem), c.read);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(text, c.read == plat::KEPT_READ ? std::string(16, 'x') : "");
    }
}

// Run files shared between players: saved with CR LF they are the same run; their text reaches
// the terminal only escaped.
TEST(SharedRunFiles, CrLfIsTheSameRunAndEscapesAreShownEscaped) {
    // Island 2, its level's digest, 3 lives, the generator at 77, no swap, no feel, 40 ticks.
    const IslandRun run{2, "0123456789abcdef", 3, 77, 0, 0, 40, std::vector<uint16_t>(50, RUNKEY_RIGHT | RUNKEY_JUMP)};
    const std::string text = FormatIslandRun(run);
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    IslandRun again;
    std::string problem;
    ASSERT_TRUE(ParseIslandRun(crlf, again, problem)) << problem;
    EXPECT_EQ(FormatIslandRun(again), text);

    struct Case {
        const char* what;
        std::string text;
        const char* said;
    };
    const Case cases[] = {
        {"a terminal title and a clear", "zemsloot run \x1b]0;owned\x07\x1b[2J\n", "version \\x1b]0;owned\\x07"},
        {"a lone CR", "zemsloot run 1\r\r\nisland 1\n", "version 1\\x0d,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseIslandRun(c.text, again, problem));
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        for (char ch : problem) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "a control byte in: " << problem;
    }
}

}  // namespace
