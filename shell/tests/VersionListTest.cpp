// The version list reader, the change lines and the teacher's question.
#include "shell/VersionList.h"

#include <gtest/gtest.h>

namespace {

const char* const LIST =
    R"([{"v":"4.1","file":"x.exe","detail":"A"},{"v":"4.0.2022.901","file":"y.exe","detail":"B"},)"
    R"({"v":"3.9","file":"z.exe","detail":"C"}])";

TEST(ShellVersionList, ReadsTheListAndTheLinesNewerThanOurs) {
    const auto list = shell::ParseVersionList(LIST);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->front().file, "x.exe");
    EXPECT_EQ(shell::ChangeLines(*list, "4.0.2022.901"), QStringList{"A"});
    EXPECT_EQ(shell::ChangeLines(*list, "5.0.0.0"), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(shell::ChangeLines(*list, ""), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(shell::ChangeLines(*list, "4.1").isEmpty());
}

TEST(ShellVersionList, AnythingElseIsNoList) {
    for (const char* body : {"", "not json", "{}", "[]", "[1]", R"([{"v":4,"file":"x","detail":"A"}])",
                             R"([{"v":"4","detail":"A"}])", R"([{"v":"4","file":"x","detail":null}])",
                             R"([{"v":"4","file":"x","detail":"A"},"x"])"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(shell::ParseVersionList(body).has_value());
    }
}

TEST(ShellVersionList, QuestionCarriesBothVersionsAndEachLine) {
    EXPECT_EQ(shell::UpdateQuestion("1.0.0.1", "1.1", {"A", "B"}),
              QStringLiteral("发现新版本！是否立刻升级？\n  本地版本号: 1.0.0.1\n  服务器版本号: 1.1\n\n升级详情:\n  A\nB\n\n\n"
                             "注意:如果本软件所在的计算机安装了“磁盘还原”系统，需要关闭“磁盘还原”功能后再运行升级程序！"));
}

}  // namespace
