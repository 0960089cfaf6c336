#include "platform/paths/PrivateFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace platform::paths;

class PrivateFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "private-file-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
    }
    void TearDown() override { fs::remove_all(base_); }
    std::string base_;
};

TEST_F(PrivateFileTest, ConfigFolderFollowsXdgThenHome) {
    const std::string xdg = base_ + "/xdg";
    fs::create_directory(xdg);
    EXPECT_EQ(UserConfigDirFrom(xdg.c_str(), base_.c_str()), xdg + "/selvara");
    EXPECT_EQ(UserConfigDirFrom(nullptr, base_.c_str()), base_ + "/.config/selvara");
    EXPECT_EQ(UserConfigDirFrom("relative", base_.c_str()), base_ + "/.config/selvara");
    EXPECT_EQ(UserConfigDirFrom(nullptr, nullptr), std::nullopt);
    struct stat st {};
    ASSERT_EQ(stat((xdg + "/selvara").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PrivateFileTest, WrittenFilesAre0600AndReadBack) {
    const std::string path = base_ + "/key.pem";
    std::string content;
    EXPECT_EQ(ReadPrivateFile(path, content), PrivateRead::Missing);
    ASSERT_TRUE(WritePrivateFile(path, "secret line\n"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadPrivateFile(path, content), PrivateRead::Ok);
    EXPECT_EQ(content, "secret line\n");
    ASSERT_TRUE(WritePrivateFile(path, "replaced"));
    EXPECT_EQ(ReadPrivateFile(path, content), PrivateRead::Ok);
    EXPECT_EQ(content, "replaced");
    EXPECT_EQ(std::distance(fs::directory_iterator(base_), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(PrivateFileTest, FilesOthersMayReadOrLinksAreRefused) {
    const std::string path = base_ + "/key.pem";
    ASSERT_TRUE(WritePrivateFile(path, "x"));
    std::string content;
    for (const mode_t mode : {0640, 0604, 0620}) {
        chmod(path.c_str(), mode);
        EXPECT_EQ(ReadPrivateFile(path, content), PrivateRead::Refused) << std::oct << mode;
    }
    chmod(path.c_str(), 0600);
    if (geteuid() == 0) {  // only root can hand a file to another user here
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        EXPECT_EQ(ReadPrivateFile(path, content), PrivateRead::Refused);
        ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    }
    const std::string link = base_ + "/link.pem";
    fs::create_symlink(path, link);
    EXPECT_EQ(ReadPrivateFile(link, content), PrivateRead::Refused);
    EXPECT_EQ(ReadPrivateFile(base_, content), PrivateRead::Refused);
}

}  // namespace
