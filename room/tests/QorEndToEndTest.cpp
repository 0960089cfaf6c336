// The page's calls through the real QorSubProcess to bus peers: QorRoom's room form and Skylo as test
// endpoints on threads of their own.
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>

#include <gtest/gtest.h>

#include "EndpointThread.h"
#include "ScopedBusDir.h"
#include "room/QorSchemeHandler.h"
#include "room/RoomCommands.h"
#include "room/tests/PageScript.h"
#include "streamfront/SkyloCommands.h"
#include "subprocess/LocalIp.h"

namespace room {
namespace {

using test::RunInPage;

TEST(QorEndToEnd, LiveInfoReachesTheRoomFormAndProjectionStatusAnswersTheRoomIp) {
    suite_test::ScopedBusDir bus_dir;
    suite_test::EndpointThread room_form(kRoomFormClass, kRoomFormCaption);
    suite_test::EndpointThread skylo(streamfront::kSkyloFormClass, streamfront::kSkyloFormCaption);
    const QString host = QStringLiteral("http://127.0.0.1:9/");
    {
        QWebEngineProfile profile;
        InstallQorBridge(&profile, host, QORSUBPROCESS_BINARY);
        QWebEnginePage page(&profile);
        QEventLoop loaded;
        QObject::connect(&page, &QWebEnginePage::loadFinished, &loaded, &QEventLoop::quit);
        page.setHtml(QStringLiteral("<html><body>classroom</body></html>"), QUrl(host));
        loaded.exec();

        EXPECT_EQ(RunInPage(page, "String(Qor.setLiveInfo('{\"liveStatus\":0}'))").toString(), "undefined");
        const auto live = room_form.WaitCopyData(ROOM_COPY_SET_LIVE_INFO);
        ASSERT_TRUE(live);
        EXPECT_EQ(live->dw_data, 12u);
        EXPECT_EQ(live->Text(), "{\"liveStatus\":0}");
        // No "Sys.bin" beside the program: the local address.
        EXPECT_EQ(RunInPage(page, "Qor.onProjectionStatus(1)").toString(), subprocess::GetLocalIp());
        const auto status = skylo.WaitMessage();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->msg, streamfront::WM_SKYLO_CMD);
        EXPECT_EQ(status->w_param, streamfront::SKYLO_CMD_PROJECTION_STATUS);
        EXPECT_EQ(status->l_param, 1);
    }
}

}  // namespace
}  // namespace room
