// The browser window on the headless session with a loopback web server: the page in its area, popups,
// the two-step close, maximise and restore, developer tools and downloads through a recording desktop.
#include "room/BrowserForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <map>

#include "ScratchFolder.h"
#include "Waiting.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/x11/Compositor.h"
#include "room/DesktopActions.h"
#include "room/DisplayList.h"
#include "room/Utils.h"

namespace room {
namespace {

// Serves fixed answers by path (query included) on loopback; one request per connection.
class LoopbackWeb {
  public:
    LoopbackWeb() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    const auto found = answers_.find(path);
                    const QByteArray body = found == answers_.end() ? QByteArray("missing") : found->second.body;
                    const QByteArray head = found == answers_.end() ? QByteArray("Content-Type: text/plain\r\n")
                                                                    : found->second.head;
                    socket->write("HTTP/1.1 200 OK\r\n" + head + "Content-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    void Page(const QByteArray& path, const QByteArray& html) {
        answers_[path] = {"Content-Type: text/html; charset=utf-8\r\n", html};
    }
    void File(const QByteArray& path, const QByteArray& name, const QByteArray& body) {
        answers_[path] = {"Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" +
                              name + "\"\r\n",
                          body};
    }
    QString Url(const QByteArray& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromLatin1(path));
    }

  private:
    struct Answer {
        QByteArray head;
        QByteArray body;
    };
    QTcpServer server_;
    std::map<QByteArray, Answer> answers_;
};

class BrowserWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty())
            GTEST_SKIP() << "needs the headless X session";
        platform::displays::SetBackend(nullptr);
        EnumDisplays();
        qputenv("TMPDIR", QByteArray::fromStdString(temp_.path().string()));
        common::SetAppPathOverride(QString::fromStdString(app_.path().string()));
        DesktopActions actions;
        actions.open_url = [this](const QString& url) { opened_urls_.push_back(url); };
        actions.open_file = [this](const QString& path) {
            opened_files_.push_back(path);
            return true;
        };
        actions.reveal = [this](const QString& path) { revealed_.push_back(path); };
        actions.save_file_name = [this](const QString& suggested) {
            saves_asked_.push_back(suggested);
            return save_answer_;
        };
        SetDesktopActions(actions);
        web_.Page("/", "<html><head><title>Home</title></head><body>"
                       "<a id='blank' href='/other' target='_blank'>other</a></body></html>");
        web_.Page("/other", "<html><head><title>Other</title></head><body>other</body></html>");
    }
    void TearDown() override {
        form_.reset();
        SetDesktopActions({});
        common::SetAppPathOverride(QString());
    }

    void Open(const QString& url) {
        form_ = std::make_unique<TBrowserForm>(nullptr, url);
        form_->show();
        ASSERT_TRUE(suite_test::PumpUntil([this] { return form_->View() != nullptr; }));
        QSignalSpy loaded(form_->View(), &QWebEngineView::loadFinished);
        ASSERT_TRUE(suite_test::PumpUntil([&] { return !loaded.isEmpty(); }, 30000)) << "the page did not load";
        EXPECT_TRUE(loaded.front().front().toBool());
    }
    void RunScript(const QString& script) {
        bool done = false;
        form_->Page()->runJavaScript(script, [&done](const QVariant&) { done = true; });
        suite_test::PumpUntil([&] { return done; }, 10000);
    }
    static int BrowserWindows() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget->isVisible() && (dynamic_cast<TBrowserForm*>(widget) || dynamic_cast<QWebEngineView*>(widget));
        return count;
    }

    ScratchFolder temp_{"browser-temp"};
    ScratchFolder app_{"browser-app"};
    LoopbackWeb web_;
    std::vector<QString> opened_urls_;
    std::vector<QString> opened_files_;
    std::vector<QString> revealed_;
    std::vector<QString> saves_asked_;
    QString save_answer_;
    std::unique_ptr<TBrowserForm> form_;
};

TEST_F(BrowserWindow, ThePageFillsTheBrowserAreaAndTheWindowKeepsItsMinimum) {
    Open(web_.Url("/"));
    EXPECT_EQ(form_->View()->title(), "Home");
    EXPECT_EQ(form_->View()->size(), form_->BrowserAreaRect().size());
    EXPECT_EQ(form_->BrowserAreaRect().topLeft(), QPoint(5, 35));
    form_->resize(400, 300);
    EXPECT_EQ(form_->size(), QSize(1010, 610));
    EXPECT_EQ(form_->windowTitle(), "Lumora");
    // The headless session runs no compositing manager: the margin is opaque.
    EXPECT_FALSE(platform::x11::CompositingManagerRuns());
    EXPECT_FALSE(form_->testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(BrowserWindow, MinimisedAndRestoredTheViewShowsAgainOverTheBrowserArea) {
    Open(web_.Url("/"));
    form_->MinLayoutClick();
    suite_test::PumpFor(300);
    form_->showNormal();
    ASSERT_TRUE(suite_test::PumpUntil([this] { return !form_->isMinimized() && form_->View()->isVisible(); }));
    EXPECT_EQ(form_->View()->mapTo(form_.get(), QPoint(0, 0)), form_->BrowserAreaRect().topLeft());
    EXPECT_EQ(form_->View()->size(), form_->BrowserAreaRect().size());
}

TEST_F(BrowserWindow, PopupsNeverOpenAWindowAndOnlyWebAddressesReachTheDesktop) {
    Open(web_.Url("/"));
    RunScript(QStringLiteral("document.getElementById('blank').click();"));
    RunScript(QStringLiteral("window.open('%1');").arg(web_.Url("/other?x=1")));
    RunScript(QStringLiteral("window.open('file:///etc/hostname');"));
    suite_test::PumpUntil([this] { return opened_urls_.size() >= 2; }, 5000);
    suite_test::PumpFor(300);
    EXPECT_EQ(opened_urls_, (std::vector<QString>{web_.Url("/other"), web_.Url("/other?x=1")}));
    EXPECT_EQ(BrowserWindows(), 1);
    EXPECT_EQ(form_->View()->title(), "Home");
}

TEST_F(BrowserWindow, TheCloseHidesAtOnceAndClosesOnceThePageIsGone) {
    Open(web_.Url("/"));
    bool hidden_at_once = false;
    form_->close();
    hidden_at_once = !form_->isVisible();
    EXPECT_TRUE(hidden_at_once);
    EXPECT_EQ(form_->View(), nullptr);
    EXPECT_TRUE(suite_test::PumpUntil([this] { return form_->BrowserClosed(); }));
    form_->LoadUrl(web_.Url("/other"));
    form_->show();
    ASSERT_TRUE(suite_test::PumpUntil([this] { return form_->View() && form_->View()->title() == "Other"; }, 30000));
}

TEST_F(BrowserWindow, MaximisedTheMarginGoesAndTheRestorePictureShows) {
    Open(web_.Url("/"));
    form_->MaxLayoutClick();
    ASSERT_TRUE(suite_test::PumpUntil([this] { return form_->isMaximized(); }));
    suite_test::PumpUntil([this] { return form_->BkgRect->pos() == QPoint(0, 0); });
    EXPECT_EQ(form_->BkgRect->pos(), QPoint(0, 0));
    EXPECT_EQ(form_->TitleButtonPicture(2), "SYS_RESTORE");
    form_->MaxLayoutClick();
    ASSERT_TRUE(suite_test::PumpUntil([this] { return !form_->isMaximized(); }));
    suite_test::PumpUntil([this] { return form_->BkgRect->pos() == QPoint(5, 5); });
    EXPECT_EQ(form_->BkgRect->pos(), QPoint(5, 5));
    EXPECT_EQ(form_->TitleButtonPicture(2), "SYS_MAX");
    EXPECT_FALSE(form_->TitleButtons[1]->pixmap().isNull());
}

TEST_F(BrowserWindow, ShowDevToolsOpensTheDeveloperTools) {
    Open(web_.Url("/"));
    form_->ShowDevTools(QPoint(10, 10));
    ASSERT_NE(form_->DevToolsWindow(), nullptr);
    EXPECT_TRUE(form_->DevToolsWindow()->isVisible());
    form_->DevToolsWindow()->close();
}

TEST_F(BrowserWindow, DownloadsToOpenLandInTheEmptiedFolderAndOnlyDocumentsAreOpened) {
    const QString folder = MakeTempDir(QStringLiteral("Download"));
    QFile old(folder + QStringLiteral("old.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    struct Case {
        QByteArray path;
        QByteArray name;
        QByteArray body;
        bool opened;
    };
    const Case cases[] = {
        {"/get?f=1&open=1", "../notes.pdf", "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n", true},
        {"/get?f=2&open=1", "run.sh", "#!/bin/sh\necho hi\n", false},
        {"/get?f=3&open=1", "tool", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0", 20), false},
        {"/get?f=4&open=1", "pack.zip", QByteArray("PK\x03\x04\x14\0\0\0\0\0", 10), false},
    };
    for (const Case& c : cases) {
        web_.File(c.path, c.name, c.body);
        opened_files_.clear();
        revealed_.clear();
        Open(web_.Url("/"));
        form_->LoadUrl(web_.Url(c.path));
        ASSERT_TRUE(suite_test::PumpUntil([this] { return !opened_files_.empty() || !revealed_.empty(); }, 20000))
            << c.path.constData();
        const QString landed = folder + QFileInfo(QString::fromUtf8(c.name)).fileName();
        EXPECT_TRUE(QFile::exists(landed)) << landed.toStdString();
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("old.txt")));
        EXPECT_EQ(opened_files_, c.opened ? std::vector<QString>{landed} : std::vector<QString>{}) << c.path.constData();
        EXPECT_EQ(revealed_, c.opened ? std::vector<QString>{} : std::vector<QString>{landed}) << c.path.constData();
        if (c.opened) {
            EXPECT_TRUE(suite_test::PumpUntil([this] { return form_->BrowserClosed(); }));
        }
        EXPECT_TRUE(saves_asked_.empty());
    }
}

TEST_F(BrowserWindow, OtherDownloadsGoThroughTheSaveDialogAndAreRevealed) {
    web_.File("/report", "report.txt", "plain text\n");
    const QString chosen = QString::fromStdString((temp_ / "chosen.txt").string());
    save_answer_ = chosen;
    Open(web_.Url("/"));
    form_->LoadUrl(web_.Url("/report"));
    ASSERT_TRUE(suite_test::PumpUntil([this] { return !revealed_.empty(); }, 20000));
    EXPECT_EQ(revealed_, std::vector<QString>{chosen});
    EXPECT_TRUE(QFile::exists(chosen));
    ASSERT_EQ(saves_asked_.size(), 1u);
    EXPECT_TRUE(saves_asked_[0].endsWith(QStringLiteral("report.txt")));

    save_answer_.clear();
    web_.File("/again", "again.txt", "more\n");
    form_->LoadUrl(web_.Url("/again"));
    ASSERT_TRUE(suite_test::PumpUntil([this] { return saves_asked_.size() == 2; }, 20000));
    suite_test::PumpFor(500);
    EXPECT_EQ(revealed_.size(), 1u);
    EXPECT_TRUE(form_->isVisible());
}

}  // namespace
}  // namespace room
