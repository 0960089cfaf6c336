#include <gtest/gtest.h>

#include "streamfront/ExeDir.h"

namespace streamfront {
namespace {

TEST(ExeDir, FolderEndsInASlashWithEveryDotSegmentCollapsed) {
    EXPECT_EQ(ExeDirOf("/opt/selvara/./bin/./Skylo"), "/opt/selvara/bin/");
    EXPECT_EQ(ExeDirOf("/opt/././Skylo"), "/opt/");
    EXPECT_EQ(ExeDirOf("/opt/selvara/Skylo"), "/opt/selvara/");
    EXPECT_EQ(ExeDirOf("/opt/.hidden/Skylo"), "/opt/.hidden/");
}

TEST(ExeDir, RunningProgramsFolder) {
    const std::string folder = GetExeDir();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder.find("/./"), std::string::npos);
}

}  // namespace
}  // namespace streamfront
