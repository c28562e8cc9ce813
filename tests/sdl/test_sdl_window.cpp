// The SDL window on a real X server with no window manager and no graphics card: a private Xvfb
// (the tests are skipped when none can be started). Each case runs in a child process of its
// own, since SDL and the libraries it loads stay for the life of a process.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/page_layout.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// An Xvfb of 1280 x 1024 on a free display number, for the whole test program.
class XServer {
public:
    // Forks Xvfb and gives it the write end of a pipe through -displayfd. The child points its
    // standard output and error at /dev/null, and exits with 127 if exec fails. The parent reads
    // the display number one character at a time up to a newline. On any failure display_ stays
    // empty, which InChild treats as no server.
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must close its own write end. Otherwise, if Xvfb dies without writing, read
        // would never see end of file and each wait would run to its timeout.
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it takes connections.
        std::string number;
        // Each poll waits up to 10000 ms for the next character, and a timeout or error ends the
        // loop. For example, if the server writes "1\n", display_ becomes ":1".
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    // Runs only in the parent that forked the server. Test children leave through _exit, which
    // skips static destructors, so they never stop the shared server.
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The function-local static starts the server on the first call, once per process, and every test
// shares it.
const std::string& ServerDisplay() {
    static XServer server;
    return server.Display();
}

// Runs `body` in a child process on the private server and reports what it returns: "" passed,
// "skip: ..." skipped, anything else a failure.
void InChild(const std::function<std::string()>& body) {
    // GTEST_SKIP here returns only from this helper, but the calling test is still marked skipped.
    if (ServerDisplay().empty()) GTEST_SKIP() << "no Xvfb could be started";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        // If a hung child does not finish within 60 seconds, SIGALRM kills it. The parent then
        // sees it as not exited normally and fails the test.
        alarm(60);
        setenv("DISPLAY", ServerDisplay().c_str(), 1);
        // Clears the Wayland display and any driver choices from the environment, so SDL in the
        // child connects through DISPLAY to the private server.
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        const std::string result = body();
        if (!result.empty() && write(fds[1], result.data(), result.size()) < 0) _exit(2);
        // _exit skips atexit handlers and static destructors, so the child neither tears down
        // gtest nor stops the shared Xvfb.
        _exit(0);
    }
    // Closing the parent's write end lets the read loop end once the child exits and all write
    // ends are closed.
    close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A crash, a timeout or a nonzero exit fails the test whatever text was read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with " << status;
    // A "skip: " prefix at position 0 is cut off (6 characters) before the rest is shown as the
    // skip reason.
    if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result.substr(6);
    EXPECT_EQ(result, "");
}

// The game's page in the window: red, with a green bottom row.
struct Game {
    plat::Surface* front = nullptr;
    plat::Surface* back = nullptr;

    // Sets palette entry 0 to black, 1 to red and 2 to green. The two fills then cover rows 0 to
    // 198 with colour 1 and row 199 with colour 2 on the 320 by 200 page.
    std::string Open() {
        if (!plat::OpenWindow("Zem's Loot test")) return std::string("no window: ") + plat::LastError();
        if (!plat::OpenDisplay(320, 200, &front, &back)) return "no display";
        plat::PaletteColour colours[3] = {{0, 0, 0, 4}, {255, 0, 0, 4}, {0, 255, 0, 4}};
        plat::SetPalette(0, 3, colours);
        plat::FillBlt(back, plat::Rect{0, 0, 320, 199}, 1);
        plat::FillBlt(back, plat::Rect{0, 199, 320, 200}, 2);
        return "";
    }
    // Frames and messages for a while, as the game's loop runs them.
    void Run(int milliseconds) {
        // Ticks are unsigned, so the difference is read as signed. This keeps the loop right
        // across a wrap: with end at 5 and the tick count at 0xFFFFFFF0, the difference is
        // negative and the loop keeps running.
        const uint32_t end = plat::GetTickCount() + uint32_t(milliseconds);
        while (int32_t(plat::GetTickCount() - end) < 0) {
            plat::Message m;
            while (plat::PeekMessage(&m)) {
            }
            // Refills the back page every frame before Flip, so each flipped frame shows the same
            // known picture whatever Flip leaves behind.
            plat::FillBlt(back, plat::Rect{0, 0, 320, 199}, 1);
            plat::FillBlt(back, plat::Rect{0, 199, 320, 200}, 2);
            plat::Flip();
        }
    }
    // Closes the display before the window, the reverse of Open.
    void Close() {
        plat::CloseDisplay();
        plat::CloseWindow();
    }
};

// Returning 0 replaces Xlib's default handler, which would end the child on an X error. A failed
// XGetImage then returns null, and that case is reported as text.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Reads the window back from the server and checks that the picture is the 4:3 rectangle of the
// window's real size, whole: red, down to its green bottom row.
std::string CheckPicture(const char* when) {
    // Opens a second X connection to read the window's pixels straight from the server,
    // independent of SDL's own drawing path.
    std::ostringstream out;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version field filled in by SDL_VERSION before it fills in the
    // rest.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(plat::sdlbackend::Window(), &info) != SDL_TRUE) return "no window info";
    ::Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return "cannot open the display";
    XSetErrorHandler(IgnoreXError);
    XWindowAttributes a;
    XGetWindowAttributes(d, info.info.x11.window, &a);
    XImage* image = XGetImage(d, info.info.x11.window, 0, 0, unsigned(a.width), unsigned(a.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(d);
        return std::string(when) + ": the window could not be read";
    }
    // Builds the bounding box of every non-black pixel in the low 24 bits. It starts empty (left
    // at the width, right at -1), so an all-black window fails the edge check.
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // FitPage gives where the 320 by 200 page should appear in a window of this size. The found
    // box has to match all four of its edges exactly.
    const plat::view::PageView v = plat::view::FitPage(a.width, a.height, 320, 200);
    if (left != v.x || top != v.y || right != v.x + v.w - 1 || bottom != v.y + v.h - 1) {
        out << when << ": window " << a.width << "x" << a.height << " shows the picture at "
            << left << "," << top << " to " << right << "," << bottom << ", not at " << v.x << ","
            << v.y << " to " << v.x + v.w - 1 << "," << v.y + v.h - 1 << "\n";
    } else {
        // Samples the middle column at the picture's top and bottom rows. Red is taken from bits
        // 16 to 23 and green from bits 8 to 15, as on the 24-bit screen the server is started
        // with. The bottom row must be green and the top row red.
        const unsigned long last = XGetPixel(image, v.x + v.w / 2, v.y + v.h - 1);
        const unsigned long first = XGetPixel(image, v.x + v.w / 2, v.y);
        if (((last >> 8) & 255) < 200 || ((last >> 16) & 255) > 50 || ((first >> 16) & 255) < 200)
            out << when << ": the picture's top or bottom row is cut off\n";
    }
    XDestroyImage(image);
    XCloseDisplay(d);
    return out.str();
}

// Pushes a key-down for F11 into SDL's queue with the game window's id, and the backend sees it at
// its next pump. No key-up is pushed.
void PressF11() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(plat::sdlbackend::Window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&e);
}

// The set holds each library once, even when several of its mapped segments match. Each entry is
// the path after the last space of a /proc/self/maps line.
TEST(SdlWindowOnXvfb, NoGraphicsCardMeansTheWindowSurfaceWithoutLoadingOpenGl) {
    InChild([] {
        Game game;
        std::string problem = game.Open();
        if (!problem.empty()) return problem;
        game.Run(100);
        if (plat::sdlbackend::Renderer() != nullptr) problem += "a renderer was made\n";
        std::ifstream maps("/proc/self/maps");
        std::set<std::string> loaded;
        std::string line;
        while (std::getline(maps, line)) {
            for (const char* lib : {"libGL", "libEGL", "_dri.so", "libLLVM", "libgallium"}) {
                if (line.find(lib) != std::string::npos) loaded.insert(line.substr(line.rfind(' ') + 1));
            }
        }
        for (const std::string& lib : loaded) problem += "loaded " + lib + "\n";
        problem += CheckPicture("at start");
        game.Close();
        return problem;
    });
}

TEST(SdlWindowOnXvfb, StartsAtTheAskedSizeOrInFullScreen) {
    const struct {
        plat::WindowOptions options;
        int width, height;
        bool fullScreen;
    } cases[] = {
        {{false, 800, 600}, 800, 600, false},
        {{true, 0, 0}, 1280, 1024, true},  // the whole screen of the private server
    };
    for (const auto& c : cases) {
        // The case is captured by reference, which is fine because InChild waits for the child
        // before the loop moves on. Each case runs in its own child.
        InChild([&c] {
            if (!plat::OpenWindow("Zem's Loot test", c.options))
                return std::string("no window: ") + plat::LastError();
            std::ostringstream out;
            int w = 0, h = 0;
            SDL_GetWindowSize(plat::sdlbackend::Window(), &w, &h);
            // SDL's full-screen-desktop value includes the plain full-screen bit, so the masked
            // flags must equal it. That means both bits have to be set.
            const bool full = (SDL_GetWindowFlags(plat::sdlbackend::Window()) &
                               SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
            if (w != c.width || h != c.height || full != c.fullScreen) {
                out << "asked for " << c.options.width << "x" << c.options.height
                    << (c.options.fullScreen ? " full screen" : "") << ", got " << w << "x" << h
                    << (full ? " full screen" : "") << "\n";
            }
            plat::CloseWindow();
            return out.str();
        });
    }
}

// The parameter is a render driver name, and an empty string means no hint is set.
class SdlFullScreenOnXvfb : public ::testing::TestWithParam<const char*> {};

TEST_P(SdlFullScreenOnXvfb, F11BothWaysKeepsThePictureWholeInTheRealWindow) {
    const char* driver = GetParam();
    InChild([driver] {
        if (driver[0] != '\0') SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        Game game;
        std::string problem = game.Open();
        // With a driver forced by hint, failing to open counts as a skip, since that renderer may
        // not be available. With no hint, failing to open is a failure.
        if (!problem.empty()) return driver[0] != '\0' ? "skip: " + problem : problem;
        // Runs 300 ms of frames before the first check, so the window has settled into its
        // picture.
        game.Run(300);
        problem += CheckPicture("windowed");
        // No window manager: the window keeps its size, whatever SDL was told.
        PressF11();
        game.Run(500);
        problem += CheckPicture("after F11");
        PressF11();
        game.Run(500);
        problem += CheckPicture("after F11 again");
        game.Close();
        return problem;
    });
}

// An empty parameter cannot serve as a test name, so the generator maps the two values to fixed
// names.
INSTANTIATE_TEST_SUITE_P(Paths, SdlFullScreenOnXvfb, ::testing::Values("", "opengl"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param[0] != '\0' ? "OpenGlRenderer"
                                                                   : "WindowSurface");
                         });

}  // namespace
