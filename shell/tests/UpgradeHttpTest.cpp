// The update download against a small HTTPS stub on loopback with a certificate the test trusts.
#include "shell/UpgradeHttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "platform/process/ProgramFiles.h"
#include "shell/Global.h"
#include "shell/tests/OrvelTestSupport.h"

namespace {

struct Answer {
    int status = 200;
    QByteArray type;
    QByteArray body;
    qsizetype declared = -1;  // the Content-Length sent; -1: the body's length
};

// Answers each GET by its path, then closes the connection.
class HttpsStub {
  public:
    explicit HttpsStub(const QSslConfiguration& configuration) {
        server_.setSslConfiguration(configuration);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    QString Base(const QString& prefix) const {
        return QStringLiteral("https://127.0.0.1:%1/%2/").arg(server_.serverPort()).arg(prefix);
    }
    std::map<QByteArray, Answer> answers;
    QList<QByteArray> requested;

  private:
    void Serve(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        const QByteArray path = buffer.split(' ').value(1);
        requested.push_back(path);
        const auto it = answers.find(path);
        const Answer answer = it == answers.end() ? Answer{404, "text/plain", "none"} : it->second;
        const qsizetype length = answer.declared < 0 ? answer.body.size() : answer.declared;
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Type: " + answer.type +
                      "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n" +
                      answer.body);
        socket->flush();
        socket->disconnectFromHost();
    }
    QSslServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

const QByteArray LIST =
    R"([{"v":"4.1","file":"x.exe","detail":"A"},{"v":"4.0.2022.901","file":"y.exe","detail":"B"},)"
    R"({"v":"3.9","file":"z.exe","detail":"C"}])";

class ShellUpgrade : public shell::test_support::OrvelHostTest {
  protected:
    void SetUp() override {
        OrvelHostTest::SetUp();
        const QString key = folder_.path() + "/key.pem";
        const QString cert = folder_.path() + "/cert.pem";
        ASSERT_EQ(QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                                "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                                "-keyout", key, "-out", cert}),
                  0);
        QFile key_file(key);
        QFile cert_file(cert);
        ASSERT_TRUE(key_file.open(QIODevice::ReadOnly) && cert_file.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&cert_file, QSsl::Pem);
        QSslConfiguration server = QSslConfiguration::defaultConfiguration();
        server.setLocalCertificate(certificate);
        server.setPrivateKey(QSslKey(&key_file, QSsl::Rsa));
        stub_ = std::make_unique<HttpsStub>(server);
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        Provide("Vistrel.exe");
        Provide("QorRoom.exe");
        Provide("Skylo.exe");
        for (auto [process, program] : {std::pair{&shell::VistrelProcess, "Vistrel.exe"},
                                        std::pair{&shell::QorRoomProcess, "QorRoom.exe"},
                                        std::pair{&shell::SkyloProcess, "Skylo.exe"}}) {
            const std::string path =
                platform::process::ProgramPathIn(folder_.path().toStdString(), program).string();
            *process = platform::process::Start(path, folder_.path().toStdString());
        }
    }
    std::unique_ptr<shell::TUpgradeHttp> Handler(const QString& base, bool yes = true, bool starts = true) {
        shell::UpgradeOptions options;
        options.base_url = base;
        options.own_version = own_version_;
        options.folder = folder_.path().toStdString();
        options.ask = [this, yes](const QString& text) {
            questions_.push_back(text);
            return yes;
        };
        options.start = [this, starts](const std::filesystem::path& updater) {
            started_.push_back(updater);
            return starts;
        };
        options.quit = [this] { ++quits_; };
        return std::make_unique<shell::TUpgradeHttp>(options);
    }
    // Runs the event loop until the stub has seen count requests and their replies were handled.
    void RunUntil(int count) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && stub_->requested.size() < count) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const qint64 settle = clock.elapsed() + 300;
        while (clock.elapsed() < settle) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    static bool Running(std::optional<platform::process::ProcessHandle>& process) {
        return process && process->IsRunning();
    }
    QString Updater() const { return folder_.path() + "/upgrade"; }

    std::unique_ptr<HttpsStub> stub_;
    QString own_version_ = "4.0.2022.901";
    std::vector<QString> questions_;
    std::vector<std::filesystem::path> started_;
    int quits_ = 0;
};

TEST_F(ShellUpgrade, NewerListAsksAndYesRunsTheRightDownload) {
    stub_->answers["/u/app/room/"] = Answer{200, "application/json; charset=utf-8", LIST};
    stub_->answers["/u/app/room/x.exe"] = Answer{200, "application/octet-stream", "#!/bin/sh\ntouch marker\n"};
    auto handler = Handler(stub_->Base("u"));
    handler->RequestVersionList();
    RunUntil(2);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_TRUE(questions_[0].contains("升级详情:\n  A\n\n\n"));
    EXPECT_TRUE(questions_[0].contains("本地版本号: 4.0.2022.901"));
    EXPECT_EQ(stub_->requested, (QList<QByteArray>{"/u/app/room/", "/u/app/room/x.exe"}));
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(QString::fromStdString(started_[0].string()), Updater());
    EXPECT_TRUE(QFileInfo(Updater()).isExecutable());
    EXPECT_EQ(quits_, 1);
    EXPECT_FALSE(Running(shell::VistrelProcess));
    EXPECT_FALSE(Running(shell::QorRoomProcess));
    EXPECT_TRUE(Running(shell::SkyloProcess));
}

TEST_F(ShellUpgrade, TheUpdaterRunsAndAFailedStartStillEndsTheShell) {
    stub_->answers["/u/app/room/"] = Answer{200, "application/json", LIST};
    stub_->answers["/u/app/room/x.exe"] = Answer{200, "application/octet-stream", "#!/bin/sh\ntouch marker\n"};
    auto handler = Handler(stub_->Base("u"), true, false);
    handler->RequestVersionList();
    RunUntil(2);
    EXPECT_EQ(started_.size(), 1u);
    EXPECT_EQ(quits_, 1);
    EXPECT_FALSE(Running(shell::VistrelProcess));
    // The real starter runs what came: the marker appears in Orvel's folder.
    const std::filesystem::path updater = Updater().toStdString();
    EXPECT_TRUE(shell::ProgramUpgradeOptions(QString()).start(updater));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(folder_.path() + "/marker") && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(QFile::exists(folder_.path() + "/marker"));
}

TEST_F(ShellUpgrade, RepliesThatAreNoNewerListDoNothing) {
    const std::pair<const char*, Answer> cases[] = {
        {"s304", Answer{304, "application/json", LIST}},
        {"s404", Answer{404, "application/json", LIST}},
        {"same", Answer{200, "application/json", R"([{"v":"4.0.2022.901","file":"x.exe","detail":"A"}])"}},
        {"bad", Answer{200, "application/json", "[{"}},
        {"empty", Answer{200, "application/json", "[]"}},
        {"nontext", Answer{200, "application/json", R"([{"v":4,"file":"x.exe","detail":"A"}])"}},
        {"html", Answer{200, "text/html", LIST}},
        {"octet", Answer{200, "application/octet-stream", "#!/bin/sh\n"}},
    };
    for (const auto& [prefix, answer] : cases) {
        SCOPED_TRACE(prefix);
        stub_->requested.clear();
        stub_->answers[QByteArray("/") + prefix + "/app/room/"] = answer;
        auto handler = Handler(stub_->Base(prefix));
        handler->RequestVersionList();
        RunUntil(1);
        EXPECT_EQ(stub_->requested.size(), 1);
        EXPECT_TRUE(questions_.empty());
        EXPECT_TRUE(started_.empty());
        EXPECT_EQ(quits_, 0);
        EXPECT_FALSE(QFile::exists(Updater()));
    }
    EXPECT_TRUE(Running(shell::VistrelProcess));
    EXPECT_TRUE(Running(shell::QorRoomProcess));
}

TEST_F(ShellUpgrade, MissingOwnVersionListsEveryDetailAndNoStopsThere) {
    own_version_.clear();
    stub_->answers["/u/app/room/"] = Answer{200, "application/json", LIST};
    auto handler = Handler(stub_->Base("u"), false);
    handler->RequestVersionList();
    RunUntil(1);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_TRUE(questions_[0].contains("升级详情:\n  A\nB\nC\n"));
    EXPECT_EQ(stub_->requested.size(), 1);
    EXPECT_TRUE(started_.empty());
}

TEST_F(ShellUpgrade, CutOffDownloadAndPlainHttpRunNothing) {
    stub_->answers["/u/app/room/"] = Answer{200, "application/json", LIST};
    stub_->answers["/u/app/room/x.exe"] = Answer{200, "application/octet-stream", "#!/bin/sh\n", 4096};
    auto handler = Handler(stub_->Base("u"));
    handler->RequestVersionList();
    RunUntil(2);
    EXPECT_EQ(stub_->requested.size(), 2);
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(quits_, 0);
    EXPECT_FALSE(QFile::exists(Updater()));
    EXPECT_TRUE(Running(shell::VistrelProcess));

    stub_->requested.clear();
    QString plain = stub_->Base("u");
    plain.replace("https://", "http://");
    auto insecure = Handler(plain);
    insecure->RequestVersionList();
    RunUntil(0);
    EXPECT_TRUE(stub_->requested.isEmpty());
}

}  // namespace
