#include <gtest/gtest.h>

#include "XdgTestHandler.h"
#include "platform/process/DefaultApplication.h"

namespace process = platform::process;

namespace {

TEST(OpenWithDefaultApplication, StartsTheTypesHandlerInTheGivenFolderAndKeepsItsProcess) {
    suite_test::XdgTestHandler desktop;
    // A name a shell would act on: it must reach the handler as one plain argument.
    const std::filesystem::path document = desktop.MakeDocument("notes; touch hacked $(id).txt");
    std::optional<process::ProcessHandle> opened =
        process::OpenWithDefaultApplication(document, desktop.Documents());
    ASSERT_TRUE(opened.has_value());
    const auto report = suite_test::XdgTestHandler::WaitOpened(document);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->folder, desktop.Documents().string());
    EXPECT_EQ(report->pid, opened->Pid());
    EXPECT_FALSE(std::filesystem::exists(desktop.Documents() / "hacked"));
    EXPECT_TRUE(opened->Terminate());
}

TEST(OpenWithDefaultApplication, AFileNoApplicationOpensStartsNothing) {
    suite_test::XdgTestHandler desktop;
    const std::filesystem::path missing = desktop.Documents() / "missing.txt";
    EXPECT_FALSE(process::OpenWithDefaultApplication(missing, desktop.Documents()).has_value());
}

}  // namespace
