// Revealing a downloaded file: the file manager's ShowItems on the session bus when one answers, else the
// file's folder. A private session bus with a stand-in file manager, both ended by the test.
#include "room/DesktopActions.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <thread>

#include "Waiting.h"

namespace room {
namespace {

class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

  public:
    QStringList shown;

  public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

TEST(DesktopActions, RevealAsksTheFileManagerToShowTheFile) {
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QByteArray address = daemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("manager"));
        FakeFileManager manager;
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        // The call blocks this thread; the stand-in answers on its own connection's thread of events.
        std::thread caller([] { SystemDesktopActions().reveal(QStringLiteral("/tmp/Download/notes.pdf")); });
        EXPECT_TRUE(suite_test::PumpUntil([&] { return !manager.shown.isEmpty(); }, 5000));
        caller.join();
        EXPECT_EQ(manager.shown, QStringList{QStringLiteral("file:///tmp/Download/notes.pdf")});
        QDBusConnection::disconnectFromBus(QStringLiteral("manager"));
    }
    daemon.kill();
    daemon.waitForFinished(5000);
}

}  // namespace
}  // namespace room

#include "DesktopActionsTest.moc"
