#pragma once
// The "qor:" scheme of the classroom profile: a page's native call, accepted only from the classroom
// host's origin, relayed to QorSubProcess and answered when it replies, so QorRoom's main thread stays free.

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <filesystem>

#include "room/SubProcessLink.h"

class QWebEngineProfile;

namespace room {

// Before the application object: the scheme as secure, CORS-enabled and exempt from the page's CSP.
void RegisterQorScheme();

class TQorSchemeHandler : public QWebEngineUrlSchemeHandler {
  public:
    TQorSchemeHandler(const QString& host, std::filesystem::path program, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    QUrl origin_;
    TSubProcessLink link_;
};

// The object and the scheme on profile for pages of host ("Sys.bin"'s "host"), served by program.
void InstallQorBridge(QWebEngineProfile* profile, const QString& host, const std::filesystem::path& program);

// The origin text of a URL, "scheme://host[:port]"; empty for URLs without one.
QString OriginOf(const QUrl& url);

}  // namespace room
