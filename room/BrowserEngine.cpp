#include "room/BrowserEngine.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QWebEngineProfile>

#include "room/QorSchemeHandler.h"
#include "room/Utils.h"

namespace room {

void PrepareBrowserEngine() {
    RegisterQorScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
    }
}

QWebEngineProfile* RoomProfile() {
    static QWebEngineProfile* profile = [] {
        auto* made = new QWebEngineProfile(QStringLiteral("QorRoom"), QCoreApplication::instance());
        made->setPersistentStoragePath(GetAppPath() + QStringLiteral("User Data"));
        made->setCachePath(GetAppPath() + QStringLiteral("cef/cache"));
        return made;
    }();
    return profile;
}

}  // namespace room
