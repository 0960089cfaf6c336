#include "Kv/LiveStart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <utility>

#include "platform/bus/QtBus.h"
#include "platform/log/Log.h"

namespace kv {
namespace {

// A JSON string literal: Qt's own escaping of a one-element array, without the brackets.
QString JsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

QString LiveStartJson(const LiveStartRequest& request) {
    const std::pair<const char*, QString> members[] = {
        {"liveStatus", QStringLiteral("1")},
        {"OsVer", QStringLiteral("10")},
        {"Url", QString()},
        {"Dir", request.Dir},
        {"Width", QString::number(std::min(request.MonitorWidth, 1920))},
        {"Height", QString::number(std::min(request.MonitorHeight, 1080))},
        {"Fps", QStringLiteral("10")},
        {"Gob", QStringLiteral("9")},
        {"Mic", QString::number(request.Mic)},
        {"MicVol", QStringLiteral("100")},
        {"SysVol", QStringLiteral("100")},
        {"Device", request.Device},
    };
    QString json = QStringLiteral("{");
    for (const auto& [key, value] : members) {
        if (json.size() > 1) {
            json += QLatin1Char(',');
        }
        json += JsonString(QString::fromLatin1(key)) + QLatin1Char(':') + JsonString(value);
    }
    return json + QLatin1Char('}');
}

bool SendCopyText(platform::bus::HWND window, platform::bus::WPARAM command, const QString& text,
                  int buffer_bytes) {
    // The buffer keeps a zero after the text.
    if ((text.size() + 1) * 2 > buffer_bytes) {
        platform::log::Writef(platform::log::Level::Warning,
                              "command %u not sent: %lld characters do not fit its %d-byte buffer",
                              static_cast<unsigned>(command), static_cast<long long>(text.size()), buffer_bytes);
        return false;
    }
    platform::bus::SendCopyData(window, command, platform::bus::IPC_COPYDATA_TAG, platform::bus::EncodeQString(text));
    return true;
}

}  // namespace kv
