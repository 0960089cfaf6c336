#include "room/QorSchemeHandler.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "room/QorScript.h"

namespace room {

namespace {

// The argument: base64url of UTF-16LE units.
std::optional<QString> DecodeValue(const QByteArray& query) {
    const auto decoded = QByteArray::fromBase64Encoding(
        query, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() % 2 != 0)
        return std::nullopt;
    QString text(decoded.decoded.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(decoded.decoded[2 * i]) |
                                              static_cast<unsigned char>(decoded.decoded[2 * i + 1]) << 8));
    return text;
}

bool IsNativeName(const QString& name) {
    if (name.isEmpty() || name.size() > 32)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; });
}

}  // namespace

QString OriginOf(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QString origin = url.scheme().toLower() + QStringLiteral("://") + url.host().toLower();
    if (url.port() >= 0)
        origin += QLatin1Char(':') + QString::number(url.port());
    return origin;
}

void RegisterQorScheme() {
    QWebEngineUrlScheme scheme(kQorScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

TQorSchemeHandler::TQorSchemeHandler(const QString& host, std::filesystem::path program, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), origin_(QUrl(host)), link_(std::move(program)) {}

void TQorSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    // The page of the classroom host only: the script is not the check, a frame of another origin may ask.
    const QString origin = OriginOf(origin_);
    if (origin.isEmpty() || OriginOf(job->initiator()) != origin) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString name = job->requestUrl().path();
    const std::optional<QString> value = DecodeValue(job->requestUrl().query(QUrl::FullyEncoded).toLatin1());
    if (!IsNativeName(name) || !value) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    QPointer<QWebEngineUrlRequestJob> pending(job);
    link_.Call(name, *value, [pending](const std::optional<QString>& result) {
        if (!pending)
            return;
        QJsonObject answer;
        if (result)
            answer.insert(QStringLiteral("r"), *result);
        auto* body = new QBuffer(pending);
        body->setData(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        body->open(QIODevice::ReadOnly);
        pending->reply("application/json", body);
    });
}

void InstallQorBridge(QWebEngineProfile* profile, const QString& host, const std::filesystem::path& program) {
    QWebEngineScript script;
    script.setName(QString::fromLatin1(kQorScriptName));
    script.setSourceCode(QorScript(OriginOf(QUrl(host))));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    profile->scripts()->insert(script);
    profile->installUrlSchemeHandler(kQorScheme, new TQorSchemeHandler(host, program, profile));
}

}  // namespace room
