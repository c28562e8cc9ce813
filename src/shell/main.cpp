// Program entry: reads the command line, finds the data folder and runs the game.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "keep/keep.h"
#include "platform/platform.h"
#include "shell/app.h"
#include "shell/launch.h"
#include "shell/scenes.h"

int main(int argc, char** argv) {
    LaunchRequest request = ParseCommandLine(argc, argv);
    if (request.exitStatus < 0) {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        ChooseDataFolder(request, ec ? std::string() : exe.parent_path().string());
    }
    if (request.exitStatus >= 0) {
        std::fputs(request.message.c_str(), request.exitStatus == 0 ? stdout : stderr);
        return request.exitStatus;
    }
    // A run file named on the command line is read before the data folder becomes the current one.
    std::string run;
    if (!request.replayFile.empty()) {
        std::string problem;
        const plat::KeptRead read = plat::ReadWholeFile(request.replayFile.c_str(), plat::kKeptFileLargest, &run, &problem);
        if (read != plat::KEPT_READ) {
            std::fprintf(stderr, "zemsloot: %s: cannot be read (%s)\n", request.replayFile.c_str(),
                         read == plat::KEPT_MISSING ? "no such file" : problem.c_str());
            return 1;
        }
    }
    // The game's paths (gfx/..., sfx/..., mods/...) are relative to the data folder.
    std::error_code ec;
    std::filesystem::current_path(request.dataFolder, ec);
    if (ec) {
        std::fprintf(stderr, "Zem's Loot cannot start: cannot enter %s (%s)\n",
                     request.dataFolder.c_str(), ec.message().c_str());
        return 1;
    }
    KeepingOn = !request.noSave;
    AskPlayStyle = true;
    if (!request.replayFile.empty()) {
        const std::string problem = ArmReplay(run, SCENE_QUIT);
        if (!problem.empty()) {
            std::fprintf(stderr, "zemsloot: %s: %s; it is not played\n", request.replayFile.c_str(), problem.c_str());
            return 1;
        }
        const int status = ZemMain(request.window);
        return status != 0 ? status : ReportReplay();
    }
    return ZemMain(request.window);
}
