// Platform layer: window, clock, 8-bit surfaces, display, keyboard, sound and run-time pieces.
//
// The game sees only these types and calls. Three backends implement the window, clock, display
// output, keyboard and sound device (sdl/ for players, web/ for the browser, headless/ for tests
// and tools); the software surfaces, blitter, text font and sound-buffer mixing are shared by all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// ---------------------------------------------------------------------------------------------
// Window and messages

enum MessageId : uint32_t {
    MSG_NONE = 0,
    MSG_PAINT = 1,
    MSG_ACTIVATEAPP = 2,  // wParam 1: the application became active, 0: it lost activation
    MSG_DESTROY = 3,      // the window is going away (also sent when the player closes it)
    MSG_QUIT = 4,         // wParam is the exit code
    MSG_TIMER = 5,
};

struct Message {
    uint32_t id = MSG_NONE;
    uint32_t wParam = 0;
};

// How the window starts: in full screen, or as a window of width x height (0 x 0: the default
// size, which fits the desktop). A window is never smaller than the smallest size below.
struct WindowOptions {
    bool fullScreen = false;
    int32_t width = 0;
    int32_t height = 0;
};
constexpr int32_t kSmallestWindowWidth = 320;
constexpr int32_t kSmallestWindowHeight = 240;
// The largest a player may ask for: an 8K display, whose window the scaler still fills (each
// full-window buffer about 130 MB).
constexpr int32_t kLargestWindowWidth = 7680;
constexpr int32_t kLargestWindowHeight = 4320;

// Creates the program's window. Returns false (with the reason in LastError()) when there is no
// display to open a window on.
bool OpenWindow(const char* title, const WindowOptions& options = WindowOptions{});
void CloseWindow();                       // releases the window (at exit)
const char* LastError();

bool PeekMessage(Message* out);           // takes the oldest queued message, if any
void PostMessage(uint32_t id, uint32_t wParam);
void WaitMessage();                       // blocks until a message is queued
void RestoreWindow();                     // brings the window back after it was minimised
void MinimiseWindow();
void ShowCursor(bool show);

// Milliseconds since an arbitrary start; unsigned 32-bit, wraps around.
uint32_t GetTickCount();
// Returns once GetTickCount() has reached `tick`, at once when it already has (a tick less than
// 2^31 ms behind counts as reached). A real machine sleeps until then in one go; the headless
// backend moves its virtual clock on by the whole milliseconds missing.
void SleepUntilTick(uint32_t tick);

// ---------------------------------------------------------------------------------------------
// 8-bit surfaces (every pixel a palette index)

struct Surface;
struct Clipper;

struct Rect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
};

Surface* CreateSurface(int32_t width, int32_t height);  // pixels cleared to 0; null on failure
void ReleaseSurface(Surface* s);
int32_t SurfaceWidth(const Surface* s);
int32_t SurfaceHeight(const Surface* s);
void SetColourKey(Surface* s, bool keyIndexZero);       // source colour key on index 0

// Publishes the pixel pointer and row pitch; false when the surface cannot be locked.
bool LockSurface(Surface* s, uint8_t** pixels, int32_t* pitch);
void UnlockSurface(Surface* s);

enum BltFlags : uint32_t {
    BLT_KEYSRC = 1,  // skip source pixels of index 0 when the source has its colour key set
};

// Copies srcRect of src to dstRect of dst (same size). With a clipper attached to dst, only the
// parts inside its rectangles are drawn; without one, a dstRect that is not wholly inside dst
// draws nothing and fails. Returns false when nothing could be drawn for such a reason.
bool Blt(Surface* dst, const Rect& dstRect, Surface* src, const Rect& srcRect, uint32_t flags);
// Fills dstRect of dst with a colour, under the same clipping rules.
bool FillBlt(Surface* dst, const Rect& dstRect, uint8_t colour);

Clipper* CreateClipper();
void ReleaseClipper(Clipper* c);
bool SetClipList(Clipper* c, const Rect* rects, int count);
bool AttachClipper(Surface* s, Clipper* c);  // null detaches

// Text output in the platform's small fixed font, transparent background.
void TextOut(Surface* s, int32_t x, int32_t y, const char* text, int32_t length, uint8_t colour);
int32_t TextAverageCharWidth();
int32_t TextHeight();

// ---------------------------------------------------------------------------------------------
// Display: two width x height pages, the front one on screen, and a 256-entry palette.

bool OpenDisplay(int32_t width, int32_t height, Surface** front, Surface** back);
void CloseDisplay();
// Waits for the next vertical blank, exchanges the contents of the two pages and shows the new
// front page. Page handles keep their roles: the back surface is always the one off screen.
void Flip();
void WaitVBlank();  // returns at the start of the next vertical blank (70 per second)
struct PaletteColour {
    uint8_t red, green, blue, flags;
};
void SetPalette(int first, int count, const PaletteColour* entries);

// ---------------------------------------------------------------------------------------------
// Keyboard: state indexed by the classic PC keyboard scan codes (1 Escape, 28 Return, 57 Space,
// 200 Up, ...). Non-zero while the key is held, and at the first read after it went down even
// when it was let go before that read. Gamepads plugged in feed the same state: each control
// reads as the keys it stands for (key_state.h).

bool OpenKeyboard();
void ReadKeyboard(uint8_t state[256]);
void CloseKeyboard();

// Whether the player sees on-screen touch controls (the browser's page shows them from the first
// touch): screens that name keys then name those controls. Never on the desktop; on the headless
// backend only when a test or tool asks for it.
bool TouchControlsShown();

// ---------------------------------------------------------------------------------------------
// Sound: buffers of 16-bit stereo frames at 11025 Hz, summed with saturation while they play.

struct SoundBuffer;
struct WaveFormat {
    uint16_t channels;
    uint16_t bitsPerSample;
    uint32_t rate;
};

bool OpenSoundDevice();  // false: the game runs silent (the reason is in LastError())
void CloseSoundDevice();
SoundBuffer* CreateSoundBuffer(uint32_t bytes, const WaveFormat& format);
void ReleaseSoundBuffer(SoundBuffer* b);
void PlaySoundBuffer(SoundBuffer* b, bool looping);  // already playing: goes on from where it is
void StopSoundBuffer(SoundBuffer* b);
void SetSoundVolume(SoundBuffer* b, int32_t hundredthsOfDb);  // 0 full, negative quieter
uint32_t GetPlayPosition(SoundBuffer* b);                     // in bytes
bool LockSoundBuffer(SoundBuffer* b, uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1,
                     void** p2, uint32_t* n2);
void UnlockSoundBuffer(SoundBuffer* b, void* p1, uint32_t n1, void* p2, uint32_t n2);

// Mixes `frames` stereo frames of every playing buffer into out (interleaved left/right) and
// moves their play positions on. Called by a backend's audio clock, never by the game.
void MixPlayingBuffers(int16_t* out, uint32_t frames);

// ---------------------------------------------------------------------------------------------
// Run time

// The game's own random generator: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
int32_t Rand();
void SeedRand(uint32_t seed);  // seed 1 at program start
// Length of a file in bytes, or -1 when it cannot be opened.
long FileLength(const char* path);
// The generator's state now: SeedRand with it goes on with the same sequence.
uint32_t RandSeedNow();

// ---------------------------------------------------------------------------------------------
// What became of reading a file: its text, no such file, or a failure (with the reason).
enum KeptRead : int { KEPT_READ = 0, KEPT_MISSING = 1, KEPT_FAILED = 2 };

// Reads a whole file of at most `largest` bytes. Only a plain file is read: a folder, a device
// (/dev/zero), a FIFO or a file larger than the limit is refused at once, before its bytes are
// held, and opening a FIFO never waits. KEPT_MISSING when there is no such file; KEPT_FAILED
// says why in `problem`.
KeptRead ReadWholeFile(const char* path, size_t largest, std::string* text, std::string* problem);

// Kept files: small texts the player's game keeps between runs, by name (letters, digits, '-' and
// '.'): settings in the configuration place, progress and runs in the data place. On the desktop
// and headless backends these are files under the XDG folders (written to a new file, then
// renamed over the old one); in the browser, entries of the page's local storage.

enum KeptPlace : int { KEPT_CONFIG = 0, KEPT_DATA = 1 };
constexpr size_t kKeptFileLargest = 4u << 20;  // a larger file is refused, never read

// Reads a kept file whole. KEPT_FAILED says why in `problem`.
KeptRead ReadKeptFile(KeptPlace place, const char* name, std::string* text, std::string* problem);
// Replaces a kept file; false with the reason in `problem`, and the old file as it was.
bool WriteKeptFile(KeptPlace place, const char* name, const std::string& text, std::string* problem);
// Where a kept file lives, for messages (a path, or the page's storage).
std::string KeptFileWhere(KeptPlace place, const char* name);

}  // namespace plat
