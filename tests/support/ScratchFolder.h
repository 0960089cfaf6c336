#pragma once
// A fresh folder under the test's temporary folder, removed with everything in it when the object goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& prefix = "scratch") {
        std::random_device random;
        for (;;) {
            path_ = std::filesystem::path(::testing::TempDir()) / (prefix + "-" + std::to_string(random()));
            if (std::filesystem::create_directories(path_)) {
                break;
            }
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};
