#pragma once
// Fixture of the shell's tests: Orvel's board host in this process, with a folder of the test's as Orvel's
// folder and temporary folder, Orvel's build of the board, the shell's board services, errors recorded, and
// fake monitors.

#include <QString>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

#include "platform/displays/Displays.h"
#include "shell/BoardServices.h"

namespace shell::test_support {

// A primary monitor at (0, 0) of this size whose work area ends at work_bottom.
platform::displays::Monitor Primary(int width, int height, int work_bottom);
// Installs fake monitors and enumerates them.
void UseMonitors(std::vector<platform::displays::Monitor> monitors);

class OrvelHostTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A program of the suite's table in Orvel's folder, running the shell script.
    void Provide(const char* program, const char* script = "#!/bin/sh\nexec sleep 30\n");

    QTemporaryDir folder_;
    TBoardServices services_;
    std::vector<QString> errors_;
};

}  // namespace shell::test_support
