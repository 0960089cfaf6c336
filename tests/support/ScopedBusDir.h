#pragma once
// A private message-bus folder: SELVARA_BUS_DIR of this process and its children points at a fresh folder
// while the object lives, so tests never meet the user's programs or each other.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace suite_test {

class ScopedBusDir {
  public:
    ScopedBusDir();
    ~ScopedBusDir();
    ScopedBusDir(const ScopedBusDir&) = delete;
    ScopedBusDir& operator=(const ScopedBusDir&) = delete;

    const std::filesystem::path& Path() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

// One private bus folder for a whole test program, set before any of its threads reads the variable:
// testing::AddGlobalTestEnvironment(new suite_test::PrivateBusEnvironment).
class PrivateBusEnvironment : public testing::Environment {
  public:
    void SetUp() override { folder_.emplace(); }
    void TearDown() override { folder_.reset(); }

  private:
    std::optional<ScopedBusDir> folder_;
};

}  // namespace suite_test
