// Every data file checked whole before the window opens, each damaged one named, and the files
// kept for play once they pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/datasource.h"
#include "platform/headless/headless.h"
#include "shell/app.h"
#include "shell/data_check.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Reads the whole file into bytes. A file that cannot be opened gives an empty vector, because the
// stream iterator starts at its end.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A data folder of links to the built data; a test writes damaged files over some of them.
class DataCheckTest : public ::testing::Test {
protected:
    // The folder is named by process id and removed first, so nothing is left from an earlier run.
    // Directories are recreated, and each file becomes a link to the built data, so the check
    // reads real data without a copy. The current directory then moves into the folder, so
    // relative names such as "gfx/game.mpl" resolve there.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zem_datacheck_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        for (const auto& entry : fs::recursive_directory_iterator(ZEM_DATA_DIR)) {
            const fs::path to = dir_ / fs::relative(entry.path(), ZEM_DATA_DIR);
            if (entry.is_directory()) {
                fs::create_directories(to);
            } else {
                fs::create_directories(to.parent_path());
                fs::create_symlink(entry.path(), to);
            }
        }
        // Remembered so TearDown can go back before removing the folder.
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    // Kept files are forgotten first, so bytes held from a passing check cannot answer reads in
    // the next test. The error_code form of remove_all reports a failure to remove through ec
    // rather than throwing.
    void TearDown() override {
        ForgetKeptFiles();
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Always reads the built folder, never the test folder, so it still gives the original bytes
    // after Put has replaced a name.
    static Bytes Built(const char* name) { return ReadAll(fs::path(ZEM_DATA_DIR) / name); }
    void Put(const char* name, const Bytes& bytes) {
        // The link must go first: opening it for writing would follow it and overwrite the built
        // data file itself.
        fs::remove(dir_ / name);
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Takes a copy and keeps its first `size` bytes. Every size used here is shorter than the
    // file.
    static Bytes Cut(Bytes b, size_t size) {
        b.resize(size);
        return b;
    }

    fs::path dir_;
    fs::path previous_;
};

// A passing check returns zero and writes nothing at all to stderr.
TEST_F(DataCheckTest, TheBuiltDataPasses) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportDamagedDataFiles(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DataCheckTest, EachDamagedFileIsNamedAndNoWindowOpens) {
    struct Damage {
        const char* file;
        Bytes bytes;
        const char* problem;
    };
    const Damage damages[] = {
        {"gfx/game.mpl", Built("sfx/jump.wav"), "is not a palette file (no header text)"},
        {"gfx/ad.mss", Cut(Built("gfx/ad.mss"), 40000), "file ends inside row"},
        {"gfx/game.mss", Built("gfx/ad.mpl"), "has 766 bytes after its 0 sprites"},
        {"gfx/font1_8.bmp", Built("sfx/coin.wav"), "not a BMP image"},
        {"gfx/font2_8.bmp", Built("gfx/p_8.bmp"), "image is 640 x 480, larger than the 2048 x 16"},
        {"gfx/p_8.bmp", Cut(Built("gfx/p_8.bmp"), 300000), "BMP file ends before its pixel rows"},
        {"sfx/climb.wav", Built("gfx/ad.mpl"), "is not a WAV file (no RIFF/WAVE header)"},
        {"mods/nb.mod", Built("sfx/ono.wav"), "is not a module"},
        {"mods/aces.mod", Cut(Built("mods/aces.mod"), 200000), "ends inside its sample data"},
        {"lvl3.dat", Cut(Built("lvl3.dat"), 1000), "is not an island"},
    };
    // All damage is written before one check, so the count shows every bad file is reported, not
    // just the first.
    for (const Damage& d : damages) Put(d.file, d.bytes);

    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportDamagedDataFiles(), static_cast<int>(std::size(damages)));
    const std::string said = testing::internal::GetCapturedStderr();
    // An rfind at position 0 succeeds only when the text starts with this prefix.
    EXPECT_EQ(said.rfind("Zem's Loot cannot start: damaged data files in ", 0), 0u) << said;
    for (const Damage& d : damages) {
        // Each file gets its own line: two spaces of indent, the name, a colon, then the problem
        // as a substring.
        EXPECT_NE(said.find(std::string("\n  ") + d.file + ": " + d.problem), std::string::npos)
            << d.file << " in\n" << said;
    }

    // The program ends before its window, with nothing kept.
    plat::headless::Reset();
    // The failed start returns 1 and opens no window. Nothing is kept, so a file written
    // afterwards is read from disk and gives 5 bytes.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZemMain(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("  mods/nb.mod: "), std::string::npos);
    EXPECT_EQ(plat::headless::WindowsOpened(), 0u);
    Put("gfx/ad.mpl", Bytes(5, 0));  // a good file, not kept: the disk answers
    EXPECT_EQ(DataReader("gfx/ad.mpl").Length(), 5);
}

TEST_F(DataCheckTest, FilesThatPassAreKeptForPlay) {
    // After a pass, reads return the checked bytes even though both files on disk now hold 10 zero
    // bytes.
    ASSERT_EQ(ReportDamagedDataFiles(), 0);
    // The disk is not read again: what was checked is what plays.
    const Bytes backdrop = Built("gfx/p_8.bmp");
    Put("gfx/p_8.bmp", Bytes(10, 0));
    Put("sfx/jump.wav", Bytes(10, 0));
    for (const char* name : {"gfx/p_8.bmp", "sfx/jump.wav"}) {
        DataReader source(name);
        ASSERT_TRUE(source.IsOpen());
        EXPECT_EQ(source.Length(), static_cast<long>(Built(name).size())) << name;
    }
    // Once started, only what play reads again stays in memory.
    ForgetStartUpFiles();
    EXPECT_EQ(DataReader("gfx/p_8.bmp").Length(), static_cast<long>(backdrop.size()));
    EXPECT_EQ(DataReader("sfx/jump.wav").Length(), 10);
}

}  // namespace
