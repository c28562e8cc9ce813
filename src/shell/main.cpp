// Program entry: finds the data folder beside the executable and runs the game.
#include <filesystem>
#include <system_error>

#include "shell/app.h"

int main(int, char**) {
    // The data is built into data/ beside the executable; run from there so the game's
    // relative paths (gfx/..., sfx/..., mods/...) resolve wherever the player starts it.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path data = exe.parent_path() / "data";
        if (std::filesystem::is_directory(data, ec)) std::filesystem::current_path(data, ec);
    }
    return ZemMain();
}
