#include "shell/UpgradeHttp.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include "Common/Utils.h"
#include "platform/log/Log.h"
#include "platform/process/Process.h"
#include "platform/process/ProgramFiles.h"
#include "shell/Global.h"
#include "shell/VersionList.h"

namespace shell {

namespace {

constexpr int TERMINATED_EXIT_CODE = 4;

QString MediaType(const QNetworkReply& reply) {
    const QString header = QString::fromLatin1(reply.rawHeader("Content-Type"));
    const QStringList items = header.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
    return items.isEmpty() ? QString() : items.front();
}

void Terminate(std::optional<platform::process::ProcessHandle>& process) {
    if (process && process->IsValid()) {
        process->Terminate(TERMINATED_EXIT_CODE);
    }
}

}  // namespace

UpgradeOptions ProgramUpgradeOptions(const QString& base_url) {
    UpgradeOptions options;
    options.base_url = base_url;
    common::GetFileVersionText(QCoreApplication::applicationFilePath(), options.own_version);
    options.folder = common::GetAppPath().toStdString();
    options.ask = [](const QString& text) {
        // Plain text: the server's texts are never rendered as rich text.
        QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    options.start = [](const std::filesystem::path& updater) {
        return platform::process::StartDetached(updater, updater.parent_path());
    };
    options.quit = [] { QCoreApplication::quit(); };
    return options;
}

TUpgradeHttp::TUpgradeHttp(UpgradeOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    http_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(&http_, &QNetworkAccessManager::finished, this,
            [this](QNetworkReply* reply) { UpgradeHttpRequestCompleted(reply); });
}

bool TUpgradeHttp::Usable() const {
    const QUrl base(options_.base_url);
    return base.isValid() && base.scheme() == QLatin1String("https") && !base.host().isEmpty();
}

void TUpgradeHttp::RequestVersionList() {
    if (!Usable()) {
        return;
    }
    http_.get(QNetworkRequest(QUrl(options_.base_url + QStringLiteral("app/room/"))));
}

void TUpgradeHttp::UpgradeHttpRequestCompleted(QNetworkReply* reply) {
    reply->deleteLater();
    const bool ours = reply == download_;
    if (ours) {
        download_ = nullptr;
    }
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        return;
    }
    const QString type = MediaType(*reply);
    const QByteArray body = reply->readAll();
    if (type == QLatin1String("application/json")) {
        HandleVersionList(body);
    } else if (type == QLatin1String("application/octet-stream")) {
        if (!ours) {
            platform::log::Warning("Orvel: an updater nobody asked for was dropped");
            return;
        }
        HandleUpdater(reply, body);
    }
}

void TUpgradeHttp::HandleVersionList(const QByteArray& body) {
    const std::optional<std::vector<VersionEntry>> list = ParseVersionList(body);
    if (!list) {
        platform::log::Warning("Orvel: the update service's version list is not one; ignored");
        return;
    }
    const VersionEntry& newest = list->front();
    if (newest.v == options_.own_version) {
        return;
    }
    const QString question = UpdateQuestion(options_.own_version, newest.v, ChangeLines(*list, options_.own_version));
    if (!options_.ask || !options_.ask(question)) {
        return;
    }
    // The file name comes from the server: only a plain name below "app/room/" is asked for.
    const QUrl address(options_.base_url + QStringLiteral("app/room/") + QString::fromUtf8(QUrl::toPercentEncoding(newest.file)));
    if (!Usable() || !address.isValid()) {
        return;
    }
    if (download_ != nullptr) {
        download_->abort();
    }
    download_ = http_.get(QNetworkRequest(address));
}

void TUpgradeHttp::HandleUpdater(QNetworkReply* reply, const QByteArray& body) {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (reply->error() != QNetworkReply::NoError || !length.isValid() || length.toLongLong() != body.size()) {
        platform::log::Warning("Orvel: the updater did not arrive whole; nothing is run");
        return;
    }
    const std::filesystem::path updater = platform::process::ProgramPathIn(options_.folder, "upgrade.exe");
    QSaveFile file(QString::fromStdString(updater.string()));
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
        platform::log::Error("Orvel: upgrade.exe cannot be written: " + file.errorString().toStdString());
        return;
    }
    std::error_code error;
    std::filesystem::permissions(updater, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
    Terminate(VistrelProcess);
    Terminate(QorRoomProcess);
    if (!options_.start || !options_.start(updater)) {
        platform::log::Error("Orvel: the updater cannot be started");
    }
    if (options_.quit) {
        options_.quit();
    }
}

}  // namespace shell
