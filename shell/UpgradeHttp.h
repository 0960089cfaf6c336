#pragma once
// Orvel's update download: the version list is asked for once (base URL + "app/room/"), the teacher is asked
// about a newer build, and the updater this handler itself requested is saved as "upgrade.exe" next to
// Orvel and started, after which Orvel ends. Only https base URLs are used, with Qt's certificate checks and
// no redirect to anything less safe; a download runs only when it answers our own request and came whole.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>

namespace shell {

struct UpgradeOptions {
    QString base_url;     // "https://host/...": ends in "/"
    QString own_version;  // GetFileVersionText of Orvel's program file
    std::filesystem::path folder;  // Orvel's folder: where "upgrade.exe" is written
    // The question to the teacher (Yes true); the program shows a message box.
    std::function<bool(const QString& text)> ask;
    // Starts the updater; false when it could not be started.
    std::function<bool(const std::filesystem::path& updater)> start;
    // Ends the program.
    std::function<void()> quit;
};

// The options of the running program: Orvel.bin's base URL, Orvel's version and folder, a message box,
// platform::process::StartDetached and QCoreApplication::quit.
UpgradeOptions ProgramUpgradeOptions(const QString& base_url);

class TUpgradeHttp : public QObject {
  public:
    explicit TUpgradeHttp(UpgradeOptions options, QObject* parent = nullptr);

    // One GET of the version list; nothing for an empty or non-https base URL.
    void RequestVersionList();
    // The handler of every completed request.
    void UpgradeHttpRequestCompleted(QNetworkReply* reply);

    QNetworkAccessManager& Http() { return http_; }

  private:
    bool Usable() const;
    void HandleVersionList(const QByteArray& body);
    void HandleUpdater(QNetworkReply* reply, const QByteArray& body);

    UpgradeOptions options_;
    QNetworkAccessManager http_;
    QNetworkReply* download_ = nullptr;  // the one download this handler asked for
};

}  // namespace shell
