// Fuzz target: any bytes as an island and the keys of a visit to it, played through the game's
// own frames (scene machine, play scene, fades, presenting) under AddressSanitizer and
// UndefinedBehaviorSanitizer, with the world's invariants checked after every tick.
//
// Input: two bytes (little-endian) with the length of the level file, capped at 32768 and at what
// follows; one byte of start state (island index in bits 0-2, modulo 5; lives in bits 3-4); the
// level file's bytes; then the keys, one byte for every 4 ticks: bits 0-5 hold Left, Right, Up,
// Down, Ctrl (jump) and Alt (fire), bits 6-7 hold P (1), Escape (2) or N (3, or Y when the byte
// is 0xFF).
//
// Each input starts the island afresh (an empty map under a short file) and plays as many frames
// as its keys last (4 with none), at most 64, fewer when the game leaves the islands for the
// title or the ending. Short visits keep each input cheap, so that the fuzzer tries many islands
// and key runs a second; what a long visit reaches, a later input reaches by its own keys.
//
// The game reads its files from a folder of this process (under /tmp), which is the working
// folder while an input runs: give -artifact_prefix as an absolute path to keep crash inputs
// elsewhere.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_common.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/play.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "input/run_keys.h"
#include "platform/platform.h"
#include "shell/app.h"
#include "shell/scenes.h"
#include "video/palette.h"

namespace {

constexpr size_t kHeader = 3;
constexpr int kTicksPerKeyByte = 4;
constexpr int kMostPlayFrames = 64;  // 16 key bytes
constexpr int kMostLeadFrames = 8;    // frames before the play scene's first frame call

std::string Folder;
std::filesystem::path Outside;  // the working folder the fuzzer was started in

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
}

// A data folder of this process: the built pictures and sounds, and island.dat standing in for
// all five level files.
void MakeFolder() {
    char pattern[] = "/tmp/zem_fuzz_world_XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern) != nullptr);
    Folder = pattern;
    std::atexit(RemoveFolder);
    for (const char* sub : {"gfx", "sfx", "mods"})
        std::filesystem::create_directory_symlink(std::string(ZEM_DATA_DIR) + "/" + sub, Folder + "/" + sub);
    for (int i = 1; i <= 5; ++i)
        std::filesystem::create_symlink("island.dat", Folder + "/lvl" + std::to_string(i) + ".dat");
    Outside = std::filesystem::current_path();
}

// The game inside its folder, the fuzzer's own files outside.
void EnterFolder() { FUZZ_CHECK(chdir(Folder.c_str()) == 0); }
void LeaveFolder() { FUZZ_CHECK(chdir(Outside.c_str()) == 0); }

void SetKeys(uint8_t b) {
    for (int i = 0; i < kMoveKeyCount; ++i) plat::headless::SetKey(kRunKeyScanCodes[i], (b >> i) & 1);
    const int extra = b >> 6;
    plat::headless::SetKey(DIK_P, extra == 1);
    plat::headless::SetKey(DIK_ESCAPE, extra == 2);
    plat::headless::SetKey(DIK_N, extra == 3 && b != 0xFF);
    plat::headless::SetKey(DIK_Y, b == 0xFF);
}

// What must hold after every tick, whatever the island and the keys.
void CheckWorld() {
    FUZZ_CHECK(GoldCollected >= 0 && GoldCollected <= GoldTotal);
    FUZZ_CHECK(ShotsLeft >= 0);
    FUZZ_CHECK(LivesLeft >= 0);
    // The hero stays in the map: outside reads as solid. Its y is the feet point, which rests in
    // the top row of whatever it stands on; on the map's bottom edge that is the first row below
    // the map, so y may reach into the row 2048 but no further.
    const Hero& h = Heroes[0];
    if (h.active != 0) {
        FUZZ_CHECK(h.x >= 0.0f && h.x < static_cast<float>(WORLD_SIZE));
        FUZZ_CHECK(h.y >= 0.0f && h.y < static_cast<float>(WORLD_SIZE + 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFolder();
    EnterFolder();
    plat::headless::Reset();
    DataErrorHandler = [](const char*, const char*) { ++FuzzDataErrors; };
    SceneFirstFrame = SceneRunning = false;
    CurrentScene = SCENE_QUIT;
    SceneSwitchPending = true;
    KeepRunning = true;
    AppActive = true;
    StartUp();
    ShellStarted = true;
    LeaveFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) return 0;
    size_t levelBytes = data[0] | static_cast<size_t>(data[1]) << 8;
    if (levelBytes > LEVEL_FILE_BYTES) levelBytes = LEVEL_FILE_BYTES;
    if (levelBytes > size - kHeader) levelBytes = size - kHeader;
    const uint8_t* level = data + kHeader;
    const uint8_t* keys = level + levelBytes;
    const size_t keyBytes = size - kHeader - levelBytes;

    EnterFolder();
    std::FILE* f = std::fopen("island.dat", "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(std::fwrite(level, 1, levelBytes, f) == levelBytes);
    std::fclose(f);

    // A fresh start: empty map, the game's rand from its seed, no keys, fades on (a visit that
    // ended paused left them off, which the game itself never carries out of the island).
    std::memset(LevelMap, 0, sizeof(uint16_t) * MAP_CELLS * MAP_CELLS);
    plat::SeedRand(1);
    SetKeys(0);
    PaletteFader.FadesEnabled = true;
    IslandIndex = (data[2] & 7) % 5;
    LivesLeft = (data[2] >> 3) & 3;
    if (CurrentScene != SCENE_PLAY) NextScene = SCENE_PLAY;  // else a restart is pending already

    const int playFrames = static_cast<int>(
        std::min<size_t>(kMostPlayFrames, kTicksPerKeyByte * std::max<size_t>(keyBytes, 1)));
    bool started = false;
    for (int lead = 0; !started && lead < kMostLeadFrames; ++lead) {
        RunFrame();
        started = CurrentScene == SCENE_PLAY && SceneRunning;
    }
    for (int frame = 0; started && frame < playFrames; ++frame) {
        CheckWorld();
        if (keyBytes > 0) SetKeys(keys[std::min(keyBytes - 1, static_cast<size_t>(frame / kTicksPerKeyByte))]);
        RunFrame();
        if (CurrentScene != SCENE_PLAY) break;  // the title or the ending
    }
    if (CurrentScene == SCENE_PLAY && started) CheckWorld();
    // Leave the island within the input, so that its moving blocks are freed by the scene's leave
    // call as the game frees them, and the next input starts it again.
    if (CurrentScene == SCENE_PLAY) {
        NextScene = SCENE_RESTART;
        if (!SceneSwitchPending) RunFrame();
    }
    LeaveFolder();
    return 0;
}
