// Program entry: reads the command line, finds the data folder and runs the game.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shell/app.h"
#include "shell/launch.h"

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
    // The game's paths (gfx/..., sfx/..., mods/...) are relative to the data folder.
    std::error_code ec;
    std::filesystem::current_path(request.dataFolder, ec);
    if (ec) {
        std::fprintf(stderr, "Zem's Loot cannot start: cannot enter %s (%s)\n",
                     request.dataFolder.c_str(), ec.message().c_str());
        return 1;
    }
    return ZemMain(request.window);
}
