// Test fixture for the image files: a started graphics library, a temporary folder for fixture
// files, and a data-error handler that records instead of ending the program.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "imageformats.h"
#include "platform/dataerror.h"
#include "video_fixture.h"

class ImageTest : public VideoTest {
public:
    void SetUp() override {
        VideoTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("zem_images_" + std::to_string(getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "gfx");
        Errors().clear();
        savedHandler_ = DataErrorHandler;
        DataErrorHandler = [](const char* path, const char* problem) {
            Errors().emplace_back(path, problem);
        };
    }
    void TearDown() override {
        DataErrorHandler = savedHandler_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        VideoTest::TearDown();
    }

    // Writes a fixture file below the temporary folder and returns its full path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    const std::filesystem::path& Dir() const { return dir_; }

    static std::vector<std::pair<std::string, std::string>>& Errors() {
        static std::vector<std::pair<std::string, std::string>> errors;
        return errors;
    }
    static std::string LastProblem() { return Errors().empty() ? "" : Errors().back().second; }

    static std::vector<uint8_t> SpritePixels(Sprite* s) {
        std::vector<uint8_t> out;
        LockSprite(s);
        for (int y = 0; y < s->height; ++y)
            out.insert(out.end(), s->pixels + y * s->pitch, s->pixels + y * s->pitch + s->width);
        UnlockSprite(s);
        return out;
    }

private:
    std::filesystem::path dir_;
    DataErrorHandlerFn savedHandler_ = nullptr;
};

// A palette whose entry i is (i, 255 - i, i / 2), handy for any picture.
inline PaletteRgb TestPalette() {
    PaletteRgb rgb{};
    for (int i = 0; i < 256; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(i);
        rgb[3 * i + 1] = static_cast<uint8_t>(255 - i);
        rgb[3 * i + 2] = static_cast<uint8_t>(i / 2);
    }
    return rgb;
}
