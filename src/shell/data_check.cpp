// The data files checked whole before the window opens, each by the reader the game uses on it.
#include "shell/data_check.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "audio/modplayer.h"
#include "audio/wave_loader.h"
#include "game/camera.h"
#include "game/island.h"
#include "platform/dataerror.h"
#include "platform/datasource.h"
#include "platform/platform.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "video/imagefiles.h"

namespace {

// One data file the checks read whole. readInPlay decides whether ForgetStartUpFiles releases its
// kept copy once start-up is over.
struct DataFile {
    const char* path;
    bool readInPlay;  // read again while playing, so kept for the whole run
};

// The order of this table is the order in which missing and damaged files are printed. Entries
// with readInPlay true (the backdrop and the modules) stay kept in memory for play.
const DataFile kDataFiles[] = {
    {"gfx/ad.mpl", false},       {"gfx/game.mpl", false},      {"gfx/game.mss", false},
    {"gfx/ad.mss", false},       {"gfx/font1_8.bmp", false},   {"gfx/font2_8.bmp", false},
    {BACKDROP_FILE, true},       {"sfx/climb.wav", false},     {"sfx/jump.wav", false},
    {"sfx/coin.wav", false},     {"sfx/awww.wav", false},      {"sfx/fire.wav", false},
    {"sfx/drop.wav", false},     {"sfx/ono.wav", false},       {"sfx/mash1.wav", false},
    {"sfx/mash2.wav", false},    {"mods/islroad.mod", true},   {"mods/nb.mod", true},
    {"mods/realhelp.mod", true}, {"mods/backtrak.mod", true},  {"mods/aces.mod", true},
};

// The error_code overload does not throw. If the current folder cannot be read, the messages show
// an empty folder name.
std::string DataFolder() {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

// The problems found, the first of each file only: what follows from it says nothing new.
std::vector<std::pair<std::string, std::string>> Found;

// A linear search by path. Collect relies on it to keep only the first problem per file.
bool AlreadyFound(const char* path) {
    for (const auto& found : Found)
        if (found.first == path) return true;
    return false;
}

// Also installed as DataErrorHandler during the checks. A reader's error is then recorded here
// instead of reaching ExitOnDataError and ending the program.
void Collect(const char* path, const char* problem) {
    if (!AlreadyFound(path)) Found.emplace_back(path, problem);
}

// The images, read as start-up reads them, into places of their own that are let go again.
void CheckImages() {
    LoadPaletteFile("gfx/ad.mpl");
    LoadPaletteFile("gfx/game.mpl");

    // The live sheet table is saved and a scratch vector of kSheetSpriteTableSize is swapped in.
    // Loading the sheets for the check then leaves the real table's sprites and counts as they
    // were.
    Sprite* const table = SheetSprites;
    const uint16_t count = SheetSpriteCount;
    const uint32_t capacity = SheetSpriteCapacity;
    std::vector<Sprite> sheets(kSheetSpriteTableSize);
    SheetSprites = sheets.data();
    SheetSpriteCount = 0;
    SheetSpriteCapacity = kSheetSpriteTableSize;
    LoadSpriteSheet("gfx/game.mss", SHEET_FLAGS);
    // Checked after game.mss alone, before ad.mss adds its sprites to the same count.
    CheckGameSheetSize(SheetSpriteCount);
    LoadSpriteSheet("gfx/ad.mss", SHEET_FLAGS);
    // Every sprite the two loads added is destroyed before the saved table comes back. This
    // matters because the vector is freed when the function returns.
    for (uint16_t i = 0; i < SheetSpriteCount; ++i) DestroySprite(&sheets[i]);
    SheetSprites = table;
    SheetSpriteCount = count;
    SheetSpriteCapacity = capacity;

    // Each of these is built and then released at once; only the errors they report are kept.
    LoadFonts();
    FreeFonts();
    CreateBackdrop();
    LoadBackdrop(BACKDROP_FILE);
    DestroyBackdrop();
}

void CheckSounds() {
    std::vector<uint8_t> data;
    for (const DataFile& file : kDataFiles) {
        const std::string path = file.path;
        // A file already in Found is skipped. Its problem came from KeepFile, and no second
        // problem would be recorded for it anyway.
        if (AlreadyFound(file.path)) continue;  // not kept: too large or unreadable
        if (path.rfind("sfx/", 0) == 0) {
            if (const char* problem = ReadEffectFile(file.path, data)) Collect(file.path, problem);
        } else if (path.rfind("mods/", 0) == 0) {
            DataReader source(file.path);
            const long length = source.Length();
            // A negative length from an unreadable module leaves the buffer empty. ModuleProblem
            // is then asked about zero bytes instead of the read being attempted.
            data.assign(length > 0 ? static_cast<size_t>(length) : 0, 0);
            if (!data.empty()) source.Read(data.data(), 1, data.size());
            if (const char* problem = ModuleProblem(data.data(), data.size()))
                Collect(file.path, problem);
        }
    }
}

}  // namespace

int ReportMissingDataFiles() {
    int missing = 0;
    // Any file whose FileLength is negative counts as missing. The heading with the folder is
    // printed only before the first missing file.
    const auto report = [&missing](const char* name) {
        if (plat::FileLength(name) >= 0) return;
        if (missing == 0) {
            std::fprintf(stderr, "Zem's Loot cannot start: data files missing from %s:\n",
                         DataFolder().c_str());
        }
        std::fprintf(stderr, "  %s\n", name);
        ++missing;
    };
    for (const DataFile& file : kDataFiles) report(file.path);
    for (int i = 0; i < ISLAND_COUNT; ++i) report(LevelFileName(i));
    return missing;
}

// First every file is read whole with KeepFile. Then the readers run against the kept copies with
// their errors routed into Found. The level files are checked last, through LevelFileProblem,
// which returns its problem directly.
int ReportDamagedDataFiles() {
    Found.clear();
    ForgetKeptFiles();
    std::vector<std::string> names;
    for (const DataFile& file : kDataFiles) names.push_back(file.path);
    for (int i = 0; i < ISLAND_COUNT; ++i) names.push_back(LevelFileName(i));
    for (const std::string& name : names)
        if (const char* problem = KeepFile(name.c_str())) Collect(name.c_str(), problem);

    const DataErrorHandlerFn handler = DataErrorHandler;
    DataErrorHandler = Collect;
    CheckImages();
    CheckSounds();
    // Restored before start-up proper. A data error found later therefore reaches the earlier
    // handler, which is normally ExitOnDataError.
    DataErrorHandler = handler;
    for (int i = 0; i < ISLAND_COUNT; ++i)
        if (const char* problem = LevelFileProblem(LevelFileName(i))) Collect(LevelFileName(i), problem);

    if (Found.empty()) return 0;
    // On failure nothing stays kept, because the game will not start.
    ForgetKeptFiles();
    std::fprintf(stderr, "Zem's Loot cannot start: damaged data files in %s:\n",
                 DataFolder().c_str());
    // In the order the game reads them.
    for (const std::string& name : names)
        for (const auto& found : Found)
            if (found.first == name) std::fprintf(stderr, "  %s: %s\n", name.c_str(), found.second.c_str());
    // Found holds at most one entry per path, so this counts damaged files rather than problems.
    const int damaged = static_cast<int>(Found.size());
    Found.clear();
    return damaged;
}

// Run after StartUp, which is the last reader of these files. Files marked readInPlay remain kept.
void ForgetStartUpFiles() {
    for (const DataFile& file : kDataFiles)
        if (!file.readInPlay) ForgetKeptFile(file.path);
}
