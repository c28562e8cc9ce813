// The route finder's world: the game started for real on the headless backend, then copied and
// stepped tick by tick with the game's own updates and no drawing.
#include "sim.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "game/blocks.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/modern.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/play.h"
#include "game/shots.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace route {

int JumpHoldTicks = 1;

void UseModernFeel() {
    Choices.modernPlay = true;
    Choices.modernParts = MODERN_FEEL;
    JumpHoldTicks = 7;
}

namespace {

Layout layout;
// Path of the scratch folder StartWorld makes and enters; StopWorld removes it and clears it.
std::string scratch;
int32_t ticksPlayed = 0;
int shotHigh = 0;  // one past the highest shot record ever used

// Counters and BlockState are the packed forms of the game's globals and block records, copied in
// and out with memcpy.
struct Counters {
    int32_t lives, shots, gold, timeLeft, frame, ticks;
};
// Only position, countdown and direction are kept; Restore sets the block's dx and dy to zero.
struct BlockState {
    int32_t x, y, countdown;
    uint8_t dir;
};

// Snapshot byte offsets, in order: hero, the enemy records in use, one kind byte per gold record,
// block states, counters, one byte with the live shot count, then the shots. With 2 enemies, 3
// gold and 1 block, BlocksAt is sizeof(Hero) + 2*sizeof(Enemy) + 3.
size_t HeroAt() { return 0; }
size_t EnemiesAt() { return sizeof(Hero); }
size_t GoldAt() { return EnemiesAt() + sizeof(Enemy) * static_cast<size_t>(layout.enemies); }
size_t BlocksAt() { return GoldAt() + static_cast<size_t>(layout.gold); }
size_t CountersAt() { return BlocksAt() + sizeof(BlockState) * static_cast<size_t>(layout.blocks); }
size_t ShotsAt() { return CountersAt() + sizeof(Counters) + 1; }

}  // namespace

// Game files are opened relative to the working folder, so the process moves into a fresh folder
// that holds links to the data and the level under the game's own file name.
std::string StartWorld(const std::string& dataDir, const std::string& levelFile, int island, int lives) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the XXXXXX in place, so pattern must be a writable array.
    char pattern[] = "/tmp/zem_route_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return "cannot make a scratch folder";
    scratch = pattern;
    std::error_code ec;
    const fs::path data = fs::absolute(dataDir, ec);
    for (const char* sub : {"gfx", "sfx", "mods"}) {
        fs::create_directory_symlink(data / sub, fs::path(scratch) / sub, ec);
        if (ec) return "cannot link " + (data / sub).string();
    }
    fs::copy_file(levelFile, fs::path(scratch) / ("lvl" + std::to_string(island) + ".dat"), ec);
    if (ec) return "cannot read " + levelFile;
    if (chdir(scratch.c_str()) != 0) return "cannot enter " + scratch;

    plat::headless::Reset();
    SceneFirstFrame = SceneRunning = false;
    CurrentScene = SCENE_QUIT;  // before the first scene
    SceneSwitchPending = true;
    KeepRunning = true;
    AppActive = true;
    StartUp();
    ShellStarted = true;
    InvertCtrlAlt = 0;
    LivesLeft = lives;
    IslandIndex = island - 1;
    NextScene = SCENE_PLAY;
    // The scene switch takes a few frames. Up to 100 are run, stopping on the play scene's first
    // frame, which is the island's set-up.
    for (int i = 0; i < 100; ++i) {
        RunFrame();
        if (CurrentScene == SCENE_PLAY && SceneFirstFrame) break;
    }
    if (!(CurrentScene == SCENE_PLAY && SceneFirstFrame)) return "the play scene did not start";
    if (!Heroes[0].active) return "the island has no hero";

    AdoptWorld();
    return "";
}

// Each count is one past the highest record in use, so gaps are kept. Enemies alive in slots 0 and
// 3 give enemies = 4.
void AdoptWorld() {
    layout = Layout();
    for (int i = 0; i < MAX_ENEMIES; ++i)
        if (Enemies[i].hitPoints != 0) layout.enemies = i + 1;
    for (int i = 0; i < MAX_GOLD; ++i)
        if (Gold[i].kind != GOLD_FREE) layout.gold = i + 1;
    for (int i = 0; i < MAX_BLOCKS; ++i)
        if (Blocks[i].active) layout.blocks = i + 1;
    for (int i = 0; i < layout.gold; ++i) layout.goldKinds.push_back(Gold[i].kind);
    ticksPlayed = 0;
    shotHigh = 0;
}

// The process leaves the scratch folder before removing it, since it is still the working folder.
void StopWorld() {
    FreeBlocks();
    ShutDown();
    ShellStarted = false;
    std::error_code ec;
    if (chdir("/") == 0 && !scratch.empty()) std::filesystem::remove_all(scratch, ec);
    scratch.clear();
}

const Layout& WorldLayout() { return layout; }

// Largest possible snapshot, with every shot slot stored. Save writes fewer bytes when fewer shots
// are live.
size_t SnapshotBytes() { return ShotsAt() + sizeof(Shot) * MAX_SHOTS; }

// Only shots up to the last live one below shotHigh are stored. With shotHigh 5 and only Shots[1]
// live, liveShots is 2.
void Save(Snapshot& s) {
    int liveShots = 0;
    for (int i = 0; i < shotHigh; ++i)
        if (Shots[i].life != 0) liveShots = i + 1;
    s.bytes.resize(ShotsAt() + sizeof(Shot) * static_cast<size_t>(liveShots));
    uint8_t* p = s.bytes.data();
    std::memcpy(p + HeroAt(), &Heroes[0], sizeof(Hero));
    std::memcpy(p + EnemiesAt(), Enemies, sizeof(Enemy) * static_cast<size_t>(layout.enemies));
    for (int i = 0; i < layout.gold; ++i) p[GoldAt() + static_cast<size_t>(i)] = Gold[i].kind;
    // The gold bytes before them leave the block states unaligned: copied, never cast.
    for (int i = 0; i < layout.blocks; ++i) {
        const BlockState b = {Blocks[i].x, Blocks[i].y, Blocks[i].countdown, Blocks[i].dir};
        std::memcpy(p + BlocksAt() + sizeof(BlockState) * static_cast<size_t>(i), &b, sizeof b);
    }
    const Counters c = {LivesLeft, ShotsLeft, GoldCollected, TimeLeft, FrameCounter, ticksPlayed};
    std::memcpy(p + CountersAt(), &c, sizeof c);
    p[CountersAt() + sizeof c] = static_cast<uint8_t>(liveShots);
    std::memcpy(p + ShotsAt(), Shots, sizeof(Shot) * static_cast<size_t>(liveShots));
}

void Restore(const Snapshot& s) { Restore(s.bytes.data()); }

// Uses the current layout, so the bytes must come from Save on the same adopted world.
void Restore(const uint8_t* p) {
    std::memcpy(&Heroes[0], p + HeroAt(), sizeof(Hero));
    std::memcpy(Enemies, p + EnemiesAt(), sizeof(Enemy) * static_cast<size_t>(layout.enemies));
    for (int i = 0; i < layout.gold; ++i) Gold[i].kind = p[GoldAt() + static_cast<size_t>(i)];
    for (int i = 0; i < layout.blocks; ++i) {
        BlockState b;
        std::memcpy(&b, p + BlocksAt() + sizeof(BlockState) * static_cast<size_t>(i), sizeof b);
        Blocks[i].x = b.x;
        Blocks[i].y = b.y;
        Blocks[i].countdown = b.countdown;
        Blocks[i].dir = b.dir;
        Blocks[i].dx = Blocks[i].dy = 0;
    }
    Counters c;
    std::memcpy(&c, p + CountersAt(), sizeof c);
    LivesLeft = c.lives;
    ShotsLeft = c.shots;
    GoldCollected = c.gold;
    TimeLeft = c.timeLeft;
    FrameCounter = c.frame;
    ticksPlayed = c.ticks;
    const int liveShots = p[CountersAt() + sizeof c];
    std::memcpy(Shots, p + ShotsAt(), sizeof(Shot) * static_cast<size_t>(liveShots));
    // Slots past the saved shots may hold shots from the branch played before; they are emptied up
    // to shotHigh.
    for (int i = liveShots; i < shotHigh; ++i) Shots[i].life = 0;
    // Bursts of enemies shot on another branch: nothing in play reads them.
    if (Particles[0].life != 0) ClearParticles();
}

// Bit k of keys drives the key kRunKeyScanCodes[k].
void HoldKeys(uint8_t keys) {
    for (int k = 0; k < kKeyCount; ++k) plat::headless::SetKey(kRunKeyScanCodes[k], ((keys >> k) & 1) != 0);
}

bool EnteringIsland() {
    return (NextScene == SCENE_PLAY && CurrentScene != SCENE_PLAY) ||
           (CurrentScene == SCENE_PLAY && NextScene == SCENE_RESTART);
}

uint32_t Tick(uint8_t keys) {
    // The keyboard table is written directly, 0x80 for held, so the tick sees the keys with no
    // platform frame in between.
    for (int k = 0; k < kKeyCount; ++k) KeyState[kRunKeyScanCodes[k]] = ((keys >> k) & 1) ? 0x80 : 0;
    const BlockProbeIndex blockIndex;  // nothing but the game's updates runs until it goes

    RunPlayingTick(TICK_CONTROLS | TICK_WORLD);
    // Of the island's course only its clock: the finder ends a try itself when the hero is hit.
    if (TimeLeft != 0) --TimeLeft;
    const Hero& h = Heroes[0];
    // Grace ticks equal to the full protection count only on the tick the hero was just hit, so a
    // hit is reported once and not through the whole grace period.
    const bool hit = (h.controls & HERO_DEAD) != 0 || h.graceTicks == HERO_PROTECTION_TICKS;
    ++ticksPlayed;
    // shotHigh only grows, over the unbroken run of live slots starting at the old high mark.
    for (int i = shotHigh; i < MAX_SHOTS && Shots[i].life != 0; ++i) shotHigh = i + 1;
    return hit ? TICK_HIT : TICK_OK;
}

int32_t TicksPlayed() { return ticksPlayed; }

// Both functions read the game's own coin counters, which Restore sets back with the rest of the
// world.
bool AllCoinsTaken() { return GoldCollected == GoldTotal; }

int CoinsLeft() { return GoldTotal - GoldCollected; }

}  // namespace route
