// The classroom page window on the headless session with a loopback classroom service that logs its
// requests and serves a page recording the page functions it receives.
#include "room/MainBrowserForm.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <fstream>

#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/x11/Windows.h"
#include "room/Dialogs.h"
#include "room/DisplayList.h"
#include "room/LessonState.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"

namespace room {
namespace {

const char* const kPage =
    "<html><head><title>Classroom</title><script>window.calls=[];"
    "function onClose(){calls.push('onClose()');}"
    "function onLiveStatusChange(t,c,m){calls.push('live '+t+' '+c+' '+m);}"
    "function onPPTStatusChange(s){calls.push('ppt '+s);}</script></head><body>class</body></html>";

// Logs each request line and answers every path with the classroom page.
class ClassroomService {
  public:
    ClassroomService() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    requests.push_back(QString::fromUtf8(request.split(' ').value(1)));
                    const QByteArray body(kPage);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Host() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    std::vector<QString> requests;

  private:
    QTcpServer server_;
};

class ClassroomPageWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty())
            GTEST_SKIP() << "needs the headless X session";
        AppStatus = 0;
        InClass = false;
        ExitFlag = false;
        common::SetAppPathOverride(QString::fromStdString(folder_.path().string()));
        SetDialogFunction([](const QString&, int, TMsgDlgButtons, TMsgDlgBtn) { return 1; });
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
    }
    void TearDown() override {
        page_.reset();
        room_.reset();
        adapter_.reset();
        SetDialogFunction({});
        common::SetAppPathOverride(QString());
        SysConfig.reset();
        platform::displays::SetBackend(nullptr);
        AppStatus = 0;
        InClass = false;
        ExitFlag = false;
    }

    void Start(int work_width, int work_height, bool has_team = false) {
        platform::displays::Monitor primary;
        primary.name = "TEACH1";
        primary.primary = true;
        primary.bounds = {0, 0, 1920, 1080};
        primary.work_area = {0, 0, work_width, work_height};
        platform::displays::UseFakeMonitors({primary});
        EnumDisplays();
        std::ofstream(folder_ / "Sys.bin") << "<qor3 title=\"\" host=\"" << service_.Host().toStdString()
                                           << "\" school=\"0\" roomId=\"12\" roomIp=\"10.0.0.5\" hasTeam=\""
                                           << (has_team ? "true" : "false")
                                           << "\" marginRight=\"0\" marginBottom=\"0\"/>";
        room_ = std::make_unique<TRoomMainForm>();
        RoomMainForm = room_.get();
        page_ = std::make_unique<TMainBrowserForm>(nullptr);
        page_->show();
        ASSERT_TRUE(suite_test::PumpUntil([this] { return !service_.requests.empty(); }, 30000));
        ASSERT_TRUE(suite_test::PumpUntil([this] { return page_->windowTitle() == "Classroom"; }, 30000));
    }
    QStringList PageCalls() {
        QStringList calls;
        bool done = false;
        page_->Page()->runJavaScript(QStringLiteral("JSON.stringify(window.calls)"), [&](const QVariant& value) {
            for (const QJsonValue& call : QJsonDocument::fromJson(value.toString().toUtf8()).array())
                calls << call.toString();
            done = true;
        });
        suite_test::PumpUntil([&] { return done; }, 10000);
        return calls;
    }

    suite_test::ScopedBusDir bus_dir_;
    ScratchFolder folder_{"page-window"};
    ClassroomService service_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<TRoomMainForm> room_;
    std::unique_ptr<TMainBrowserForm> page_;
};

TEST_F(ClassroomPageWindow, TheFirstShowCentresOnTheRoomFormAndAsksForTheLoginPage) {
    Start(1600, 1040);
    EXPECT_EQ(page_->geometry(), QRect(160, 156, 1280, 728));
    ASSERT_EQ(service_.requests.size(), 1u);
    const QString expected = QStringLiteral("/login?roomId=12&ip=10.0.0.5&eigen=%1&ver=%2")
                                 .arg(MachineEigen(), QStringLiteral(SUITE_FILE_VERSION));
    EXPECT_EQ(service_.requests[0].toStdString(), expected.toStdString());
    EXPECT_EQ(MachineEigen().size(), 32);
    EXPECT_EQ(MachineEigen(), MachineEigen());
}

TEST_F(ClassroomPageWindow, ASmallWorkAreaClampsTheWindowAndTeamAccessAddsTheSequence) {
    Start(1280, 693, true);
    EXPECT_EQ(page_->geometry(), QRect(0, 0, 1280, 693));
    ASSERT_FALSE(service_.requests.empty());
    EXPECT_TRUE(service_.requests[0].endsWith(QStringLiteral("&seq=0"))) << service_.requests[0].toStdString();
}

TEST_F(ClassroomPageWindow, TheToolBarStripFollowsTheStatus) {
    Start(1600, 1040);
    const QRect before = page_->View()->geometry();
    const QPoint before_at = page_->View()->mapTo(page_.get(), QPoint(0, 0));
    AppStatus = 2;
    page_->UpdateStatus();
    EXPECT_TRUE(page_->LeftLayout->isVisible());
    // The page's layout settles in the event loop; a loaded machine takes longer.
    suite_test::PumpUntil([&] { return page_->View()->width() == before.width() - 60; });
    EXPECT_EQ(page_->View()->width(), before.width() - 60);
    EXPECT_EQ(page_->View()->mapTo(page_.get(), QPoint(0, 0)).x(), before_at.x() + 60);
    for (int status : {1, 3}) {
        AppStatus = status;
        page_->UpdateStatus();
        EXPECT_FALSE(page_->LeftLayout->isVisible()) << status;
    }
}

TEST_F(ClassroomPageWindow, PageFunctionsArriveUnchanged) {
    Start(1600, 1040);
    page_->NotifyLiveStatus(2, -1, QStringLiteral("It's down \\ \r\n end"));
    page_->NotifyPptStatus(1);
    ASSERT_TRUE(suite_test::PumpUntil([this] { return PageCalls().size() == 2; }, 10000));
    EXPECT_EQ(PageCalls(), (QStringList{QStringLiteral("live 2 -1 It's down \\ \r\n end"), QStringLiteral("ppt 1")}));
    EXPECT_EQ(ScriptQuoted(QStringLiteral("a'b")), QStringLiteral("'a\\'b'"));
}

TEST_F(ClassroomPageWindow, DuringALessonACloseAsksThePageOrReturnsToTheBar) {
    Start(1600, 1040);
    InClass = true;
    page_->close();
    EXPECT_TRUE(page_->isVisible());
    ASSERT_TRUE(suite_test::PumpUntil([this] { return PageCalls().contains("onClose()"); }, 10000));
    page_->RequestClose();
    EXPECT_FALSE(page_->CloseRequested);
    EXPECT_EQ(room_->DockMode, 1);
    ExitFlag = true;
    page_->close();
    EXPECT_FALSE(page_->isVisible());
}

TEST_F(ClassroomPageWindow, OutsideALessonACloseEndsQorRoomUnlessAHostRuns) {
    Start(1600, 1040);
    room_->show();
    {
        suite_test::RecordingEndpoint orvel("FMTNavMainForm", "NavMainForm");
        page_->RequestClose();
        EXPECT_FALSE(page_->isVisible());
        EXPECT_TRUE(page_->CloseRequested) << "a close outside a lesson leaves the request set";
        EXPECT_TRUE(room_->isVisible());
    }
    page_->show();
    suite_test::PumpUntil([this] { return page_->View() != nullptr; });
    page_->close();
    EXPECT_FALSE(room_->isVisible());
}

TEST_F(ClassroomPageWindow, OtherProgramsFindTheWindowByClassHideShowAndCloseIt) {
    Start(1600, 1040);
    platform::x11::WindowId window = 0;
    ASSERT_TRUE(suite_test::PumpUntil(
        [&] { return (window = platform::x11::FindWindow("FMTMainBrowserForm", "")) != 0; }, 10000));
    EXPECT_TRUE(suite_test::PumpUntil(
        [&] { return platform::x11::Describe(window) && platform::x11::Describe(window)->title == "Classroom"; }));
    platform::x11::HideWindow(window);
    EXPECT_TRUE(suite_test::PumpUntil([&] { return !platform::x11::IsWindowVisible(window); }));
    platform::x11::ShowWindow(window);
    EXPECT_TRUE(suite_test::PumpUntil([&] { return platform::x11::IsWindowVisible(window); }));
    // A host's close request during a lesson asks the page.
    InClass = true;
    window = platform::x11::FindWindow("FMTMainBrowserForm", "");
    platform::x11::CloseWindow(window);
    EXPECT_TRUE(suite_test::PumpUntil([this] { return PageCalls().contains("onClose()"); }, 10000));
    EXPECT_TRUE(page_->isVisible());
}

}  // namespace
}  // namespace room
