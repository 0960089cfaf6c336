// The page's `Qor` object end to end: real pages of a loopback host in Qt WebEngine, the "qor:" scheme,
// and a recording QorSubProcess behind it.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>

#include <gtest/gtest.h>

#include "room/QorSchemeHandler.h"
#include "room/QorScript.h"
#include "room/tests/PageScript.h"
#include "subprocess/tests/TextDigest.h"

namespace room {
namespace {

// A loopback web server that answers every request with the same page.
class PageServer {
  public:
    explicit PageServer(QString body) : body_(std::move(body)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    const QByteArray html = QStringLiteral("<html><body>%1</body></html>").arg(body_).toUtf8();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                                  "Content-Length: " + QByteArray::number(html.size()) + "\r\n\r\n" + html);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return server_.serverPort(); }

  private:
    QString body_;
    QTcpServer server_;
};


class QorBridge : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(folder_->isValid());
        qputenv("SUBPROCESS_RECORD", folder_->filePath("record").toLocal8Bit());
        // Frames report to their parent whether they have the object and whether their own request passed.
        server_ = new PageServer(QStringLiteral(
            "<script>if (parent !== window) { var s; try { var x = new XMLHttpRequest(); "
            "x.open('GET', 'qor:getLiveInfo?', false); x.send(); s = String(x.status); } catch (e) { s = 'refused'; } "
            "parent.postMessage(typeof Qor + ':' + s, '*'); }</script>"));
        profile_ = new QWebEngineProfile();
        InstallQorBridge(profile_, Host(), RECORDING_CHILD);
    }
    static void TearDownTestSuite() {
        delete profile_;
        profile_ = nullptr;
        delete server_;
        server_ = nullptr;
    }

    // A page of that origin with this body, loaded.
    std::unique_ptr<QWebEnginePage> Page(const QString& base, const QString& body = {}) {
        auto page = std::make_unique<QWebEnginePage>(profile_);
        QEventLoop loop;
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        page->setHtml(QStringLiteral("<html><body>%1</body></html>").arg(body), QUrl(base));
        loop.exec();
        return page;
    }
    QVariant Run(QWebEnginePage& page, const QString& script) { return test::RunInPage(page, script); }
    QStringList Record() {
        QFile file(folder_->filePath("record"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QString Host(const char* name = "127.0.0.1") {
        return QStringLiteral("http://%1:%2/").arg(QLatin1String(name)).arg(server_->Port());
    }

    static inline PageServer* server_ = nullptr;
    static inline QWebEngineProfile* profile_ = nullptr;
    static inline std::unique_ptr<QTemporaryDir> folder_ = std::make_unique<QTemporaryDir>();
};

TEST_F(QorBridge, EveryNativeFunctionReachesTheHandlerWithItsConvertedArgument) {
    auto page = Page(Host());
    Run(*page, "var parts = []; for (var i = 0; i < 524288; ++i) parts.push(String.fromCharCode(0x4E00 + i % 20000));"
               " var chinese = parts.join(''); true");
    struct Row {
        const char* call;
        QString result;  // JSON of what the page receives
        QString recorded;
    };
    const Row rows[] = {
        {"Qor.getScreenshot(1)", "\"shot\"", "GetScreenshot false"},
        {"Qor.getScreenshot(0)", "\"shot\"", "GetScreenshot true"},
        {"Qor.getScreenshot(2)", "\"shot\"", "GetScreenshot true"},
        {"Qor.getScreenshot(-1)", "\"shot\"", "GetScreenshot true"},
        {"Qor.getScreenshot('1')", "\"shot\"", "GetScreenshot true"},
        {"Qor.silentScreenshot()", "{\"code\":\"0\"}", "SilentScreenshot "},
        {"Qor.onAppStatus(1)", "\"undefined\"", "OnAppStatus 1"},
        {"Qor.onMenuSelect(3)", "\"undefined\"", "OnMenuSelect 3"},
        {"Qor.closeWindow()", "\"undefined\"", "CloseWindow "},
        {"Qor.getLiveInfo()", "\"{}\"", "GetLiveInfo "},
        {"Qor.setLiveInfo()", "\"undefined\"", "SetLiveInfo "},
        {"Qor.setLiveInfo('{\"liveStatus\":0}')", "\"undefined\"", "SetLiveInfo {\"liveStatus\":0}"},
        {"Qor.addBarrage('老师好')", "\"undefined\"", "AddBarrage 老师好"},
        {"Qor.clearBarrage()", "\"undefined\"", "ClearBarrage "},
        {"Qor.askRemind(2.5)", "\"undefined\"", "AskRemind 0"},
        {"Qor.onProjectionStatus(1)", "\"10.0.0.1\"", "SetProjectionStatus 1"},
        {"Qor.setStudentInfo(5)", "\"undefined\"", "SetStudentInfo "},
        {"Qor.onInternalLiveStatus(2)", "\"10.0.0.2\"", "SetInternalLiveStatus 2"},
        {"Qor.onCountdown(4)", "\"undefined\"", "OnCountdown 4"},
        {"Qor.selectDir()", "\"/dir\"", "SelectDir "},
        {"Qor.pptPageChange(2)", "\"undefined\"", "TurnPptPage 2"},
        {"Qor.silentScreenshot()", "{\"code\":\"1\",\"img\":\"img\"}", "SilentScreenshot "},
        {"Qor.setScreenInfo('s')", "\"undefined\"", "SetScreenInfo s"},
        {"Qor.showSignCode('12')", "\"undefined\"", "ShowSignCode 12"},
        {"Qor.setLang('zh')", "\"undefined\"", "SetLang zh"},
        {"Qor.setLang('x'.repeat(524289))", "\"undefined\"", {}},
        {"Qor.setLiveInfo(chinese)", "\"undefined\"",
         "SetLiveInfo " + subprocess::test::TextDigest(subprocess::test::LongChinese())},
    };
    QStringList expected;
    for (const Row& row : rows) {
        const QString script =
            QStringLiteral("(function(){var r = %1; return r === undefined ? '\"undefined\"' : JSON.stringify(r);})()")
                .arg(QString::fromUtf8(row.call));
        EXPECT_EQ(Run(*page, script).toString(), row.result) << row.call;
        if (!row.recorded.isEmpty())
            expected << row.recorded;
    }
    EXPECT_EQ(Record(), expected);
}

TEST_F(QorBridge, JsTestReturnsItsVeryArgument) {
    auto page = Page(Host());
    EXPECT_EQ(Run(*page, "var o = {a: 1}; o.self = o; Qor.jsTest(o) === o && Qor.jsTest(7) === 7 && "
                         "Qor.jsTest() === undefined && Qor.jsTest('s') === 's'").toBool(),
              true);
}

TEST_F(QorBridge, OnlyTheHostsOriginHasQorAndMayCallTheScheme) {
    // The same server under "localhost" is another origin.
    const QString frames = QStringLiteral(
        "<iframe id='same' src='/frame'></iframe><iframe id='other' src='%1frame'></iframe>"
        "<script>window.seen = []; addEventListener('message', e => seen.push(e.data));</script>")
                               .arg(Host("localhost"));
    auto page = Page(Host(), frames);
    QEventLoop wait;
    QTimer::singleShot(1500, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(Run(*page, "typeof document.getElementById('same').contentWindow.Qor.getLiveInfo").toString(),
              "function");
    EXPECT_EQ(Run(*page, "seen.sort().join()").toString(), "object:200,undefined:refused");

    const QString ask = QStringLiteral(
        "(function(){var x = new XMLHttpRequest(); try { x.open('GET', 'qor:getLiveInfo?', false); x.send(); "
        "return String(x.status); } catch (e) { return 'refused'; }})()");
    auto other = Page(Host("localhost"));
    EXPECT_EQ(Run(*other, "typeof Qor").toString(), "undefined");
    EXPECT_EQ(Run(*other, ask).toString(), "refused");
    EXPECT_EQ(Run(*page, ask).toString(), "200");
}

TEST_F(QorBridge, AChildKilledDuringACallAnswersUndefinedAndIsStartedAgainAfterTheBackOff) {
    auto page = Page(Host());
    ASSERT_EQ(Run(*page, "Qor.getLiveInfo()").toString(), "{}");
    QFile pid_file(folder_->filePath("record.pid"));
    ASSERT_TRUE(pid_file.open(QIODevice::ReadOnly));
    const QString pid = QString::fromLatin1(pid_file.readAll());
    QTimer::singleShot(300, [pid] { QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), pid}); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Run(*page, "String(Qor.onCountdown(5000))").toString(), "undefined");
    EXPECT_LT(timer.elapsed(), 4000);
    // Within the back-off no child is started: undefined at once.
    EXPECT_EQ(Run(*page, "String(Qor.getLiveInfo())").toString(), "undefined");
    QEventLoop wait;
    QTimer::singleShot(1200, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(Run(*page, "Qor.getLiveInfo()").toString(), "{}");
}

TEST(QorScriptText, KeepsTheOpeningLineAndMemberOrder) {
    const QString script = QorScript(QStringLiteral("http://h:1"));
    EXPECT_TRUE(script.contains(QStringLiteral("var Qor;if (!Qor)  Qor = {};(function() {")));
    EXPECT_TRUE(script.startsWith(QStringLiteral("if (location.origin === \"http://h:1\")")));
    EXPECT_LT(script.indexOf("Qor.jsTest = function(Value)"), script.indexOf("Qor.getScreenshot = function(Value)"));
    EXPECT_LT(script.indexOf("Qor.showSignCode"), script.indexOf("Qor.setLang = function(Value)"));
    EXPECT_TRUE(script.contains("Qor.silentScreenshot = function()"));
    EXPECT_EQ(OriginOf(QUrl("HTTP://Host:81/a/b?c")), "http://host:81");
    EXPECT_EQ(OriginOf(QUrl("qor:x")), "");
}

}  // namespace
}  // namespace room
