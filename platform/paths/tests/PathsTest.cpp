#include "platform/paths/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::paths::UserTempDirFrom;

class UserTempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "paths-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
    }
    void TearDown() override { fs::remove_all(base_); }
    std::string Private() const { return base_ + "/selvara-" + std::to_string(geteuid()); }

    std::string base_;
};

TEST_F(UserTempDirTest, TmpdirWinsWhenItIsAFolder) {
    const std::string tmpdir = base_ + "/mine/";
    fs::create_directory(tmpdir);
    EXPECT_EQ(UserTempDirFrom(tmpdir.c_str(), base_), base_ + "/mine");
}

TEST_F(UserTempDirTest, PrivateFolderIsCreatedClosedToOthers) {
    for (const char* tmpdir : {static_cast<const char*>(nullptr), "", "/no/such/folder"}) {
        SCOPED_TRACE(tmpdir == nullptr ? "unset" : tmpdir);
        const auto folder = UserTempDirFrom(tmpdir, base_);
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(*folder, Private());
        struct stat info {};
        ASSERT_EQ(lstat(folder->c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(UserTempDirTest, LinkOrOpenFolderInItsPlaceIsRefused) {
    fs::create_directory(base_ + "/elsewhere");
    fs::create_directory_symlink(base_ + "/elsewhere", Private());
    EXPECT_FALSE(UserTempDirFrom(nullptr, base_).has_value());

    fs::remove(Private());
    fs::create_directory(Private());
    chmod(Private().c_str(), 0755);
    EXPECT_FALSE(UserTempDirFrom(nullptr, base_).has_value());

    fs::remove(Private());
    std::ofstream(Private()).put('x');
    EXPECT_FALSE(UserTempDirFrom(nullptr, base_).has_value());
}

TEST(ProgramFile, NamesThisTestProgram) {
    const std::string file = platform::paths::ProgramFile();
    EXPECT_EQ(fs::path(file).filename(), "platform_paths_tests");
}

}  // namespace
