// INTERNAL_LIVE with the real built-in RTSP server behind Skylo's endpoint, on its fixed ports 554, 8080 and
// 6970 up: the program runs in a private network namespace of its own, where those ports are free and
// bindable, with a fake QorRoom and ffprobe as the player.
#include <gtest/gtest.h>

#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstring>

#include "EndpointThread.h"
#include "FakeEngines.h"
#include "PulseTestServer.h"
#include "ScopedBusDir.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "streamfront/SkyloCommands.h"
#include "streamfront/SkyloForm.h"

namespace streamfront {
namespace {

using platform::bus::LPARAM;
using platform::bus::LRESULT;
using suite_test::AsOtherProgram;

constexpr int kRtspPort = 554;
constexpr int kTunnelPort = 8080;

// Moves this program (the threads it starts from now on, and its children) into a network namespace of its
// own with loopback up.
class PrivateNetwork : public ::testing::Environment {
  public:
    void SetUp() override {
        if (::unshare(CLONE_NEWNET) != 0) {
            return;
        }
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq loopback{};
        std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
        isolated = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0;
        loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
        isolated = isolated && ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
        ::close(fd);
    }
    static inline bool isolated = false;
};

[[maybe_unused]] ::testing::Environment* const private_network =
    ::testing::AddGlobalTestEnvironment(new PrivateNetwork);

bool Listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

QJsonObject VideoOver(const QString& transport, int port) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-rtsp_transport", transport, "-show_streams", "-of", "json",
                            QStringLiteral("rtsp://127.0.0.1:%1/").arg(port)});
    probe.waitForFinished(60000);
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object()["streams"][0].toObject();
}

class RtspEndpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr || !PrivateNetwork::isolated) {
            GTEST_SKIP() << "needs the headless X session and a private network namespace";
        }
        ASSERT_TRUE(pulse_.IsRunning()) << pulse_.Error();
        platform::displays::UseFakePrimaryMonitor(1920, 1080);
        fakes_.engines.rtsp = MakeRtspServerControl();
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        form_ = std::make_unique<TSkyloForm>(fakes_.engines, [this](const QString& text) { shown_.push_back(text); });
    }

    void TearDown() override {
        if (form_) {
            Command(0);
            ASSERT_TRUE(suite_test::PumpUntil([] { return !Listening(kRtspPort); }, 10000));
        }
        form_.reset();
        adapter_.reset();
        platform::displays::SetBackend(nullptr);
    }

    std::optional<LRESULT> Command(LPARAM argument) {
        return AsOtherProgram([&] {
            return platform::bus::SendMessageTimeout(platform::bus::FindWindow(kSkyloFormClass, kSkyloFormCaption),
                                                     WM_SKYLO_CMD, SKYLO_CMD_INTERNAL_LIVE, argument, 20000);
        });
    }

    std::vector<QString> Results() const {
        std::vector<QString> results;
        for (const suite_test::ReceivedCopyData& data : room_.CopyDatas()) {
            results.push_back(data.Text());
        }
        return results;
    }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::PulseTestServer pulse_{{"CI Microphone"}};
    testing::FakeEngines fakes_;
    std::vector<QString> shown_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<TSkyloForm> form_;
    suite_test::EndpointThread room_{"FMTRoomMainForm", "RoomMainForm"};
};

const QString kStarted = QStringLiteral(R"({"Type":"1","Code":"1","Msg":""})");
const QString kStopped = QStringLiteral(R"({"Type":"1","Code":"0","Msg":""})");

TEST_F(RtspEndpoint, StartServesTheScreenOnItsPortsAndStopClosesThem) {
    EXPECT_EQ(Command(0), 1) << "a stop without a server does nothing";
    ASSERT_EQ(Command(1), 1);
    EXPECT_EQ(Command(1), 1) << "a start while a server runs does nothing";
    for (const auto& [transport, port] : {std::pair{"tcp", kRtspPort}, std::pair{"http", kTunnelPort}}) {
        const QJsonObject video = VideoOver(transport, port);
        EXPECT_EQ(video["codec_name"].toString(), "h264") << transport;
        EXPECT_EQ(video["width"].toInt(), 1280) << transport;
        EXPECT_EQ(video["height"].toInt(), 720) << transport;
    }
    ASSERT_EQ(Command(0), 1);
    EXPECT_TRUE(suite_test::PumpUntil([] { return !Listening(kRtspPort) && !Listening(kTunnelPort); }, 10000));
    EXPECT_EQ(Results(), (std::vector<QString>{kStopped, kStarted, kStarted, kStopped}));
    EXPECT_TRUE(shown_.empty());
}

TEST_F(RtspEndpoint, ABusyRtspPortShowsTheFailureAndTellsQorRoomNothing) {
    const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kRtspPort);
    ASSERT_EQ(::bind(taken, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    EXPECT_EQ(Command(1), 0);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("开始RTSP服务失败："))) << shown_[0].toStdString();
    EXPECT_TRUE(shown_[0].contains("Error binding to address")) << shown_[0].toStdString();
    EXPECT_TRUE(Results().empty());
    ::close(taken);
}

}  // namespace
}  // namespace streamfront
