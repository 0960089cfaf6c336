#include "shell/tests/OrvelTestSupport.h"

#include <filesystem>
#include <fstream>

#include "ScopedBusDir.h"

#include "Board/PageList.h"
#include "Board/ShellServices.h"
#include "Common/HostBuild.h"
#include "Common/Utils.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/process/ProgramFiles.h"
#include "shell/Companions.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"

namespace shell::test_support {
namespace {

// Each test program has a bus of its own: the cases' endpoints ("NavMainForm", "RoomMainForm", ...) never meet
// another test program's or the user's running suite.
[[maybe_unused]] testing::Environment* const private_bus =
    testing::AddGlobalTestEnvironment(new suite_test::PrivateBusEnvironment);

}  // namespace

platform::displays::Monitor Primary(int width, int height, int work_bottom) {
    platform::displays::Monitor primary;
    primary.name.assign(1, 'P');  // GCC 12 warns falsely about assigning a literal here
    primary.primary = true;
    primary.bounds = {0, 0, width, height};
    primary.work_area = {0, 0, width, work_bottom};
    return primary;
}

void UseMonitors(std::vector<platform::displays::Monitor> monitors) {
    platform::displays::UseFakeMonitors(std::move(monitors));
    RefreshDisplays();
}

void OrvelHostTest::SetUp() {
    setenv("TMPDIR", folder_.path().toLocal8Bit().constData(), 1);
    common::SetAppPathOverride(folder_.path() + "/");
    common::SetHostBuild(common::HostBuild::Orvel);
    board::SetShellServices(&services_);
    SetErrorDisplay([this](const QString& text) { errors_.push_back(text); });
    board::Pages.Clear();
    UseMonitors({Primary(1280, 720, 720)});
}

void OrvelHostTest::TearDown() {
    // The companions a case started end with it.
    for (auto* process : {&SkyloProcess, &VistrelProcess, &QorRoomProcess}) {
        if (*process && process->value().IsRunning()) {
            process->value().Terminate();
        }
        process->reset();
    }
    board::Pages.Clear();
    SetErrorDisplay({});
    board::SetShellServices(nullptr);
    common::SetHostBuild(common::HostBuild::Kelvane);
    common::SetAppPathOverride(QString());
    platform::displays::SetBackend(nullptr);
}

void OrvelHostTest::Provide(const char* program, const char* script) {
    const std::filesystem::path path = platform::process::ProgramPathIn(folder_.path().toStdString(), program);
    std::ofstream(path) << script;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

}  // namespace shell::test_support
