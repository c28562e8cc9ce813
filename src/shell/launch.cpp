// The command line and the choice of data folder.
#include "shell/launch.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef ZEM_VERSION
#error "the build passes the version as ZEM_VERSION"
#endif
#ifndef ZEM_DATA_FROM_BINDIR
#error "the build passes the installed data folder as ZEM_DATA_FROM_BINDIR"
#endif

static const char* const ProgramVersion = ZEM_VERSION;  // the build's version, such as "1.0.0"
const char* const InstalledDataFromExe = ZEM_DATA_FROM_BINDIR;

namespace {

// The size limits are built from the same plat constants that ParseWindowSize checks against, so
// the help text cannot disagree with the check.
std::string Usage() {
    return std::string(
               "Usage: zemsloot [--fullscreen | --window WIDTHxHEIGHT] [--data DIR] [--no-save]\n"
               "                [--replay FILE]\n"
               "       zemsloot --help | --version\n"
               "\n"
               "  --fullscreen           start in full screen (F11 switches while playing)\n"
               "  --window WIDTHxHEIGHT  start in a window of that size, at least ") +
           std::to_string(plat::kSmallestWindowWidth) + "x" +
           std::to_string(plat::kSmallestWindowHeight) +
           "\n"
           "                         and at most " + std::to_string(plat::kLargestWindowWidth) + "x" +
           std::to_string(plat::kLargestWindowHeight) + " (an 8K display)\n"
           "  --data DIR             read the game's data from DIR\n"
           "  --no-save              keep no settings, progress or runs: read and write nothing\n"
           "  --replay FILE          play the island run in FILE (a best run the game kept), then end\n"
           "  --help                 show this and end\n"
           "  --version              show the version and end\n"
           "\n"
           "Without --data the game reads its data from the folder data beside the program,\n"
           "or else from the installed data in " + InstalledDataFromExe +
           " (seen from the program's folder).\n";
}

// Command-line mistakes end with status 2 and the usage text. Start-up failures in
// ChooseDataFolder use status 1 instead.
LaunchRequest Fail(const std::string& what) {
    LaunchRequest r;
    r.exitStatus = 2;
    r.message = "zemsloot: " + what + "\n" + Usage();
    return r;
}

// A side of 1 to 5 digits.
bool ParseSide(const std::string& text, int32_t* side) {
    // Only plain digits are accepted, with no sign or spaces. At most five digits (99999) cannot
    // overflow int32_t, and the range is checked by the caller. Example: "0960" gives 960.
    if (text.empty() || text.size() > 5) return false;
    int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *side = v;
    return true;
}

// "WIDTHxHEIGHT"; an empty string when it is good, else what is wrong with it.
std::string ParseWindowSize(const std::string& text, plat::WindowOptions* window) {
    const std::string shown = "--window " + text;
    const size_t x = text.find('x');
    int32_t w = 0;
    int32_t h = 0;
    if (x == std::string::npos || !ParseSide(text.substr(0, x), &w) ||
        !ParseSide(text.substr(x + 1), &h)) {
        return shown + ": not a size such as 960x720";
    }
    if (w < plat::kSmallestWindowWidth || h < plat::kSmallestWindowHeight) {
        return shown + ": the smallest window is " + std::to_string(plat::kSmallestWindowWidth) +
               "x" + std::to_string(plat::kSmallestWindowHeight);
    }
    if (w > plat::kLargestWindowWidth || h > plat::kLargestWindowHeight) {
        return shown + ": the largest window is " + std::to_string(plat::kLargestWindowWidth) +
               "x" + std::to_string(plat::kLargestWindowHeight);
    }
    window->width = w;
    window->height = h;
    return "";
}

}  // namespace

// Arguments are read left to right, and the first mistake ends parsing with its Fail message. A
// later --window or --data replaces an earlier one, while a second --replay is refused.
LaunchRequest ParseCommandLine(int argc, const char* const argv[]) {
    LaunchRequest request;
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // --name=value and --name value both give a value.
        std::string value;
        bool hasValue = false;
        const size_t eq = arg.find('=');
        // Only arguments that start with "--" are split, and only at the first '='. "--data=a=b"
        // gives the folder "a=b". "--no-save=1" becomes a value and is refused below.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        const bool wantsValue = arg == "--window" || arg == "--data" || arg == "--replay";
        if (wantsValue && !hasValue) {
            // The next argument is taken as the value even if it looks like an option. "--data
            // --no-save" names a folder called "--no-save".
            if (i + 1 >= argc) {
                return Fail(arg + (arg == "--data"     ? " needs a folder"
                                   : arg == "--replay" ? " needs a run file"
                                                       : " needs a size such as 960x720"));
            }
            value = argv[++i];
            hasValue = true;
        }
        if (hasValue && !wantsValue) return Fail(arg + " takes no value");

        // Either stands alone: anything else with it is a mistake the player should hear of.
        if ((arg == "--help" || arg == "--version") && argc != 2) {
            return Fail(arg + " takes no other arguments");
        }
        if (arg == "--help") {
            request.exitStatus = 0;
            request.message = Usage();
            return request;
        }
        if (arg == "--version") {
            request.exitStatus = 0;
            request.message = std::string("Zem's Loot ") + ProgramVersion + "\n";
            return request;
        }
        if (arg == "--fullscreen") {
            request.window.fullScreen = true;
        } else if (arg == "--window") {
            const std::string problem = ParseWindowSize(value, &request.window);
            if (!problem.empty()) return Fail(problem);
            sized = true;
        } else if (arg == "--data") {
            // "--data=" gives an empty value, which is caught here. A value taken from the next
            // argument is not checked for emptiness before this point either.
            if (value.empty()) return Fail("--data needs a folder");
            request.dataFolder = value;
        } else if (arg == "--no-save") {
            request.noSave = true;
        } else if (arg == "--replay") {
            if (value.empty()) return Fail("--replay needs a run file");
            if (!request.replayFile.empty()) return Fail("--replay plays one run file: given twice");
            request.replayFile = value;
        } else if (arg.rfind("-", 0) == 0) {
            return Fail("unknown option " + arg);
        } else {
            return Fail("unexpected argument " + arg);
        }
    }
    // Checked after the loop, so the order of --fullscreen and --window on the line does not
    // matter.
    if (request.window.fullScreen && sized) return Fail("--fullscreen and --window exclude each other");
    return request;
}

// Runs only when parsing succeeded. A --data folder that does not exist replaces the whole request
// with a status-2 failure. The folder is neither searched for nor normalised.
void ChooseDataFolder(LaunchRequest& request, const std::string& exeFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!request.dataFolder.empty()) {
        if (!fs::is_directory(request.dataFolder, ec)) {
            const std::string name = request.dataFolder;
            request = Fail("--data " + name + ": no such folder");
        }
        return;
    }
    if (exeFolder.empty()) {
        request.exitStatus = 1;
        request.message = "Zem's Loot cannot start: the program's own folder is unknown; name the "
                          "data folder with --data\n";
        return;
    }
    const fs::path beside = fs::path(exeFolder) / "data";
    // lexically_normal removes the relative steps, so the failure message shows a plain path.
    const fs::path installed = (fs::path(exeFolder) / InstalledDataFromExe).lexically_normal();
    // The folder beside the program wins over the installed one. A filesystem error counts as "not
    // a folder", because the error_code is only passed in, never read.
    for (const fs::path& folder : {beside, installed}) {
        if (fs::is_directory(folder, ec)) {
            request.dataFolder = folder.string();
            return;
        }
    }
    request.exitStatus = 1;
    request.message = "Zem's Loot cannot start: no data folder at " + beside.string() + " or " +
                      installed.string() + "\n";
}
