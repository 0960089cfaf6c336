// A recording asked for as the classroom page asks, carried out by the real Skylo in the program folder on
// the headless session with a private sound server: the page hears that it runs, Corvane starts, the stop
// ends both, and ffprobe reads the recording.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <fstream>

#include "PulseTestServer.h"
#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "room/Dialogs.h"
#include "room/DisplayList.h"
#include "room/LessonState.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"

namespace room {
namespace {

namespace fs = std::filesystem;

class PageRoomForm : public TRoomMainForm {
  public:
    void NotifyLiveStatus(int type, int code, const QString& msg) override {
        page.push_back(QStringLiteral("onLiveStatusChange(%1, %2,'%3')").arg(type).arg(code).arg(msg));
    }
    std::vector<QString> page;
};

TEST(RoomLiveEndToEnd, ARecordingRunsInTheRealSkyloAndEndsWithTheStop) {
    suite_test::ScopedBusDir bus_dir;
    // Skylo ends without a host program.
    suite_test::RecordingEndpoint team("FMTTeamMainForm", "TeamMainForm");
    suite_test::PulseTestServer pulse({"CI Microphone"});
    ASSERT_TRUE(pulse.IsRunning()) << pulse.Error();
    ScratchFolder folder("room-live-e2e");
    fs::copy_file(SKYLO_BINARY, folder / "Skylo");
    std::ofstream(folder / "Corvane") << "#!/bin/sh\nexec sleep 60\n";
    fs::permissions(folder / "Corvane", fs::perms::owner_all);
    fs::create_directories(folder / "records");
    std::ofstream(folder / "Sys.bin") << R"(<qor3 title="" host="srv" school="0" roomId="1" marginRight="0" )"
                                         R"(marginBottom="0"/>)";
    common::SetAppPathOverride(QString::fromStdString(folder.path().string()));
    SetDialogFunction([](const QString&, int, TMsgDlgButtons, TMsgDlgBtn) { return 1; });
    EnumDisplays();
    platform::bus::QtBusAdapter adapter;
    AppStatus = 2;  // a lesson runs: Skylo's lesson poll keeps the recording going
    {
        PageRoomForm form;
        // The form starts Skylo half a second after it is made; the request meets it running.
        ASSERT_TRUE(suite_test::PumpUntil(
            [] { return platform::bus::FindWindow("FMTSkyloForm", "") != platform::bus::kNoWindow; }, 20000));
        const QString records = QString::fromStdString((folder / "records").string());
        form.SetLiveInfo(QStringLiteral(R"({"liveStatus":0,"recordStatus":1,"liveUrl":"","recordDir":"%1",)"
                                        R"("micphone":0,"micvol":100,"sysvol":100})")
                             .arg(records));
        ASSERT_TRUE(SkyloProcess);
        EXPECT_TRUE(suite_test::PumpUntil(
            [&] { return !form.page.empty(); }, 20000));
        ASSERT_FALSE(form.page.empty());
        EXPECT_EQ(form.page.front(), QStringLiteral("onLiveStatusChange(2, 1,'OK')"));
        ASSERT_TRUE(CorvaneProcess);
        EXPECT_TRUE(CorvaneProcess->IsRunning());
        // Corvane shows its window, by which the stop knows it runs.
        suite_test::RecordingEndpoint corvane_window("FMTCvnMainForm", "CvnMainForm");
        suite_test::PumpFor(2000);

        form.SetLiveInfo(QStringLiteral("0"));
        EXPECT_TRUE(suite_test::PumpUntil(
            [&] { return form.page.size() >= 2; }, 20000));
        EXPECT_EQ(form.page.back(), QStringLiteral("onLiveStatusChange(2, 0,'')"));
        EXPECT_EQ(LiveStatus, 0);
        EXPECT_FALSE(CorvaneProcess->IsRunning());
        const QStringList recordings = QDir(records).entryList({"*.flv"}, QDir::Files);
        ASSERT_EQ(recordings.size(), 1);
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                              QDir(records).filePath(recordings.front())});
        ASSERT_TRUE(probe.waitForFinished(20000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        EXPECT_TRUE(probe.readAllStandardOutput().contains("codec_name=h264"));
    }
    AppStatus = 0;
    if (CorvaneProcess && CorvaneProcess->IsRunning())
        CorvaneProcess->Terminate();
    CorvaneProcess.reset();
    if (SkyloProcess)
        SkyloProcess->Terminate();
    SkyloProcess.reset();
    SetDialogFunction({});
    common::SetAppPathOverride(QString());
    SysConfig.reset();
}

}  // namespace
}  // namespace room
