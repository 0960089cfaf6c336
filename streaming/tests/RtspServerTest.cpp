// The built-in RTSP server against the headless X screen, on ports of its own, with ffprobe/ffmpeg and a
// hand-written RTSP client as its clients.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "LoopbackPorts.h"
#include "ResidentMemory.h"
#include "streaming/ServerThread.h"

namespace streaming {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kGop = 5;

// Output of a program run to its end (at most timeout_ms).
QString RunProgram(const QString& program, const QStringList& arguments, int timeout_ms = 60000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The stream as ffprobe reads it over transport ("tcp", "udp" or "http").
QJsonObject ProbeOver(const QString& transport, int port) {
    const QString json = RunProgram("ffprobe", {"-v", "error", "-rtsp_transport", transport, "-show_streams", "-show_format",
                                         "-of", "json", QStringLiteral("rtsp://127.0.0.1:%1/").arg(port)});
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// An RTSP client by hand over one TCP connection: requests and their whole replies.
class RtspConnection {
  public:
    explicit RtspConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RtspConnection() { ::close(fd_); }
    RtspConnection(const RtspConnection&) = delete;
    RtspConnection& operator=(const RtspConnection&) = delete;

    bool Connected() const { return connected_; }

    std::string Request(const std::string& method, const std::string& url, const std::string& headers = {}) {
        const std::string request =
            method + " " + url + " RTSP/1.0\r\nCSeq: " + std::to_string(++sequence_) + "\r\n" + headers + "\r\n";
        ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
        std::string reply;
        char chunk[4096];
        for (;;) {
            const std::size_t head_end = reply.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                const std::size_t length_at = reply.find("Content-Length: ");
                const std::size_t body = length_at == std::string::npos || length_at > head_end
                                             ? 0
                                             : std::stoul(reply.substr(length_at + 16));
                if (reply.size() >= head_end + 4 + body) {
                    return reply;
                }
            }
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                return reply;
            }
            reply.append(chunk, static_cast<std::size_t>(got));
        }
    }

  private:
    int fd_;
    bool connected_ = false;
    int sequence_ = 0;
};

// The first server port of a SETUP reply's Transport header; 0 when there is none.
int ServerPortOf(const std::string& reply) {
    const std::size_t at = reply.find("server_port=");
    return at == std::string::npos ? 0 : std::stoi(reply.substr(at + 12));
}

class RtspServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
        rtsp_port_ = suite_test::FreeLoopbackPort();
        tunnel_port_ = suite_test::FreeLoopbackPort();
        // An even port well away from the ephemeral range the other ports come from.
        first_rtp_port_ = 20000 + 2 * (::getpid() % 4000);
    }

    void StartServer() {
        server_ = std::make_unique<TServerThread>(std::make_unique<TScreenThread>(kWidth, kHeight, kGop), rtsp_port_,
                                                  tunnel_port_, first_rtp_port_);
    }

    int rtsp_port_ = 0;
    int tunnel_port_ = 0;
    int first_rtp_port_ = 0;
    std::unique_ptr<TServerThread> server_;
};

TEST_F(RtspServerTest, ServesTheScreenAsH264OverTcpUdpAndTheHttpTunnel) {
    StartServer();
    struct Case {
        const char* transport;
        int port;
    };
    const Case cases[] = {{"tcp", rtsp_port_}, {"udp", rtsp_port_}, {"http", tunnel_port_}};
    for (const Case& c : cases) {
        const QJsonObject probe = ProbeOver(c.transport, c.port);
        const QJsonArray streams = probe["streams"].toArray();
        ASSERT_EQ(streams.size(), 1) << c.transport;
        const QJsonObject video = streams[0].toObject();
        EXPECT_EQ(video["codec_name"].toString(), "h264") << c.transport;
        EXPECT_EQ(video["width"].toInt(), kWidth) << c.transport;
        EXPECT_EQ(video["height"].toInt(), kHeight) << c.transport;
        const QStringList rate = video["r_frame_rate"].toString().split('/');
        ASSERT_EQ(rate.size(), 2) << c.transport;
        EXPECT_NEAR(rate[0].toDouble() / rate[1].toDouble(), 10.0, 0.5) << c.transport;
        EXPECT_EQ(probe["format"]["tags"]["title"].toString(), "RTSP Streaming Session") << c.transport;
    }
}

TEST_F(RtspServerTest, EachClientHasItsOwnServerPortsFromTheFirstRtpPortUp) {
    StartServer();
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(rtsp_port_) + "/";
    RtspConnection first(rtsp_port_);
    RtspConnection second(rtsp_port_);
    ASSERT_TRUE(first.Connected() && second.Connected());
    std::set<int> server_ports;
    int client_port = 40000;
    for (RtspConnection* client : {&first, &second}) {
        const std::string described = client->Request("DESCRIBE", url, "Accept: application/sdp\r\n");
        ASSERT_NE(described.find("RTSP/1.0 200"), std::string::npos) << described;
        EXPECT_NE(described.find("s=RTSP Streaming Session"), std::string::npos) << described;
        const std::string transport = "Transport: RTP/AVP;unicast;client_port=" + std::to_string(client_port) + "-" +
                                      std::to_string(client_port + 1) + "\r\n";
        client_port += 2;
        const std::string set_up = client->Request("SETUP", url + "stream=0", transport);
        ASSERT_NE(set_up.find("RTSP/1.0 200"), std::string::npos) << set_up;
        const int port = ServerPortOf(set_up);
        EXPECT_GE(port, first_rtp_port_) << set_up;
        EXPECT_LT(port, first_rtp_port_ + 1000) << set_up;
        server_ports.insert(port);
    }
    EXPECT_EQ(server_ports.size(), 2u) << "two clients, two RTP sessions";
}

TEST_F(RtspServerTest, TwoClientsCopyTheSamePictures) {
    StartServer();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString url = QStringLiteral("rtsp://127.0.0.1:%1/").arg(rtsp_port_);
    // Each decoded picture's hash.
    const auto copy = [&](const QString& name) {
        return RunProgram("ffmpeg", {"-v", "error", "-rtsp_transport", "tcp", "-i", url, "-t", "5", "-pix_fmt",
                                     "yuv420p", "-f", "framemd5", folder.filePath(name)},
                          60000);
    };
    const std::size_t encoded_before = server_->Screen().EncodedPictures();
    const auto started = std::chrono::steady_clock::now();
    std::thread other([&] { copy("second.md5"); });
    copy("first.md5");
    other.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LE(static_cast<double>(server_->Screen().EncodedPictures() - encoded_before), 12 * seconds)
        << "one encode of about ten pictures a second serves both clients";
    const auto hashes = [&](const QString& name) {
        std::vector<std::string> found;
        std::ifstream in(folder.filePath(name).toStdString());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] != '#') {
                found.push_back(line.substr(line.rfind(',') + 1));
            }
        }
        return found;
    };
    const std::vector<std::string> first = hashes("first.md5");
    const std::vector<std::string> second = hashes("second.md5");
    ASSERT_GE(first.size(), 30u) << "about ten pictures a second for 5 s";
    ASSERT_GE(second.size(), 30u);
    // The headless screen does not change: the pictures repeat with the group of pictures, and what the
    // second client decodes is what the first did (but for pictures decoded before its first key frame).
    const std::set<std::string> pictures(first.begin(), first.end());
    EXPECT_LE(pictures.size(), static_cast<std::size_t>(kGop) + 1);
    const auto seen = std::count_if(second.begin(), second.end(),
                                    [&](const std::string& hash) { return pictures.count(hash) != 0; });
    EXPECT_GE(static_cast<std::size_t>(seen) * 4, second.size() * 3) << seen << " of " << second.size();
}

TEST_F(RtspServerTest, WithoutClientsTenRecordsWaitAndKeyFramesStartWithTheirParameterSets) {
    StartServer();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::size_t resident_early = suite_test::ResidentBytes();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(server_->Screen().QueuedFrames(), TScreenThread::kMaxQueuedFrames);
    EXPECT_LT(suite_test::ResidentBytes(), resident_early + 4 * 1024 * 1024) << "memory stays flat";

    int key_frames = 0;
    TNalRecord record;
    for (std::size_t i = 0; i < TScreenThread::kMaxQueuedFrames; ++i) {
        ASSERT_TRUE(server_->Screen().TakeFrame(record));
        ASSERT_FALSE(record.Data.empty());
        const int type = record.Data[0] & 0x1F;
        if (type == 7) {
            ++key_frames;
            const std::string bytes(record.Data.begin(), record.Data.end());
            EXPECT_NE(bytes.find(std::string("\0\0\1\x68", 4)), std::string::npos) << "its picture parameter set";
            EXPECT_NE(bytes.find(std::string("\0\0\1\x65", 4)), std::string::npos) << "its key slice";
        } else {
            EXPECT_EQ(type, 1) << "an ordinary record starts with its slice";
        }
    }
    EXPECT_EQ(key_frames, 2) << "a key frame every 5 pictures";
}

TEST_F(RtspServerTest, ABusyPortFailsWithTheLibrarysTextAndEndsTheEncoder) {
    const suite_test::BusyLoopbackPort busy;
    rtsp_port_ = busy.port();
    try {
        StartServer();
        FAIL() << "the server started on a busy port";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("开始RTSP服务失败：", 0), 0u) << text;
        EXPECT_NE(text.find("Error binding to address"), std::string::npos) << text;
    }
}

TEST_F(RtspServerTest, QuitClosesThePortSoonAfter) {
    StartServer();
    server_->Quit();
    const auto started = std::chrono::steady_clock::now();
    while (!server_->Finished() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(server_->Finished());
    RtspConnection late(rtsp_port_);
    EXPECT_FALSE(late.Connected()) << "nobody listens any more";
}

TEST_F(RtspServerTest, ACallbackReplacedOrClearedIsNeverCalledAgain) {
    TScreenThread screen(kWidth, kHeight, kGop);
    // Installing while the encoder calls: once SetFrameCallback returns, the old callback is done with.
    for (int round = 0; round < 20; ++round) {
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto released = std::make_shared<std::atomic<bool>>(false);
        screen.SetFrameCallback([calls, released] {
            EXPECT_FALSE(*released) << "called after it was replaced";
            ++*calls;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        screen.SetFrameCallback({});
        *released = true;
        // Take what was queued so that the encoder keeps encoding.
        TNalRecord record;
        while (screen.TakeFrame(record)) {
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

TEST_F(RtspServerTest, StoppingWhileClientsReadEndsCleanly) {
    StartServer();
    std::vector<std::unique_ptr<QProcess>> readers;
    for (int i = 0; i < 4; ++i) {
        readers.push_back(std::make_unique<QProcess>());
        readers.back()->start("ffmpeg", {"-v", "quiet", "-rtsp_transport", i % 2 == 0 ? "tcp" : "udp", "-i",
                                         QStringLiteral("rtsp://127.0.0.1:%1/").arg(rtsp_port_), "-t", "30", "-c",
                                         "copy", "-f", "null", "-"});
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    server_->Quit();
    server_.reset();
    EXPECT_FALSE(RtspConnection(rtsp_port_).Connected());
    for (const std::unique_ptr<QProcess>& reader : readers) {
        EXPECT_TRUE(reader->waitForFinished(20000)) << "a reader sees the end of its stream";
    }
}

}  // namespace
}  // namespace streaming
