#include "room/DesktopActions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileDialog>
#include <QUrl>
#include <QFileInfo>

#include "platform/process/Process.h"

namespace room {

namespace {

bool XdgOpen(const QString& argument) {
    // The process is not kept: the desktop's handler outlives us.
    return platform::process::StartDetached("/usr/bin/xdg-open", QFileInfo(argument).absolutePath().toStdString(),
                                            {argument.toStdString()});
}

// The file manager's own "show this file" (freedesktop FileManager1), when a session bus offers one.
bool ShowItem(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.call(call, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
}

DesktopActions& Installed() {
    static DesktopActions actions = SystemDesktopActions();
    return actions;
}

}  // namespace

DesktopActions SystemDesktopActions() {
    DesktopActions actions;
    actions.open_url = [](const QString& url) { XdgOpen(url); };
    actions.open_file = [](const QString& path) { return XdgOpen(path); };
    actions.reveal = [](const QString& path) {
        if (!ShowItem(path))
            XdgOpen(QFileInfo(path).absolutePath());
    };
    actions.save_file_name = [](const QString& suggested) {
        return QFileDialog::getSaveFileName(nullptr, QString(), suggested);
    };
    return actions;
}

const DesktopActions& Desktop() {
    return Installed();
}

void SetDesktopActions(DesktopActions actions) {
    const DesktopActions system = SystemDesktopActions();
    Installed() = {actions.open_url ? actions.open_url : system.open_url,
                   actions.open_file ? actions.open_file : system.open_file,
                   actions.reveal ? actions.reveal : system.reveal,
                   actions.save_file_name ? actions.save_file_name : system.save_file_name};
}

}  // namespace room
